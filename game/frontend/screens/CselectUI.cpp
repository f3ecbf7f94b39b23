// The ship-select screen's cross-fades, exit fade, pictures and events.
#include "game/frontend/screens/CselectUI.h"

#include "engine/Csprite.h"
#include "game/app/CgameApp.h"
#include "game/frontend/menus/CselectMenu.h"
#include "game/frontend/screens/CtitleUI.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "game/world/resources/keyMap.h"

namespace {
// Per ship: the portrait's width in its picture and its x offset.
constexpr int32_t kPortraitWidth[3] = {384, 256, 256};
// Added to the sliding x of the current and target portraits, and to the fixed x 710 of the chosen
// one, which puts ship 0 at 680.
constexpr int32_t kShift[3] = {-30, 0, 10};

// Also filters out -1, which stands for no ship in currentShip and targetShip.
bool isShip(int32_t ship) { return ship >= 0 && ship < 3; }
} // namespace

// The shared textures must be loaded before this runs. The menu opens at once, while targetShip
// starts at 0 and currentShip at -1, so the first updates fade ship 0 in with no old ship to fade
// out.
CselectUI::CselectUI() {
    CuiTextures* ui = CuiTextures::instance();
    titleBackground = textureSprite(ui->texture(1), 0, 0, 400, 600, 0.0f, 0.0f, 255);
    dim = swatchSprite(swatchPanel, 50.0f, 75.0f, 128);
    bars = swatchSprite(swatchBand, 100.0f, 4.0f, 128);
    emblem = uiSprite(0, 0, 94, 160);
    strip = uiSprite(0, 477, 512, 18, 255);
    caption = uiSprite(96, 64, 192, 32);
    for (int i = 0; i < 3; ++i) {
        const int32_t w = kPortraitWidth[i];
        portraits[i] = textureSprite(ui->texture(2 + i), 0, 0, w, 480, static_cast<float>(w / 2), 0.0f, 0);
        backgrounds[i] = textureSprite(ui->texture(5 + i), 0, 0, 800, 600, 0.0f, 0.0f, 0);
    }
    menu = new CselectMenu();
    menu->setListener(this);
    menu->open();
}

CselectUI::~CselectUI() {
    delete menu;
    menu = nullptr;
    for (Csprite** s : {&titleBackground, &dim, &bars, &emblem, &strip, &caption, &chosen}) {
        delete *s;
        *s = nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        delete portraits[i];
        delete backgrounds[i];
        portraits[i] = backgrounds[i] = nullptr;
    }
}

// Runs 21 fading steps (fadeStep 0 to 20) and one settling step. The new ship's alpha climbs from
// 0 to 240 and the old one's falls from 255 to 15, while the old portrait slides right from 600
// and the new one left from 700. The settling step makes the target current at alpha 255, puts the
// slides back for the next fade and still returns true, so the menu resumes one frame later.
bool CselectUI::crossFade() {
    if (targetShip == -1)
        return false;
    if (fadeStep > 20) {
        currentShip = targetShip;
        targetShip = -1;
        fadeStep = 0;
        portraits[currentShip]->setAlpha(255, -1);
        backgrounds[currentShip]->setAlpha(255, -1);
        slide[0] = 600.0f;
        slide[1] = 700.0f;
        return true;
    }
    const int32_t t = fadeStep;
    if (currentShip != -1) {
        portraits[currentShip]->setAlpha(255 - 12 * t, -1);
        backgrounds[currentShip]->setAlpha(255 - 12 * t, -1);
    }
    portraits[targetShip]->setAlpha(12 * t, -1);
    backgrounds[targetShip]->setAlpha(12 * t, -1);
    ++fadeStep;
    slide[0] += 5.0f;
    slide[1] -= 5.0f;
    return true;
}

bool CselectUI::update() {
    // The menu waits (and reads no key) while a cross-fade runs.
    if (crossFade())
        return true;
    menu->update();
    // Only a fully shown menu takes the key: a press during the opening is ignored, and after
    // close a second press cannot confirm again.
    if (isKeyPressed(actConfirm) && menu->getState() == menuShown) {
        confirmed = true;
        CsoundBank::instance()->playMenuEnter();
        menu->close();
    }
    if (!confirmed)
        return true;
    const int32_t ship = menu->selection;
    // Made once, on the first exit frame. Its picture lies right of the normal portrait in the
    // same texture, starting at x = w and equally wide.
    if (!chosen) {
        const int32_t w = kPortraitWidth[ship];
        chosen = textureSprite(CuiTextures::instance()->texture(2 + ship), w, 0, w, 480, static_cast<float>(w / 2),
                               0.0f, 0);
    }
    Csprite* current = isShip(currentShip) ? portraits[currentShip] : nullptr;
    if (exitStep < 20) {
        // k runs from 20 down to 1 over 20 frames: the outgoing pictures fall from alpha 240 to
        // 12, the dim layer from 120 to 6, and the chosen portrait rises from 0 to 228. The emblem
        // moves from x 52 to 42, as k / 2 goes from 10 to 0.
        const int32_t k = 20 - exitStep;
        if (current)
            current->setAlpha(12 * k, -1);
        titleBackground->setAlpha(12 * k, -1);
        dim->setAlpha(6 * k, -1);
        caption->setAlpha(12 * k, -1);
        strip->setAlpha(12 * k, -1);
        chosen->setAlpha(12 * exitStep, -1);
        slide[0] += 5.0f;
        emblemX = k / 2 + 42;
        ++exitStep;
    } else {
        // Repeats the end values each frame until the menu's closing brings the state change,
        // clearing the small remainders the steps leave.
        if (current)
            current->setAlpha(0, -1);
        for (Csprite* s : {titleBackground, dim, caption, strip})
            s->setAlpha(0, -1);
        chosen->setAlpha(255, -1);
        emblemX = 42;
    }
    return true;
}

int32_t CselectUI::onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) {
    (void)b;
    (void)c;
    switch (event) {
    case menuClosed:
        if (confirmed) {
            // The ship type must be in the world before the gaming state is entered, because that
            // state's display is built from it.
            CgameWorld::instance().play.shipType = menu->selection;
            CgameApp::instance()->requestState(appRequestChangeState, 3);
        }
        break;
    case menuSelected:
        // Only notes the target; the next update starts the fade. No fade can be under way here,
        // since the menu is not updated during one, so fadeStep is 0.
        if (isShip(static_cast<int32_t>(a)))
            targetShip = static_cast<int32_t>(a);
        break;
    default: break;
    }
    return 1;
}

bool CselectUI::draw() {
    // The target's background goes over the current one and covers it as its alpha rises. The
    // title picture and the dim layer follow, then the portraits, which therefore stay undimmed.
    if (isShip(currentShip))
        backgrounds[currentShip]->render(0.0f, 0.0f);
    if (isShip(targetShip))
        backgrounds[targetShip]->render(0.0f, 0.0f);
    if (chosen)
        chosen->render(static_cast<float>(710 + kShift[menu->selection]), 120.0f);
    titleBackground->render(200.0f, 0.0f);
    dim->render(400.0f, 300.0f);
    if (isShip(currentShip))
        portraits[currentShip]->render(static_cast<float>(kShift[currentShip]) + slide[0], 120.0f);
    if (isShip(targetShip))
        portraits[targetShip]->render(static_cast<float>(kShift[targetShip]) + slide[1], 120.0f);
    caption->render(5.0f, 290.0f);
    menu->draw();
    bars->render(400.0f, 16.0f);
    bars->render(400.0f, 584.0f);
    strip->render(stripX[0], 6.0f);
    strip->render(stripX[1], 6.0f);
    scrollStrips(stripX);
    emblem->render(static_cast<float>(emblemX), 48.0f);
    return true;
}
