// The title screen's pictures, keys and the title menu's events.
#include "game/frontend/screens/CtitleUI.h"

#include "engine/Csprite.h"
#include "game/app/CgameApp.h"
#include "game/frontend/menus/CtitleMenu.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "game/world/resources/keyMap.h"

// The copies start at 0 and 800. After 1200 frames the first reaches -600 and jumps to 800, while
// the second stands at 200.
void scrollStrips(float (&x)[2]) {
    for (float& v : x) {
        v -= 0.5f;
        if (v <= -600.0f)
            v = 800.0f;
    }
}

// The starting alphas are those of a closed menu: prompt, its band and the first strip visible,
// dim layer and second strip at 0. The menu stays hidden until the confirm key.
CtitleUI::CtitleUI() {
    titleBackground = textureSprite(CuiTextures::instance()->texture(1), 0, 0, 400, 600, 0.0f, 0.0f, 255);
    dim = swatchSprite(swatchPanel, 50.0f, 75.0f, 0);
    bars = swatchSprite(swatchBand, 100.0f, 4.0f, 128);
    emblem = uiSprite(0, 0, 94, 160);
    prompt = uiSprite(96, 0, 294, 32);
    promptBand = swatchSprite(swatchPanel, 100.0f, 4.0f, 128);
    strips[0] = uiSprite(152, 441, 308, 18, 255);
    strips[1] = uiSprite(152, 459, 356, 18, 0);
    menu = new CtitleMenu();
    menu->setListener(this);
}

CtitleUI::~CtitleUI() {
    delete menu;
    menu = nullptr;
    for (Csprite** s : {&titleBackground, &dim, &bars, &emblem, &prompt, &promptBand, &strips[0], &strips[1]}) {
        delete *s;
        *s = nullptr;
    }
}

// Keys are read before the menu's own update, so an opening or closing asked for here can already
// advance in the same frame.
bool CtitleUI::update() {
    CsoundBank* sounds = CsoundBank::instance();
    if (isKeyPressed(actConfirm) && menu->getState() == menuHidden) {
        sounds->playMenuAppear();
        menu->open();
    }
    if (isKeyPressed(actCancel) && menu->getState() == menuShown) {
        sounds->playMenuCancel();
        menu->close();
    }
    // A menu just opened or closed above is moving: the same press does not
    // choose an item.
    if (isKeyPressed(actConfirm) && menu->getState() == menuShown) {
        switch (menu->selection) {
        case 0:
            // Must be set before the menu closes: onEvent reads it on the closing steps to keep
            // the prompt away, and at the end to ask for the ship select.
            started = true;
            menu->close();
            sounds->playMenuEnter();
            break;
        case 1: sounds->playMenuCancel(); break;
        default: CgameApp::instance()->requestState(appRequestQuit, 1); break;
        }
    }
    menu->update();
    return true;
}

// Opening and closing both send a progress p from 0 to 1, and q is what remains. A quarter into
// the opening, the prompt band has alpha 96, the prompt 191, the dim layer 32 and the second strip
// 63. For menuClosed the word is 0 and p goes unused.
int32_t CtitleUI::onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) {
    (void)b;
    (void)c;
    const float p = wordFloat(a);
    const float q = 1.0f - p;
    auto alpha = [](Csprite* s, float value) { s->setAlpha(static_cast<int32_t>(value), -1); };
    switch (event) {
    case menuOpening:
        alpha(promptBand, q * 128.0f);
        alpha(prompt, q * 255.0f);
        alpha(dim, p * 128.0f);
        alpha(strips[0], q * 255.0f);
        alpha(strips[1], p * 255.0f);
        break;
    case menuClosing:
        alpha(strips[1], q * 255.0f);
        // After a start only the second strip fades. The dim layer keeps its alpha of 128, the
        // value the ship-select screen gives its own, so the title picture looks the same across
        // the change of state.
        if (!started) {
            alpha(dim, q * 128.0f);
            alpha(promptBand, p * 128.0f);
            alpha(prompt, p * 255.0f);
            alpha(strips[0], p * 255.0f);
        }
        break;
    case menuClosed:
        if (started)
            CgameApp::instance()->requestState(appRequestChangeState, 2);
        break;
    default: break;
    }
    return 0;
}

bool CtitleUI::draw() {
    titleBackground->render(200.0f, 0.0f);
    if (spriteAlpha(dim) >= 2)
        dim->render(400.0f, 300.0f);
    menu->draw();
    // The prompt's alpha decides for its band too, as both fade by the same share; below 20
    // neither is drawn.
    if (spriteAlpha(prompt) >= 20) {
        promptBand->render(400.0f, 480.0f);
        prompt->render(252.0f, 463.0f);
    }
    bars->render(400.0f, 16.0f);
    bars->render(400.0f, 584.0f);
    // Both strips use the same two positions, so one fades into the other in place, without a jump
    // in the scroll.
    for (Csprite* strip : strips) {
        if (spriteAlpha(strip) >= 20) {
            strip->render(stripX[0], 6.0f);
            strip->render(stripX[1], 6.0f);
        }
    }
    scrollStrips(stripX);
    emblem->render(52.0f, 48.0f);
    return true;
}
