// Timers without a window: they repeat on the thread that set them until ended, from that
// thread or another, and one timer's end leaves the others running.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/window/window_api.h"

namespace {

// Runs the loop until done() holds or five seconds pass; true when it held.
bool RunUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void RunFor(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Ticks {
    int count = 0;
    bool otherThread = false;
    Platform::TimerProcedure Counter()
    {
        const std::thread::id setter = std::this_thread::get_id();
        return [this, setter] {
            ++count;
            if (std::this_thread::get_id() != setter) otherThread = true;
        };
    }
};

TEST(WindowlessTimer, RepeatsOnTheSettingThreadUntilEnded)
{
    const bool fromOtherThread[] = {false, true};
    for (const bool other : fromOtherThread) {
        Ticks ticks;
        const std::uintptr_t id = Platform::SetTimer(5, ticks.Counter());
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(RunUntil([&] { return ticks.count >= 3; })) << other;
        EXPECT_FALSE(ticks.otherThread) << other;

        bool ended = false;
        if (other)
            std::thread([&] { ended = Platform::KillTimer(nullptr, id); }).join();
        else
            ended = Platform::KillTimer(nullptr, id);
        EXPECT_TRUE(ended) << other;
        const int atEnd = ticks.count;
        RunFor(60);
        EXPECT_EQ(ticks.count, atEnd) << other;
        EXPECT_FALSE(Platform::KillTimer(nullptr, id)) << other;
    }
}

TEST(WindowlessTimer, EndingOneLeavesTheOthers)
{
    Ticks first;
    Ticks second;
    const std::uintptr_t firstId = Platform::SetTimer(5, first.Counter());
    const std::uintptr_t secondId = Platform::SetTimer(5, second.Counter());
    ASSERT_NE(firstId, secondId);
    ASSERT_TRUE(Platform::KillTimer(nullptr, firstId));
    const int firstAtEnd = first.count;
    EXPECT_TRUE(RunUntil([&] { return second.count >= 3; }));
    EXPECT_EQ(first.count, firstAtEnd);
    EXPECT_TRUE(Platform::KillTimer(nullptr, secondId));
    EXPECT_FALSE(Platform::KillTimer(nullptr, 0));
}

// The loop runs every due timer in one pass. The first, ticking, has another thread end the
// second, already due: the second's procedure must not run all the same.
TEST(WindowlessTimer, ADueTickEndedFromAnotherThreadDoesNotRun)
{
    bool ended = false;
    bool ranAfterEnd = false;
    std::uintptr_t second = 0;
    std::uintptr_t first = 0;
    first = Platform::SetTimer(5, [&] {
        Platform::KillTimer(nullptr, first);
        std::thread([&] { ended = Platform::KillTimer(nullptr, second); }).join();
    });
    second = Platform::SetTimer(5, [&] { ranAfterEnd = ranAfterEnd || ended; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // both due
    EXPECT_TRUE(RunUntil([&] { return ended; }));
    RunFor(60);
    EXPECT_FALSE(ranAfterEnd);
}

TEST(WindowlessTimer, ATickMayEndItsOwnTimer)
{
    int count = 0;
    std::uintptr_t id = 0;
    id = Platform::SetTimer(5, [&] {
        ++count;
        EXPECT_TRUE(Platform::KillTimer(nullptr, id));
    });
    EXPECT_TRUE(RunUntil([&] { return count >= 1; }));
    RunFor(60);
    EXPECT_EQ(count, 1);
}

} // namespace
