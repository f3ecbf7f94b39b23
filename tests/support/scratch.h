#pragma once
// Scratch directories and files for tests.
#include <cstdint>
#include <string>
#include <vector>

namespace tbxtest {

// A fresh directory under $TMPDIR (or /tmp); leave() removes it (kept when the
// test failed, so what it wrote can be read).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    void enter();
    void leave(bool remove);

private:
    std::string path_;
    std::string previous_;
    bool removed_ = false;
    int owner_ = 0; // the process that made it
};

// Writes bytes or text to a file (relative names go to the working
// directory), making its folders.
void writeFile(const std::string& name, const std::string& bytes);
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
std::string readFile(const std::string& name);
bool fileExists(const std::string& name);
// A path in the source tree.
std::string sourcePath(const std::string& relative);

} // namespace tbxtest
