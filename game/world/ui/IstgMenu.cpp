// The menus' shared behaviour: the opening and closing transitions, the
// cursor and the Up and Down keys.
#include "game/world/ui/IstgMenu.h"

#include "engine/Csprite.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/keyMap.h"

// Runs a menu through four states: hidden, opening, shown, closing. open and close only start a
// transition; update then steps clock towards 1000 frame by frame, passes the progress to the
// derived menu's hooks, and reads the keys only when no transition runs. draw places the cursor
// from selection and cursorAlpha.
IstgMenu::~IstgMenu() {
    delete cursor;
    cursor = nullptr;
}

bool IstgMenu::update() {
    if (!visible)
        return false;
    if (closing) {
        if (clock >= 1000.0f) {
            // The state is settled before the hook runs, so onClosed may itself call open.
            visible = false;
            closing = false;
            clock = 0.0f;
            onClosed();
            return true;
        }
        const float p = clock * 0.001f;
        cursorAlpha = (1.0f - p) * 128.0f;
        onClosing(p);
        clock += closeStep;
        return true;
    }
    if (opening) {
        if (clock >= 1000.0f) {
            opening = false;
            clock = 0.0f;
            onOpened();
            return true;
        }
        // With openStep 50, p runs from 0 to 0.95 over 20 frames, so cursorAlpha ends at 121.6,
        // not 128.
        const float p = clock * 0.001f;
        cursorAlpha = p * 128.0f;
        onOpening(p);
        clock += openStep;
        return true;
    }
    if (isKeyPressed(actUp)) {
        selection = selection == 0 ? itemCount - 1 : selection - 1;
        onSelectionChanged();
        CsoundBank::instance()->playMenuChange();
    }
    if (isKeyPressed(actDown)) {
        selection = selection == itemCount - 1 ? 0 : selection + 1;
        onSelectionChanged();
        CsoundBank::instance()->playMenuChange();
    }
    return true;
}

bool IstgMenu::draw() {
    if (!visible)
        return false;
    if (cursor) {
        cursor->setAlpha(static_cast<int32_t>(cursorAlpha), -1);
        cursor->render(400.0f, static_cast<float>(itemSpacing * selection + firstItemY));
    }
    return true;
}

void IstgMenu::open() {
    if (visible || closing || opening)
        return;
    clock = 0.0f;
    opening = true;
    visible = true;
    cursorAlpha = 0.0f;
    // Back to the first item, without a call to onSelectionChanged.
    selection = 0;
}

void IstgMenu::close() {
    if (opening || closing || !visible)
        return;
    clock = 0.0f;
    closing = true;
}

int32_t IstgMenu::getState() const {
    // visible is also true during both transitions, so they are tested first.
    if (opening || closing)
        return menuMoving;
    return visible ? menuShown : menuHidden;
}
