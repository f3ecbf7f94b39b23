#include "engine/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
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

TEST(Log, ALogFileThatCannotBeOpenedIsReportedOnTheConsole) {
    // A folder in place of the file fails for every user, root included; a
    // missing folder is the game started where its data is not.
    tbxtest::writeFile("debug_console/keep", "");
    for (const char* name : {"debug_console", "no/such/folder/debug_console"}) {
        SCOPED_TRACE(name);
        tbxtest::LogCapture capture;
        // The console is the terminal: standard error, here sent to a file.
        fflush(stderr);
        const int terminal = dup(STDERR_FILENO);
        FILE* seen = fopen("terminal.txt", "w+");
        ASSERT_NE(seen, nullptr);
        dup2(fileno(seen), STDERR_FILENO);
        consoleCreate(800, 400, name, 1);
        fflush(stderr);
        dup2(terminal, STDERR_FILENO);
        close(terminal);
        fclose(seen);
        EXPECT_NE(readFile("terminal.txt").find(std::string("ERROR::vorloDevice::cannot open the log file ") + name),
                  std::string::npos);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].rfind(std::string("ERROR::vorloDevice::cannot open the log file ") + name, 0), 0u)
            << capture.lines()[0];
        logPrint("info::FS::goes on\n");
        EXPECT_EQ(capture.lines().size(), 2u);
        logClose();
    }
    // A log file that opens says nothing about itself.
    tbxtest::LogCapture capture;
    consoleCreate(800, 400, "run.log", 1);
    EXPECT_TRUE(capture.lines().empty());
    logClose();
}
