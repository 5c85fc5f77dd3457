// Text layout and font code needs a QGuiApplication (offscreen in tests); this makes one for
// the whole test program, once, before the first test runs.
#pragma once

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace docuvio_test {

class GuiTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    // Before the process exits: Qt cannot take its application down from exit handlers.
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "docuvio-tests";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

inline ::testing::Environment *const kGuiEnvironment
    = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

} // namespace docuvio_test
