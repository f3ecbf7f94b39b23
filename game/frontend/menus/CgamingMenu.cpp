// The pause and continue menus: items 47 pixels apart from y 220, over a
// band that covers the play field (448 by 600 at the screen's middle) and a
// 296 by 200 panel centred at (400, 255).
#include "game/frontend/menus/CgamingMenu.h"

#include "engine/Csprite.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/ui/IstgUI.h"

namespace {
Csprite* rectSprite(const int32_t (&r)[4]) { return uiSprite(r[0], r[1], r[2], r[3]); }
void destroy(Csprite*& s) {
    delete s;
    s = nullptr;
}
} // namespace

// Panel and band start at alpha 0 and scale 1, the values onClosed puts back, so draw can render
// them unseen while the menu is hidden.
CpanelMenu::CpanelMenu(const layout& l) : titleX_(l.titleX), item0X_(l.item0X) {
    itemCount = 3;
    itemSpacing = 47;
    firstItemY = 220;
    cursor = swatchSprite(swatchCursor, 100.0f, 4.0f, 255);
    panel = swatchSprite(swatchPanel, 1.0f, 1.0f, 0);
    band = swatchSprite(swatchBand, 1.0f, 1.0f, 0);
    title = rectSprite(l.title);
    item0 = rectSprite(l.item0);
    item1 = uiSprite(152, 372, 176, 32);
    item2 = uiSprite(152, 404, 176, 32);
}

CpanelMenu::~CpanelMenu() {
    // The pause menu leaves digit null; deleting a null pointer does nothing, so both menus share
    // this loop.
    for (Csprite** s : {&panel, &band, &title, &item0, &item1, &item2, &digit})
        destroy(*s);
}

bool CpanelMenu::draw() {
    band->render(400.0f, 300.0f);
    panel->render(400.0f, 255.0f);
    if (!IstgMenu::draw())
        return false;
    title->render(titleX_, 160.0f);
    item0->render(item0X_, 204.0f);
    if (digit)
        digit->render(310.0f, 204.0f);
    item1->render(310.0f, 251.0f);
    item2->render(310.0f, 298.0f);
    return true;
}

// q is the open share: onOpening passes p, onClosing 1 - p, so closing replays the opening
// backwards. At q = 0.5 the panel has alpha 94 and scale 18.75 by 12.5, the band alpha 64 and
// scale 28 by 37.5.
void CpanelMenu::fade(float q) {
    panel->setAlpha(static_cast<int32_t>(q * 188.0f), -1);
    band->setAlpha(static_cast<int32_t>(q * 128.0f), -1);
    setScale(panel, 37.5f * q, 25.0f * q);
    setScale(band, 56.0f * q, 75.0f * q);
    // 256 at the first closing step: out of range, so the captions keep
    // their alpha for that step.
    const int32_t captions = static_cast<int32_t>(q * 256.0f);
    for (Csprite* s : {title, item0, item1, item2, digit})
        if (s)
            s->setAlpha(captions, -1);
}

// Sets the resting values outright instead of relying on the last fade step; the panel settles at
// scale 37, slightly under the 37.5 that fade aims for.
void CpanelMenu::onOpened() {
    panel->setAlpha(188, -1);
    band->setAlpha(128, -1);
    setScale(panel, 37.0f, 25.0f);
    setScale(band, 56.0f, 75.0f);
}

void CpanelMenu::onClosed() {
    panel->setAlpha(0, -1);
    band->setAlpha(0, -1);
    setScale(panel, 1.0f, 1.0f);
    setScale(band, 1.0f, 1.0f);
}

CgamingMenu::CgamingMenu() : CpanelMenu(layout{{384, 236, 88, 36}, 355.0f, {152, 340, 176, 32}, 310.0f}) {}

CcontinueMenu::CcontinueMenu() : CpanelMenu(layout{{328, 404, 141, 37}, 332.0f, {329, 372, 103, 32}, 340.0f}) {
    digit = uiSprite(0, 0, 32, 32);
}

// The sprite's address travels as an integer. The menu keeps ownership and deletes the digit in
// its destructor, so the listener must neither delete it nor use it after the menu is gone. The
// constructor has already made the digit by the time this can run.
void CcontinueMenu::setListener(IstgUI* ui) {
    listener = ui;
    if (listener)
        listener->onEvent(continueDigit, reinterpret_cast<uintptr_t>(digit), 0, 0);
}
