#pragma once
// The font driver interface: one font face, its pixel size, and text drawn
// into a texture of the graphics driver.
#include "engine/Igx.h"

#include <cstdint>

class VorloDevice;

class Ift {
public:
    virtual ~Ift() = default;
    virtual bool create() = 0;
    virtual void destroy() = 0;
    virtual void setDevice(VorloDevice* device) = 0;
    virtual bool loadFont(const char* fileName) = 0;
    virtual bool setPixelSize(int32_t width, int32_t height) = 0;
    // Blends the glyphs of a UTF-8 text in colour (ARGB; its alpha is not
    // used) into the texture; the first glyph's top row lands on row y.
    virtual void drawText(gxTexture texture, const char* text, uint32_t colour, int32_t x, int32_t y) = 0;
};
