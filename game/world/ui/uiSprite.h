#pragma once
// Small helpers the world and the front end's menus, screens and states
// share: sprites cut from the basic UI picture (slot 0 of the UI texture
// table), the three 8 by 8 swatches scaled into panels, bands and bars, the
// alpha a sprite shows, and the f32 progress a menu passes to its screen in
// an event's word.
#include <cstdint>

class Csprite;

// The swatches of the basic UI picture, by their x (all at y 64).
enum : int32_t {
    swatchPanel = 480, // black
    swatchBand = 488,  // night blue
    swatchCursor = 496,
};

// A sprite of the rectangle (x, y, w, h) of the basic UI picture.
Csprite* uiSprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha = 255);
// A sprite of any texture's rectangle with a hot spot.
Csprite* textureSprite(uintptr_t texture, int32_t x, int32_t y, int32_t w, int32_t h, float hotX, float hotY,
                       int32_t alpha);
// A swatch, hot spot at its centre, scaled to (8 hs) by (8 vs) pixels.
Csprite* swatchSprite(int32_t swatchX, float hs, float vs, int32_t alpha);
// The alpha of the sprite's first corner; 0 for none.
int32_t spriteAlpha(const Csprite* sprite);
void setScale(Csprite* sprite, float hs, float vs);

// An f32 carried in an event's word, and back.
uintptr_t floatWord(float value);
float wordFloat(uintptr_t word);
