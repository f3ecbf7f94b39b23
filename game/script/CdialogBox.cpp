/*
 * Each slot of npcTextures owns its texture: loadNpc frees the old one before it loads another,
 * and the destructor releases whatever is left.
 */
#include "game/script/CdialogBox.h"

#include "game/frontend/CgameApp.h"

#include <cstdio>

CdialogBox::~CdialogBox() { releaseNpcTextures(); }

void CdialogBox::begin() {}

void CdialogBox::loadNpc(int32_t id) {
    if (id < 0 || id >= npcSlots)
        return;
    Igx* gx = CgameApp::instance()->gx;
    if (!gx)
        return;
    if (npcTextures[id])
        gx->freeTexture(npcTextures[id]);
    char name[32];
    std::snprintf(name, sizeof name, "npcChar%d.png", static_cast<int>(id));
    npcTextures[id] = gx->loadTexture(name);
}

void CdialogBox::update() {}

void CdialogBox::render() {}

void CdialogBox::clearLines() {
    lines.clear();
    lineIndex = 0;
}

void CdialogBox::releaseNpcTextures() {
    // Without a gx the handles are only zeroed; the zeroing also keeps a second release from
    // freeing a texture twice.
    Igx* gx = CgameApp::instance()->gx;
    for (gxTexture& t : npcTextures) {
        if (t && gx)
            gx->freeTexture(t);
        t = 0;
    }
}
