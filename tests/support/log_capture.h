#pragma once
// Collects the engine's log lines while it exists. Captures nest: each line
// also reaches the capture (or hook) that was in place before, which is put
// back when this one goes.
#include <string>
#include <vector>

namespace tbxtest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // True if some line contains the text.
    bool contains(const std::string& text) const;
    // How many lines contain the text.
    int count(const std::string& text) const;
    // Index of the first line containing the text at or after from, or -1.
    int find(const std::string& text, int from = 0) const;
    void clear() { lines_.clear(); }
    std::string joined() const;

private:
    static void hook(const char* line, void* self);
    std::vector<std::string> lines_;
    void (*previous_)(const char*, void*) = nullptr;
    void* previousContext_ = nullptr;
};

} // namespace tbxtest
