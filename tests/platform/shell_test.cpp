#include "platform/shell.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(ShellOpen, StartsTheOpenerWithTheNameAsOneArgument) {
    // The name reaches the opener as one argument: nothing in it is run.
    plat::setShellOpener("touch");
    EXPECT_TRUE(plat::shellOpen("made; touch injected"));
    for (int i = 0; i < 200 && !tbxtest::fileExists("made; touch injected"); ++i)
        usleep(10000);
    EXPECT_TRUE(tbxtest::fileExists("made; touch injected"));
    EXPECT_FALSE(tbxtest::fileExists("injected"));
    EXPECT_FALSE(plat::shellOpen(""));
    plat::setShellOpener("no-such-program-here");
    EXPECT_FALSE(plat::shellOpen("x"));
    plat::setShellOpener("");
}
