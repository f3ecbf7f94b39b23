#pragma once
// Placeholder until the draw definitions land.
#include "engine/CcdShape.h"

#include <cstdint>

class Cdraw {
public:
    Cdraw(const char* file, int32_t n, int32_t shipType) : id(n) {
        (void)file;
        (void)shipType;
    }
    Cdraw(int32_t n, const Cdraw& definition) : id(n) { (void)definition; }
    void setSeq(int32_t seq) { (void)seq; }
    void draw(float x, float y) {
        (void)x;
        (void)y;
    }
    const CcdShape* shape() const { return &shape_; }
    int32_t id = 0;
    int32_t tintLevel = 0;

private:
    CcdShape shape_;
};
