#pragma once
// The three player ships as shapes: each ship's outline, colour scheme and
// details, drawn at any size (the in-game frames, the menu icons, the title
// and the portraits all use the same drawing).
#include "tools/pictures/canvas.h"

namespace pic {

struct ShipLook {
    const char* name;     // the ship's name, in capitals
    const char* kind;     // a short description for the ship-select lines
    Rgba hull, hullShade; // body colour, lit and in shadow
    Rgba accent;          // stripes and panels
    Rgba canopy;          // cockpit glass
    Rgba glow;            // engine light and the ship's shots
    Rgba glowHot;         // the hot core of the engine light and shots
};

const ShipLook& shipLook(int type);

struct ShipPose {
    float bank = 0.0f;  // -1 rolled fully left, 1 fully right
    float flame = 1.0f; // engine flame length (1 cruising)
    float flash = 0.0f; // 0 to 1: the hull glows white
    bool lights = true; // wing-tip lights on
};

// Draws the ship with its centre (the middle of its 32-unit frame) at
// (cx, cy), scale texels per unit, clipped to the canvas's clip.
void drawShip(Canvas& canvas, int type, float cx, float cy, float scale, const ShipPose& pose);

// A soft round light (additive), used for engine flames and shots.
void drawLight(Canvas& canvas, float cx, float cy, float radius, const Rgba& colour, float strength = 1.0f);

} // namespace pic
