// The title menu: three captions at (330, 360 + 32 i) under a 32-pixel bar.
#include "game/frontend/menus/CtitleMenu.h"

#include "engine/Csprite.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/ui/IstgUI.h"

namespace {
// The captions: start, the second item, quit.
constexpr int32_t kItemRects[3][4] = {{96, 32, 146, 32}, {242, 32, 150, 32}, {392, 32, 120, 32}};
} // namespace

// The first item's y, 376, is the caption's y of 360 plus half the bar's 32 pixels; draw repeats
// the 32-pixel step, so spacing and captions must change together.
CtitleMenu::CtitleMenu() {
    itemCount = 3;
    itemSpacing = 32;
    firstItemY = 376;
    cursor = swatchSprite(swatchCursor, 100.0f, 4.0f, 255);
    for (int i = 0; i < 3; ++i)
        items[i] = uiSprite(kItemRects[i][0], kItemRects[i][1], kItemRects[i][2], kItemRects[i][3]);
}

CtitleMenu::~CtitleMenu() {
    for (Csprite*& s : items) {
        delete s;
        s = nullptr;
    }
}

bool CtitleMenu::draw() {
    if (!IstgMenu::draw())
        return false;
    for (int i = 0; i < 3; ++i)
        items[i]->render(330.0f, static_cast<float>(360 + 32 * i));
    return true;
}

void CtitleMenu::setItemAlpha(float alpha) {
    itemAlpha = alpha;
    for (Csprite* s : items)
        s->setAlpha(static_cast<int32_t>(itemAlpha), -1);
}

// The progress goes out as the float's bits in an integer word, and the title screen turns it back
// with wordFloat. Both sides use the same p, so their fades keep step.
void CtitleMenu::onOpening(float p) {
    setItemAlpha(p * 255.0f);
    if (listener)
        listener->onEvent(menuOpening, floatWord(p), 0, 0);
}

// The listener gets p itself, not 1 - p: it works out the falling share on its own.
void CtitleMenu::onClosing(float p) {
    setItemAlpha((1.0f - p) * 255.0f);
    if (listener)
        listener->onEvent(menuClosing, floatWord(p), 0, 0);
}

void CtitleMenu::onClosed() {
    if (listener)
        listener->onEvent(menuClosed, 0, 0, 0);
}
