#pragma once
// The engine's picture object: one quad cut from a texture by a source
// rectangle, with per-corner colours, a depth, a hot spot (the point drawn at
// the position given, and the centre of rotation and scaling), rotation,
// scales, flips, and eight frame-animation clips that step along a strip of
// frames in the texture on the OS driver's game clock. Texture coordinates
// are computed from the texture's real size, so a picture placed in a larger
// power-of-two texture is still addressed in its own texels.
//
// A sprite takes the device's graphics and OS drivers when it is built; it
// does not own its texture. Clip numbers are 0 to 7 and corner numbers 0 to 3
// or -1 (all four); other numbers are ignored.
#include "engine/CcdShape.h"
#include "engine/Igx.h"

#include <cstdint>

class VorloDevice;
class Ios;

struct spriteClip {
    float hotX = 0.0f, hotY = 0.0f;     // the hot spot while the clip plays
    float startX = 0.0f, startY = 0.0f; // the first frame's top-left corner, in texels
    float frameW = 0.0f, frameH = 0.0f; // one frame's size, in texels
    float interval = 0.0f;              // seconds per frame
    int32_t frameCount = 0;
    bool loop = false;
    float wrapWidth = 0.0f; // a frame whose left edge would reach this x starts a new row at x 0
};

class Csprite {
public:
    static constexpr int32_t clipCount = 8;

    // Shows the rectangle (x, y, w, h) of texture (0 is allowed: the
    // coordinates then use a 1 by 1 size), opaque white, depth 0, alpha
    // blending, hot spot (0, 0), no rotation, scale 1, no flips.
    Csprite(gxTexture texture, int32_t x, int32_t y, int32_t w, int32_t h);
    // An empty sprite, to be assigned a whole sprite later.
    Csprite() = default;
    Csprite(const Csprite&) = default;
    Csprite& operator=(const Csprite&) = default;
    ~Csprite() = default;

    void setTexture(gxTexture texture);
    void setTextureRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void setColour(uint32_t argb, int32_t corner);
    // Alphas outside 0 to 255 are ignored.
    void setAlpha(int32_t alpha, int32_t corner);
    void setZ(float z);
    void setFlip(bool horizontal, bool vertical);
    void setClip(int32_t clip, float startX, float startY, float frameW, float frameH, float wrapWidth, float hotX,
                 float hotY, int32_t frameCount, int32_t fps, bool loop);
    void playClip(int32_t clip);
    // Steps the running clip and draws the sprite with its hot spot at (x, y).
    void render(float x, float y);
    // Draws with the rotation and scales given, without stepping the clip.
    void renderEx(float x, float y, float rot, float hscale, float vscale);

    VorloDevice* device = nullptr;
    Igx* gx = nullptr;
    Ios* os = nullptr;
    gxQuad quad;
    gxTexture texture = 0;
    int32_t srcX = 0, srcY = 0;
    int32_t texWidth = 1, texHeight = 1;
    int32_t srcW = 0, srcH = 0;
    uint32_t colours[4] = {0, 0, 0, 0};
    float z = 0.0f;
    float hotX = 0.0f, hotY = 0.0f;
    float rot = 0.0f; // radians, clockwise on the screen
    float hscale = 1.0f, vscale = 1.0f;
    bool flipH = false, flipV = false;
    bool playing = false;
    int32_t clip = 0;
    float lastStep = 0.0f;
    float frameX = 0.0f, frameY = 0.0f;
    int32_t frameIndex = 0;
    spriteClip clips[clipCount];
    CcdShape shape; // travels with the sprite; the engine neither fills nor tests it

private:
    void updateTexCoords();
    void setFrameCoords();
    void updateAnimation();
    void setCorners(float left, float top, float right, float bottom);
    float now() const;
};
