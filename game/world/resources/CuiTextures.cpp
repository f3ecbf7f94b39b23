/*
 * Fills and empties a table of shared texture handles, in which 0 marks an empty slot. The public
 * loaders choose a slot and a file name and go through load; freeing goes through release. Both
 * fetch the graphics driver anew and do nothing without one.
 */
#include "game/world/resources/CuiTextures.h"

#include "engine/VorloDevice.h"

#include <cstdio>

namespace {
const char* const kCharFiles[3] = {"ui_char0.png", "ui_char1.png", "ui_char2.png"};
const char* const kCharBgFiles[3] = {"ui_char0bg.png", "ui_char1bg.png", "ui_char2bg.png"};

bool isShip(int32_t ship) { return ship >= 0 && ship < 3; }
} // namespace

CuiTextures* CuiTextures::instance() {
    static CuiTextures table;
    return &table;
}

// slot is not checked here: callers pass constants or, after isShip, 2 to 4 and 5 to 7.
void CuiTextures::load(int32_t slot, const char* file) {
    Igx* gx = VorloDevice::instance()->gx;
    if (gx && textures[slot] == 0)
        textures[slot] = gx->loadTexture(file);
}

void CuiTextures::release(int32_t slot) {
    Igx* gx = VorloDevice::instance()->gx;
    if (gx && textures[slot] != 0) {
        gx->freeTexture(textures[slot]);
        textures[slot] = 0;
    }
}

void CuiTextures::loadBasic() { load(0, "ui_basic.png"); }

void CuiTextures::loadTitleBk() { load(1, "ui_titleBk.png"); }

void CuiTextures::loadChar(int32_t ship) {
    if (isShip(ship))
        load(2 + ship, kCharFiles[ship]);
}

void CuiTextures::loadCharBg(int32_t ship) {
    if (isShip(ship))
        load(5 + ship, kCharBgFiles[ship]);
}

// A filled slot is kept whatever its stage, so releaseStage must run before another stage's
// picture can be loaded.
void CuiTextures::loadStage(int32_t stage) {
    if (textures[stageSlot] != 0)
        return;
    char name[32];
    snprintf(name, sizeof name, "ui_stage%d.png", stage);
    load(stageSlot, name);
}

void CuiTextures::releaseStage() { release(stageSlot); }

void CuiTextures::releaseAll() {
    for (int32_t i = 0; i < slots; ++i)
        release(i);
}

void CuiTextures::reset() {
    releaseAll();
    for (gxTexture& t : textures)
        t = 0;
}
