// The interval timer's rules on the pane's state, without windows: times and texts, the
// field limits, typing and spinning, Run / Pause and the one-second tick.
#include <gtest/gtest.h>

#include <vector>

#include "ui/interval_timer/interval_timer_model.h"

namespace {

using namespace Zivi;

const QString kEnglishFormat = QStringLiteral("%d hours %d minutes %d seconds");

// Only the two interval fields and the shot count are set. Every other field, runState and elapsed
// included, keeps the value a default-built IntervalTimerState has, so the result starts like a
// fresh, idle pane.
IntervalTimerState Settings(int hours, int minutes, int seconds, int count)
{
    IntervalTimerState state;
    state.hours = hours;
    state.minutes = minutes;
    state.seconds = seconds;
    state.totalCount = count;
    return state;
}

// One tick; the elapsed second of a shot taken in it, or -1.
int TickShot(IntervalTimerState &state, bool *finished = nullptr)
{
    // -1 means no shot. The callback overwrites it with state.elapsed at the moment AdvanceTick
    // asks for a shot, so the value is the second on which the shot fell.
    int shot = -1;
    // AdvanceTick's return value is handed back through finished. The tests read true as the run
    // having ended on this tick and false as the run still going, paused runs included. The
    // callback fails the test if it fires twice in one tick or while runState is not running.
    const bool idle = AdvanceTick(state, [&] {
        EXPECT_EQ(shot, -1) << "two shots in one tick";
        EXPECT_EQ(state.runState, kTimerRunning) << "a shot is taken while the run still runs";
        shot = state.elapsed;
    });
    // finished is optional: callers that only want the shot's second pass nothing.
    if (finished) *finished = idle;
    return shot;
}

// Runs ticks until the run ends (or a bound), recording at which elapsed second each shot
// was taken.
std::vector<int> ShotsOfRun(IntervalTimerState &state, int *ticks)
{
    std::vector<int> shots;
    *ticks = 0;
    // The bound of 100000 ticks keeps a run that never ends from hanging the test. The longest run
    // tested here needs only 180 ticks.
    for (int i = 0; i < 100000; ++i) {
        bool finished = false;
        const int shot = TickShot(state, &finished);
        // Ticks are counted whether or not a shot fell, so the caller can check that the run ended
        // exactly on the tick of its last shot and not some ticks later.
        ++*ticks;
        if (shot >= 0) shots.push_back(shot);
        // Stopping on the tick that reports finished means any idle tick after the last shot would
        // show up as an extra count.
        if (finished) break;
    }
    return shots;
}

// The default state is a 6-second interval and 10 shots, so the series needs 6 × 10 = 60 seconds
// and every text shows one minute. Field texts are zero-padded: two digits for the time fields and
// four for the count.
TEST(IntervalTimerTexts, DefaultsShowOneMinuteInAll)
{
    const IntervalTimerState state;
    EXPECT_EQ(IntervalSeconds(state), 6);
    EXPECT_EQ(TotalSeconds(state), 60);
    EXPECT_EQ(RequiredTimeText(TotalSeconds(state), kEnglishFormat),
        QStringLiteral("0 hours 1 minutes 0 seconds"));
    // The count-down text is a minus sign followed by the remaining hh:mm:ss, each part
    // zero-padded.
    EXPECT_EQ(CountDownText(TotalSeconds(state)), QStringLiteral("-00:01:00"));
    EXPECT_EQ(TimerFieldText(state, TimerField::Hours), QStringLiteral("00"));
    EXPECT_EQ(TimerFieldText(state, TimerField::Minutes), QStringLiteral("00"));
    EXPECT_EQ(TimerFieldText(state, TimerField::Seconds), QStringLiteral("06"));
    EXPECT_EQ(TimerFieldText(state, TimerField::Count), QStringLiteral("0010"));
    EXPECT_EQ(ShotsDoneText(state), QStringLiteral("0/10"));
}

TEST(IntervalTimerTexts, LargestSeriesNeedsMoreThanAnInt)
{
    // 99 h 60 min 60 s between shots, 9999 shots: 3,600,239,940 seconds.
    const IntervalTimerState state = Settings(99, 60, 60, 9999);
    // One interval is 99·3600 + 60·60 + 60 = 360060 seconds, and times 9999 that is 3,600,239,940.
    // This is above the largest 32-bit int, so TotalSeconds must give a 64-bit value.
    EXPECT_EQ(TotalSeconds(state), 3600239940LL);
    // 3,600,239,940 / 3600 = 1000066 hours, leaving 2340 s, which is 39 min 0 s. The hours part is
    // not held to two digits in either text.
    EXPECT_EQ(RequiredTimeText(TotalSeconds(state), kEnglishFormat),
        QStringLiteral("1000066 hours 39 minutes 0 seconds"));
    EXPECT_EQ(CountDownText(TotalSeconds(state)), QStringLiteral("-1000066:39:00"));
    IntervalTimerState late = state;
    // An elapsed value of 2,000,000,000 fits an int, but times 100 it does not. The percent is
    // 2e11 / 3,600,239,940 = 55.55, cut down to 55.
    late.elapsed = 2000000000;
    EXPECT_EQ(ProgressPercent(late), 55); // 2e11 / 3.6e9, without overflow
}

TEST(IntervalTimerTexts, TranslatedFormatsFillOnlyTheirNumbers)
{
    struct Case {
        const char16_t *format;
        const char16_t *expected;
    };
    // Every format is filled with 3723 s = 1 h 2 min 3 s. "%%" gives one literal percent, and only
    // the first three %d take numbers: %s, %n and any further %d stay as text. A format with fewer
    // slots uses the leading numbers, and an empty format or a trailing lone % comes back
    // unchanged.
    const Case cases[] = {
        { u"%d 時間 %d 分 %d 秒", u"1 時間 2 分 3 秒" },
        { u"%d%% %d %d", u"1% 2 3" },
        // A broken translation cannot read past the three numbers.
        { u"%s %d %n %d %d %d", u"%s 1 %n 2 3 %d" },
        { u"%d hours", u"1 hours" },
        { u"", u"" },
        { u"100%", u"100%" },
    };
    // The format is streamed on failure so the broken case can be told apart.
    for (const Case &c : cases)
        EXPECT_EQ(
            RequiredTimeText(3723, QString::fromUtf16(c.format)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.format).toStdString();
}

TEST(IntervalTimerTexts, CountDownAndProgressAtTheEdges)
{
    // Zero and negative remaining times both show -00:00:00, so a negative count is shown as zero.
    EXPECT_EQ(CountDownText(0), QStringLiteral("-00:00:00"));
    EXPECT_EQ(CountDownText(3599), QStringLiteral("-00:59:59"));
    EXPECT_EQ(CountDownText(-5), QStringLiteral("-00:00:00"));
    IntervalTimerState state = Settings(0, 0, 6, 10);
    // At 59 of 60 seconds the progress is 59·100/60 = 98.3, cut down to 98. The shots done are
    // 59/6 = 9 whole intervals.
    state.elapsed = 59;
    EXPECT_EQ(ProgressPercent(state), 98);
    EXPECT_EQ(ShotsDoneText(state), QStringLiteral("9/10"));
    // With an interval of zero, progress and shots done both stay 0 whatever the elapsed time.
    state = Settings(0, 0, 0, 10);
    state.elapsed = 7;
    EXPECT_EQ(ProgressPercent(state), 0);
    EXPECT_EQ(ShotsDoneText(state), QStringLiteral("0/10"));
}

TEST(IntervalTimerRules, RunNeedsTwoSecondsAndOneShot)
{
    struct Case {
        IntervalTimerState state;
        bool allowed;
    };
    // A run is allowed only when the interval comes to at least 2 seconds and the count is at
    // least 1. Minutes and hours count toward the interval (1:00 passes). A zero count refuses
    // even an hour-long interval.
    const Case cases[] = {
        { Settings(0, 0, 6, 10), true },
        { Settings(0, 0, 1, 10), false },
        { Settings(0, 0, 2, 10), true },
        { Settings(0, 0, 6, 0), false },
        { Settings(0, 0, 2, 1), true },
        { Settings(0, 0, 0, 10), false },
        { Settings(0, 1, 0, 1), true },
        { Settings(1, 0, 0, 0), false },
    };
    for (const Case &c : cases) {
        IntervalTimerState state = c.state;
        EXPECT_EQ(RunAllowed(state), c.allowed) << state.hours << ":" << state.minutes << ":"
                                                << state.seconds << " x" << state.totalCount;
        // PressRunPause applies the same rule. A refused press returns Ignored and leaves the
        // state idle; an allowed one starts the run.
        EXPECT_EQ(PressRunPause(state) != RunPauseOutcome::Ignored, c.allowed);
        EXPECT_EQ(state.runState, c.allowed ? kTimerRunning : kTimerIdle);
    }
}

TEST(IntervalTimerRules, TypingHoldsEachFieldAtItsLimit)
{
    struct Case {
        TimerField field;
        const char *typed;
        int value;
        bool heldAtLimit;
    };
    // The limits shown are minutes and seconds 0–60, hours 0–99 and count 0–9999. A typed value
    // above the limit is stored as the limit, and only then does TypeTimerField return true. Empty
    // text reads as 0, and reading stops at the first non-digit, so "4x5" gives 4.
    const Case cases[] = {
        { TimerField::Minutes, "75", 60, true },
        { TimerField::Minutes, "60", 60, false },
        { TimerField::Minutes, "07", 7, false },
        { TimerField::Seconds, "61", 60, true },
        { TimerField::Hours, "100", 99, true },
        { TimerField::Hours, "99", 99, false },
        { TimerField::Count, "10000", 9999, true },
        { TimerField::Count, "", 0, false },
        { TimerField::Count, "99999999999999999999", 9999, true },
        // Only 16 characters are read.
        { TimerField::Count, "00000000000000001", 0, false },
        { TimerField::Seconds, "4x5", 4, false },
    };
    for (const Case &c : cases) {
        IntervalTimerState state;
        // Starting from a running state shows that any typed edit, held at the limit or not, ends
        // the run and leaves it idle.
        state.runState = kTimerRunning;
        EXPECT_EQ(TypeTimerField(state, c.field, QString::fromLatin1(c.typed)), c.heldAtLimit)
            << c.typed;
        EXPECT_EQ(TimerFieldValue(state, c.field), c.value) << c.typed;
        EXPECT_EQ(state.runState, kTimerIdle);
    }
}

TEST(IntervalTimerRules, SpinsWrapAsEachFieldDoes)
{
    struct Case {
        TimerField field;
        int from;
        bool up;
        int to;
    };
    // Minutes and seconds cycle over 0..60 in an uneven way. Down from 0 gives 60 and up from 59
    // gives 0, so 60 is reached only by going down, and up from 60 gives 1. Hours stop at 0 going
    // down but wrap from 99 up to 0. The count wraps both ways over 0..9999.
    const Case cases[] = {
        { TimerField::Minutes, 0, false, 60 },
        { TimerField::Minutes, 59, true, 0 },
        { TimerField::Minutes, 60, true, 1 },
        { TimerField::Minutes, 60, false, 59 },
        { TimerField::Seconds, 0, false, 60 },
        { TimerField::Seconds, 59, true, 0 },
        { TimerField::Hours, 0, false, 0 },
        { TimerField::Hours, 99, true, 0 },
        { TimerField::Hours, 5, false, 4 },
        { TimerField::Count, 0, false, 9999 },
        { TimerField::Count, 9999, true, 0 },
        { TimerField::Count, 10, true, 11 },
    };
    for (const Case &c : cases) {
        IntervalTimerState state;
        // Starting paused shows that a spin also ends a paused run and leaves it idle.
        state.runState = kTimerPaused;
        // TimerFieldValue gives a reference to the field, so the test can set the starting value
        // through it.
        TimerFieldValue(state, c.field) = c.from;
        SpinTimerField(state, c.field, c.up);
        EXPECT_EQ(TimerFieldValue(state, c.field), c.to)
            << static_cast<int>(c.field) << " from " << c.from << (c.up ? " up" : " down");
        EXPECT_EQ(state.runState, kTimerIdle);
    }
}

TEST(IntervalTimerRun, ShotsFallOnEachIntervalAndTheLastEndsTheRun)
{
    struct Case {
        IntervalTimerState settings;
        std::vector<int> shots;
    };
    // Shots fall on each multiple of the interval: 1 min 30 s is 90 s, so two shots land at 90 and
    // 180. Every case has at least one shot, which c.shots.back() below needs.
    const Case cases[] = {
        { Settings(0, 0, 6, 10), { 6, 12, 18, 24, 30, 36, 42, 48, 54, 60 } },
        { Settings(0, 0, 2, 1), { 2 } },
        { Settings(0, 1, 30, 2), { 90, 180 } },
    };
    for (const Case &c : cases) {
        IntervalTimerState state = c.settings;
        ASSERT_EQ(PressRunPause(state), RunPauseOutcome::Started);
        int ticks = 0;
        EXPECT_EQ(ShotsOfRun(state, &ticks), c.shots);
        // elapsed grows by one on each running tick from zero, so the tick count equals the second
        // of the last shot only if that tick ended the run.
        EXPECT_EQ(ticks, c.shots.back()) << "the run ends on the tick of its last shot";
        EXPECT_EQ(state.runState, kTimerIdle);
        // The finishing tick puts elapsed back to 0 along with the idle state.
        EXPECT_EQ(state.elapsed, 0);
    }
}

TEST(IntervalTimerRun, PauseKeepsElapsedAndResumeNeedsNoNewTimer)
{
    IntervalTimerState state = Settings(0, 0, 6, 10);
    ASSERT_EQ(PressRunPause(state), RunPauseOutcome::Started);
    // Four ticks bring elapsed to 4, before the first shot at 6.
    for (int i = 0; i < 4; ++i)
        TickShot(state);
    EXPECT_EQ(PressRunPause(state), RunPauseOutcome::Paused);
    // While paused, ticks neither shoot nor advance elapsed, and AdvanceTick reports the run as
    // not finished, so the caller keeps its one-second timer going.
    for (int i = 0; i < 10; ++i) {
        bool finished = true;
        EXPECT_EQ(TickShot(state, &finished), -1);
        EXPECT_FALSE(finished) << "the timer goes on through a pause";
    }
    EXPECT_EQ(state.elapsed, 4);
    // Resuming keeps the 4 seconds already counted: the next tick reaches 5 and the one after
    // reaches 6, the first shot.
    EXPECT_EQ(PressRunPause(state), RunPauseOutcome::Resumed);
    EXPECT_EQ(TickShot(state), -1);
    EXPECT_EQ(TickShot(state), 6) << "the first shot at 6 seconds of running";
}

TEST(IntervalTimerRun, AnEditDuringAPauseEndsTheRunOnTheNextTick)
{
    IntervalTimerState state = Settings(0, 0, 6, 10);
    PressRunPause(state);
    // Eight ticks take the first shot at 6 and leave elapsed at 8.
    for (int i = 0; i < 8; ++i)
        TickShot(state);
    PressRunPause(state);
    // The spin makes the state idle, as SpinsWrapAsEachFieldDoes shows. The next tick then finds
    // the run over, resets elapsed and reports finished without a shot.
    SpinTimerField(state, TimerField::Seconds, true);
    bool finished = false;
    EXPECT_EQ(TickShot(state, &finished), -1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(state.elapsed, 0);
    EXPECT_EQ(state.runState, kTimerIdle);
}

TEST(IntervalTimerRun, RunAfterAnEditInAPauseCountsFromZero)
{
    // Edited during a pause and started again before a tick reset the old count: the new
    // series still gets all its shots.
    IntervalTimerState state = Settings(0, 0, 6, 10);
    PressRunPause(state);
    // Thirty ticks take five shots and leave elapsed at 30 when the pause comes.
    for (int i = 0; i < 30; ++i)
        TickShot(state);
    PressRunPause(state);
    TypeTimerField(state, TimerField::Count, u"3");
    // Because the edit made the state idle, the press counts as a new start and not a resume. It
    // must clear the 30 old seconds: elapsed is 0, and the three shots fall at 6, 12 and 18.
    EXPECT_EQ(PressRunPause(state), RunPauseOutcome::Started);
    EXPECT_EQ(state.elapsed, 0);
    int ticks = 0;
    EXPECT_EQ(ShotsOfRun(state, &ticks), (std::vector<int> { 6, 12, 18 }));
}

TEST(IntervalTimerRun, AnIntervalOfZeroEndsTheRunWithoutAShot)
{
    IntervalTimerState state = Settings(0, 0, 6, 10);
    PressRunPause(state);
    state.seconds = 0; // only reachable by changing the state behind the dialog
    bool finished = false;
    // An interval of zero makes the very next tick end the run with no shot taken.
    EXPECT_EQ(TickShot(state, &finished), -1);
    EXPECT_TRUE(finished);
}

} // namespace
