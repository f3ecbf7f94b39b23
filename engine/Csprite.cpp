/*
 * Keeps a textured quad ready to draw and hands it to the graphics driver. Setters write texture
 * coordinates, colours and depth straight into the quad, while the render calls fill in the
 * positions just before drawing. A playing clip is advanced from render, so it moves on only when
 * the sprite is drawn that way. Corners run clockwise from the top left throughout, and
 * coordinates are first written unflipped, then swapped by setFlip.
 */
#include "engine/Csprite.h"

#include "engine/Ios.h"
#include "engine/VorloDevice.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {
bool validCorner(int32_t corner) { return corner >= -1 && corner <= 3; }
bool validClip(int32_t clip) { return clip >= 0 && clip < Csprite::clipCount; }
} // namespace

Csprite::Csprite(gxTexture t, int32_t x, int32_t y, int32_t w, int32_t h) {
    device = VorloDevice::instance();
    gx = device->gx;
    os = device->os;
    texture = t;
    srcX = x;
    srcY = y;
    srcW = w;
    srcH = h;
    // Needs the texture, the driver and the source rectangle, all set above.
    updateTexCoords();
    for (int i = 0; i < 4; ++i) {
        colours[i] = 0xFFFFFFFFu;
        quad.v[i].colour = 0xFFFFFFFFu;
        quad.v[i].z = 0.0f;
    }
    quad.blend = gxBlendAlpha;
}

// Without an OS driver time stands at 0, so a clip with a positive interval stays on its first
// frame.
float Csprite::now() const { return os ? os->getTime() : 0.0f; }

void Csprite::setCorners(float left, float top, float right, float bottom) {
    quad.v[0].u = left;
    quad.v[0].v = top;
    quad.v[1].u = right;
    quad.v[1].v = top;
    quad.v[2].u = right;
    quad.v[2].v = bottom;
    quad.v[3].u = left;
    quad.v[3].v = bottom;
}

// Turns texels into fractions of the texture size: the rectangle (64, 32, 32, 32) in a 256 by 128
// texture gives u 0.25 to 0.375 and v 0.25 to 0.5. The size is kept for setFrameCoords.
void Csprite::updateTexCoords() {
    float w = 1.0f, h = 1.0f;
    if (texture && gx) {
        // A size that cannot be read counts as 1, like no texture.
        const int32_t tw = gx->textureWidth(texture), th = gx->textureHeight(texture);
        w = tw > 0 ? static_cast<float>(tw) : 1.0f;
        h = th > 0 ? static_cast<float>(th) : 1.0f;
    }
    const float iw = 1.0f / w, ih = 1.0f / h;
    setCorners(static_cast<float>(srcX) * iw, static_cast<float>(srcY) * ih, static_cast<float>(srcX + srcW) * iw,
               static_cast<float>(srcY + srcH) * ih);
    quad.texture = texture;
    texWidth = static_cast<int32_t>(w);
    texHeight = static_cast<int32_t>(h);
}

void Csprite::setTexture(gxTexture t) {
    texture = t;
    const bool h = flipH, v = flipV;
    // The coordinates are about to be rewritten unflipped, so the flags must say so; otherwise
    // setFlip would see no change and the flip would be lost.
    flipH = flipV = false;
    updateTexCoords();
    setFlip(h, v);
}

void Csprite::setTextureRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    srcX = x;
    srcY = y;
    srcW = w;
    srcH = h;
    const bool fh = flipH, fv = flipV;
    flipH = flipV = false;
    updateTexCoords();
    setFlip(fh, fv);
}

void Csprite::setColour(uint32_t argb, int32_t corner) {
    if (!validCorner(corner))
        return;
    for (int i = 0; i < 4; ++i)
        if (corner == -1 || corner == i)
            colours[i] = quad.v[i].colour = argb;
}

void Csprite::setAlpha(int32_t alpha, int32_t corner) {
    if (alpha < 0 || alpha > 255 || !validCorner(corner))
        return;
    // Keeps the colour bits: alpha 128 on 0xFFFF0000 gives 0x80FF0000.
    for (int i = 0; i < 4; ++i)
        if (corner == -1 || corner == i)
            colours[i] = quad.v[i].colour = static_cast<uint32_t>(alpha) << 24 | (colours[i] & 0x00FFFFFFu);
}

void Csprite::setZ(float depth) {
    z = depth;
    for (gxVertex& v : quad.v)
        v.z = depth;
}

// Swaps coordinates only where the wanted state differs from the current one, so repeating a call
// changes nothing. The flags must always match what the quad holds.
void Csprite::setFlip(bool horizontal, bool vertical) {
    auto swapUv = [this](int a, int b) {
        std::swap(quad.v[a].u, quad.v[b].u);
        std::swap(quad.v[a].v, quad.v[b].v);
    };
    if (horizontal != flipH) {
        swapUv(0, 1);
        swapUv(2, 3);
        flipH = horizontal;
    }
    if (vertical != flipV) {
        swapUv(0, 3);
        swapUv(1, 2);
        flipV = vertical;
    }
}

void Csprite::setClip(int32_t c, float startX, float startY, float frameW, float frameH, float wrapWidth, float hx,
                      float hy, int32_t frameCount, int32_t fps, bool loop) {
    if (!validClip(c))
        return;
    spriteClip& k = clips[c];
    k.startX = startX;
    k.startY = startY;
    k.frameW = frameW;
    k.frameH = frameH;
    k.wrapWidth = wrapWidth;
    k.hotX = hx;
    k.hotY = hy;
    k.frameCount = frameCount;
    // At 0 frames per second the infinite interval never elapses, so the clip holds its first
    // frame; 10 gives 0.1 seconds.
    k.interval = fps != 0 ? 1.0f / static_cast<float>(fps) : std::numeric_limits<float>::infinity();
    k.loop = loop;
}

// Starts the clip from its first frame, even if it is already playing. The frame size replaces the
// source size, so the drawn quad matches the frame.
void Csprite::playClip(int32_t c) {
    if (!validClip(c))
        return;
    const spriteClip& k = clips[c];
    clip = c;
    playing = true;
    frameIndex = 0;
    frameX = k.startX;
    frameY = k.startY;
    lastStep = now();
    hotX = k.hotX;
    hotY = k.hotY;
    srcW = static_cast<int32_t>(k.frameW);
    srcH = static_cast<int32_t>(k.frameH);
    setFrameCoords();
}

void Csprite::setFrameCoords() {
    const spriteClip& k = clips[clip];
    const bool h = flipH, v = flipV;
    flipH = flipV = false;
    const float w = static_cast<float>(texWidth), ht = static_cast<float>(texHeight);
    setCorners(frameX / w, frameY / ht, (k.frameW + frameX) / w, (k.frameH + frameY) / ht);
    setFlip(h, v);
}

void Csprite::updateAnimation() {
    const spriteClip& k = clips[clip];
    const float t = now();
    if (lastStep + k.interval > t)
        return;
    // Restarting from the present time means at most one frame per draw, and lost time is not
    // caught up: with an interval of 0.1 and a last step at 1.0, a draw at 1.35 advances one frame
    // and the next is due at 1.45.
    lastStep = t;
    frameIndex += 1;
    // A clip of no frames ends (or starts over) at its first step.
    if (frameIndex >= k.frameCount) {
        if (k.loop) {
            frameX = k.startX;
            frameY = k.startY;
            frameIndex = 0;
        } else {
            // The frame position is left alone, so the last frame stays on show.
            playing = false;
        }
    } else if (frameX + k.frameW < k.wrapWidth) {
        // With 32-texel frames from x 0 and a wrap width of 128, the left edges are 0, 32, 64, 96,
        // then 0 one row down.
        frameX += k.frameW;
    } else {
        frameX = 0.0f;
        frameY += k.frameH;
    }
    setFrameCoords();
}

void Csprite::render(float x, float y) {
    if (playing)
        updateAnimation();
    // The plain path below ignores rotation and scale, so it serves only when they have no effect.
    if (rot != 0.0f || hscale != 1.0f || vscale != 1.0f) {
        renderEx(x, y, rot, hscale, vscale);
        return;
    }
    const float x0 = x - hotX, y0 = y - hotY;
    const float x1 = x0 + static_cast<float>(srcW), y1 = y0 + static_cast<float>(srcH);
    quad.v[0].x = x0;
    quad.v[0].y = y0;
    quad.v[1].x = x1;
    quad.v[1].y = y0;
    quad.v[2].x = x1;
    quad.v[2].y = y1;
    quad.v[3].x = x0;
    quad.v[3].y = y1;
    if (gx)
        gx->renderQuad(&quad);
}

void Csprite::renderEx(float x, float y, float r, float hs, float vs) {
    // Corner offsets are measured from the hot spot, which keeps that point fixed under scaling
    // and rotation: with hotX 16, width 64 and scale 2 they run from -32 to 96.
    const float tx1 = -hotX * hs, tx2 = (static_cast<float>(srcW) - hotX) * hs;
    const float ty1 = -hotY * vs, ty2 = (static_cast<float>(srcH) - hotY) * vs;
    const float tx[4] = {tx1, tx2, tx2, tx1}, ty[4] = {ty1, ty1, ty2, ty2};
    if (r == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            quad.v[i].x = x + tx[i];
            quad.v[i].y = y + ty[i];
        }
    } else {
        const float c = std::cos(r), s = std::sin(r);
        for (int i = 0; i < 4; ++i) {
            // With y pointing down this turns clockwise: at a quarter turn the offset (10, 0)
            // becomes (0, 10).
            quad.v[i].x = x + tx[i] * c - ty[i] * s;
            quad.v[i].y = y + tx[i] * s + ty[i] * c;
        }
    }
    if (gx)
        gx->renderQuad(&quad);
}
