// Every test runs in a scratch directory of its own, so that the log file
// and the data files a test writes never meet another test's. After every
// test the process must be as the test found it: every singleton at its
// first use, every test seam at its default, the environment and the
// working directory unchanged. What a test left fails that test and is put
// back, so that the tests after it start clean even in one process.
#include "tests/support/first_use.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

extern char** environ;

namespace {

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos)
            out[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return out;
}

std::string workingDirectory() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

class FirstUseCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        env_ = environment();
        scratch_ = std::make_unique<tbxtest::ScratchDir>();
        scratch_->enter();
        cwd_ = workingDirectory();
    }

    // Listeners hear the end of a test before the result is printed, so a
    // failure added here is the test's own.
    void OnTestEnd(const testing::TestInfo& info) override {
        std::vector<std::string> left = tbxtest::leftovers();
        restoreEnvironment(left);
        if (workingDirectory() != cwd_)
            left.push_back("the working directory changed");
        tbxtest::resetSingletons();
        tbxtest::resetSeams();
        for (const std::string& l : left)
            ADD_FAILURE() << "the test left " << l;
        scratch_->leave(!info.result()->Failed() && left.empty());
        scratch_.reset();
    }

    void restoreEnvironment(std::vector<std::string>& left) {
        const std::map<std::string, std::string> now = environment();
        for (const auto& [name, value] : now) {
            auto was = env_.find(name);
            if (was == env_.end()) {
                left.push_back("environment variable " + name + " set");
                unsetenv(name.c_str());
            } else if (was->second != value) {
                left.push_back("environment variable " + name + " changed");
                setenv(name.c_str(), was->second.c_str(), 1);
            }
        }
        for (const auto& [name, value] : env_) {
            if (!now.count(name)) {
                left.push_back("environment variable " + name + " unset");
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
    }

    std::map<std::string, std::string> env_;
    std::unique_ptr<tbxtest::ScratchDir> scratch_;
    std::string cwd_;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FirstUseCheck);
    return RUN_ALL_TESTS();
}
