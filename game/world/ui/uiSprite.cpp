// Sprites of the basic UI picture, and the event-word packing of the screens.
#include "game/world/ui/uiSprite.h"

#include "engine/Csprite.h"
#include "game/world/resources/CuiTextures.h"

#include <cstring>

// Builds UI sprites and packs floats into event words. uiSprite and swatchSprite both go through
// textureSprite, which allocates with new, so the caller must delete the result. floatWord and
// wordFloat undo each other.
Csprite* uiSprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha) {
    return textureSprite(CuiTextures::instance()->texture(0), x, y, w, h, 0.0f, 0.0f, alpha);
}

Csprite* textureSprite(uintptr_t texture, int32_t x, int32_t y, int32_t w, int32_t h, float hotX, float hotY,
                       int32_t alpha) {
    Csprite* s = new Csprite(texture, x, y, w, h);
    s->hotX = hotX;
    s->hotY = hotY;
    s->setAlpha(alpha, -1);
    return s;
}

Csprite* swatchSprite(int32_t swatchX, float hs, float vs, int32_t alpha) {
    Csprite* s = textureSprite(CuiTextures::instance()->texture(0), swatchX, 64, 8, 8, 4.0f, 4.0f, alpha);
    setScale(s, hs, vs);
    return s;
}

int32_t spriteAlpha(const Csprite* sprite) {
    // Alpha is the colour's top byte: 0x80FFFFFF gives 128.
    return sprite ? static_cast<int32_t>(sprite->quad.v[0].colour >> 24) : 0;
}

void setScale(Csprite* sprite, float hs, float vs) {
    if (!sprite)
        return;
    sprite->hscale = hs;
    sprite->vscale = vs;
}

uintptr_t floatWord(float value) {
    uint32_t bits = 0;
    // Copies the bits, since a cast would convert the value: 0.5 travels as 0x3F000000, where a
    // cast would give 0.
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<uintptr_t>(bits);
}

float wordFloat(uintptr_t word) {
    const uint32_t bits = static_cast<uint32_t>(word);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
