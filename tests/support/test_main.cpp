// Every test process runs in a scratch directory of its own, so that the log
// file and the data files a test writes never meet another test's.
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tbxtest::ScratchDir scratch;
    scratch.enter();
    const int rc = RUN_ALL_TESTS();
    scratch.leave(rc == 0);
    return rc;
}
