#pragma once
// The pictures that the screens, menus, heads-up display, dialogue box and
// stage-title banner share, indexed directly by their users: 0 the basic UI
// picture, 1 the title background, 2 to 4 the ship portraits, 5 to 7 the ship
// backgrounds, 8 the current stage's title picture. Slots 0 to 7 are loaded
// once and stay; slot 8 is replaced with every stage. Users never free them.
#include "engine/Igx.h"

#include <cstdint>

class CuiTextures {
public:
    static constexpr int32_t slots = 9;
    static constexpr int32_t stageSlot = 8;

    static CuiTextures* instance();

    // Each loads its slot while it holds 0; otherwise nothing. Ship numbers
    // outside 0 to 2 do nothing.
    void loadBasic();
    void loadTitleBk();
    void loadChar(int32_t ship);
    void loadCharBg(int32_t ship);
    // "ui_stage%d.png" with the stage number.
    void loadStage(int32_t stage);
    void releaseStage();
    void releaseAll();
    // Back to the state of first use, for tests: every slot freed through the
    // graphics driver if there is one, and emptied in any case (without a
    // driver the textures went with it).
    void reset();

    // The handle of a slot; 0 for an index outside the table.
    gxTexture texture(int32_t index) const { return index >= 0 && index < slots ? textures[index] : 0; }

    gxTexture textures[slots] = {};

private:
    CuiTextures() = default;
    CuiTextures(const CuiTextures&) = delete;
    CuiTextures& operator=(const CuiTextures&) = delete;
    void load(int32_t slot, const char* file);
    void release(int32_t slot);
};
