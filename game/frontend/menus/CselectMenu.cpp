// The ship menu: row i on the base line 326 + 64 i, its icon, badge and line
// drawn in their selected version for the selected ship.
#include "game/frontend/menus/CselectMenu.h"

#include "engine/Csprite.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/ui/IstgUI.h"

namespace {
constexpr int32_t kLineWidth[3] = {384, 384, 359};
} // namespace

// Each ship has a selected and a normal picture side by side in the sheet, the lines one above the
// other: for t = 1 the icons start at x 228 and 294, the badges at 352 and 384, the lines at y 220
// and 250. All start at alpha 0 and show up through onOpening.
CselectMenu::CselectMenu() {
    itemCount = 3;
    // The same 64 is the row step in draw; change both together, or the cursor's rows and the
    // pictures drift apart.
    itemSpacing = 64;
    firstItemY = 353;
    cursor = swatchSprite(swatchCursor, 100.0f, 8.0f, 255);
    for (int t = 0; t < 3; ++t) {
        iconSelected[t] = uiSprite(96 + 132 * t, 96, 66, 64, 0);
        iconNormal[t] = uiSprite(162 + 132 * t, 96, 66, 64, 0);
        badgeSelected[t] = uiSprite(288 + 64 * t, 64, 32, 32, 0);
        badgeNormal[t] = uiSprite(320 + 64 * t, 64, 32, 32, 0);
        setScale(badgeSelected[t], 2.0f, 2.0f);
        setScale(badgeNormal[t], 2.0f, 2.0f);
        lineSelected[t] = uiSprite(0, 160 + 60 * t, kLineWidth[t], 30, 0);
        lineNormal[t] = uiSprite(0, 190 + 60 * t, kLineWidth[t], 30, 0);
    }
}

CselectMenu::~CselectMenu() {
    for (Csprite** group : {iconSelected, iconNormal, badgeSelected, badgeNormal, lineSelected, lineNormal})
        for (int t = 0; t < 3; ++t) {
            delete group[t];
            group[t] = nullptr;
        }
}

// The version is picked from selection on each draw, so a moved selection needs no change to the
// sprites themselves.
bool CselectMenu::draw() {
    if (!IstgMenu::draw())
        return false;
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == selection;
        const float y = static_cast<float>(326 + 64 * i);
        (chosen ? iconSelected : iconNormal)[i]->render(8.0f, y - 5.0f);
        (chosen ? badgeSelected : badgeNormal)[i]->render(84.0f, y);
        (chosen ? lineSelected : lineNormal)[i]->render(156.0f, y + 12.0f);
    }
    return true;
}

// Sets both versions of every row, including those not drawn now, so a row that switches version
// appears at the menu's current alpha.
void CselectMenu::setAllAlpha(int32_t alpha) {
    for (Csprite** group : {iconSelected, iconNormal, badgeSelected, badgeNormal, lineSelected, lineNormal})
        for (int t = 0; t < 3; ++t)
            group[t]->setAlpha(alpha, -1);
}

// The cast drops the fraction: p = 0.5 gives alpha 127. onOpened then sets the full 255.
void CselectMenu::onOpening(float p) { setAllAlpha(static_cast<int32_t>(p * 255.0f)); }

void CselectMenu::onClosing(float p) { setAllAlpha(static_cast<int32_t>((1.0f - p) * 255.0f)); }

void CselectMenu::onOpened() { setAllAlpha(255); }

void CselectMenu::onClosed() {
    if (listener)
        listener->onEvent(menuClosed, 0, 0, 0);
}

// The row index is the ship type and travels in the event's first argument; the ship-select screen
// checks its range before using it as a fade target.
void CselectMenu::onSelectionChanged() {
    if (listener)
        listener->onEvent(menuSelected, static_cast<uintptr_t>(selection), 0, 0);
}
