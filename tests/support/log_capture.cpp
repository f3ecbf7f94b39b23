/*
 * Puts itself in as the engine's log hook, stores each line and passes it on to the hook before
 * it, so captures form a chain and must end in reverse order.
 */
#include "tests/support/log_capture.h"

#include "engine/log.h"

namespace tbxtest {

LogCapture::LogCapture() {
    // Read before the hook is replaced; afterwards it would return this capture and hook() would
    // call itself.
    previous_ = logHook(&previousContext_);
    logSetHook(&LogCapture::hook, this);
}

LogCapture::~LogCapture() { logSetHook(previous_, previousContext_); }

void LogCapture::hook(const char* line, void* context) {
    auto* self = static_cast<LogCapture*>(context);
    self->lines_.emplace_back(line);
    if (self->previous_)
        self->previous_(line, self->previousContext_);
}

bool LogCapture::contains(const std::string& text) const { return find(text) >= 0; }

int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos)
            ++n;
    return n;
}

// A negative start counts as 0, and one past the end finds nothing.
int LogCapture::find(const std::string& text, int from) const {
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

std::string LogCapture::joined() const {
    std::string s;
    for (const auto& l : lines_)
        s += l;
    return s;
}

} // namespace tbxtest
