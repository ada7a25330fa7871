/*
 * Drives the log through LogCapture objects: texts and levels must arrive unchanged and in call
 * order, and captures must nest.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace Platform {

TEST(Log, CaptureKeepsExactTextsAndLevelsInOrder) {
    LogCapture capture;
    Log::Info("Create Level!");
    Log::Warning("Attempt to destroy a null object");
    Log::Error("Creating pool with null object");
    const std::vector<LogCapture::Line> expected = {{LogLevel::Info, "Create Level!"},
                                                    {LogLevel::Warning, "Attempt to destroy a null object"},
                                                    {LogLevel::Error, "Creating pool with null object"}};
    EXPECT_EQ(capture.Lines(), expected);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Creating pool with null object"));
    // The same text under another level must not match.
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "Creating pool with null object"));
}

TEST(Log, NestedCapturesBothReceiveAndDetachOnDestruction) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("a");
        EXPECT_EQ(inner.Texts(LogLevel::Info), std::vector<std::string>{"a"});
    }
    // The inner capture has gone and taken itself off the sink list, so this line reaches only the
    // outer one, which kept receiving throughout.
    Log::Info("b");
    EXPECT_EQ(outer.Texts(LogLevel::Info), (std::vector<std::string>{"a", "b"}));
}

}  // namespace Platform
