#pragma once
// The play field's scrolling backdrop: a chain of picture blocks described by
// a background file, scrolled down the field at the file's speed.
//
// For now a background loads nothing and draws nothing: the background file
// reader and the scrolling come with the stage scripts.
class Cbackground {
public:
    Cbackground() = default;
    Cbackground(const Cbackground&) = delete;
    Cbackground& operator=(const Cbackground&) = delete;

    bool load(const char* file) {
        (void)file;
        return false;
    }
    void release() {}
    void update() {}
    void render() {}

    float speed = 0.0f;
};
