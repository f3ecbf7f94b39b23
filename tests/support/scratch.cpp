/*
 * Gives a test a temporary directory to work in and small helpers for its files. The constructor
 * makes the directory, enter() moves the process into it, and leave() moves back, then removes or
 * keeps it; the destructor calls leave(true) in case the test did not. The working directory is
 * shared by the whole process, so relative names given to the helpers follow it.
 */
#include "tests/support/scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tbxtest {

ScratchDir::ScratchDir() {
    const char* tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tbxtest-XXXXXX";
    // mkdtemp writes the final name over the six X characters, so it needs a writable, terminated
    // buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot make a scratch directory");
    path_ = buf.data();
    owner_ = getpid();
}

// A child process that a test forked ends without touching its parent's
// directory.
ScratchDir::~ScratchDir() {
    if (getpid() == owner_)
        leave(true);
}

void ScratchDir::enter() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        previous_ = cwd;
    if (chdir(path_.c_str()) != 0)
        throw std::runtime_error("cannot enter the scratch directory");
}

void ScratchDir::leave(bool remove) {
    // The first call decides: after leave(false) the destructor's leave(true) returns here and the
    // files stay.
    if (removed_)
        return;
    removed_ = true;
    // Go back before removing; previous_ is empty when enter() was not called.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
    if (remove) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    } else {
        fprintf(stderr, "test files kept in %s\n", path_.c_str());
    }
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::filesystem::path p(name);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeFile(name, std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& name) {
    struct stat sb {};
    return stat(name.c_str(), &sb) == 0;
}

std::string sourcePath(const std::string& relative) { return std::string(TBX_SOURCE_DIR) + "/" + relative; }

} // namespace tbxtest
