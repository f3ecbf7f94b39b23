#include "engine/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>

using tbxtest::readFile;

TEST(Log, LinesReachTheFileAsTextAndAtOnce) {
    consoleCreate(800, 400, "run.log", 1);
    EXPECT_EQ(logPrint("info::FS::file %s\n", "50%_%s_%d.png"), 29);
    // Flushed with every line: the file holds it before it is closed.
    EXPECT_EQ(readFile("run.log"), "info::FS::file 50%_%s_%d.png\n");
    logPrint("ERROR::FS::%d\n", 7);
    EXPECT_EQ(readFile("run.log"), "info::FS::file 50%_%s_%d.png\nERROR::FS::7\n");
    logClose();
}

TEST(Log, ALongLineIsCutAt255Characters) {
    consoleCreate(800, 400, "run.log", 1);
    tbxtest::LogCapture capture;
    const std::string longText(1000, 'x');
    EXPECT_EQ(logPrint("info::GX::DX9::%s\n", longText.c_str()), 255);
    const std::string line = readFile("run.log");
    EXPECT_EQ(line.size(), 255u);
    EXPECT_EQ(line.substr(0, 15), "info::GX::DX9::");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], line);
    logClose();
}

TEST(Log, EachRunReplacesTheFileAndNoFileMeansNoWrites) {
    consoleCreate(800, 400, "debug_console", 1);
    logPrint("first run\n");
    consoleCreate(800, 400, "debug_console", 1);
    logPrint("second run\n");
    EXPECT_EQ(readFile("debug_console"), "second run\n");
    logClose();
    // Before the console exists a line is formatted and written nowhere.
    EXPECT_EQ(logPrint("nowhere %d\n", 1), 10);
    EXPECT_EQ(readFile("debug_console"), "second run\n");
    // A log file that cannot be made leaves the console as the only output.
    consoleCreate(800, 400, "no/such/folder/log", 1);
    EXPECT_EQ(logPrint("still fine\n"), 11);
    logClose();
}
