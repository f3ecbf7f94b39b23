// The heads-up display: its pictures, what it draws each frame, its events,
// and the frame's logic (the intro, back-to-title and retry sequences, the
// pause and continue menus' keys, and the score and combo texts).
#include "game/frontend/CgamingUI.h"

#include "engine/Csprite.h"
#include "engine/Ift.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/frontend/menus/CgamingMenu.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "game/world/resources/keyMap.h"

#include <cstdio>
#include <cstring>

namespace {

// Per ship type: the portrait's width in its picture and its x offset.
constexpr int32_t kPortraitWidth[3] = {384, 256, 256};
constexpr int32_t kPortraitShift[3] = {-30, 0, 10};

// The captions' rectangles in the picture as x, y, width and height; kCaptionY holds the screen y
// of each, by the same index.
constexpr int32_t kCaptionRects[6][4] = {{384, 160, 57, 25}, {441, 160, 59, 25}, {384, 185, 47, 25},
                                         {431, 185, 50, 23}, {481, 185, 31, 22}, {384, 210, 32, 25}};
constexpr float kCaptionY[6] = {208.0f, 277.0f, 346.0f, 415.0f, 495.0f, 530.0f};
// One frame picture is drawn at each of these, 24 below the first four captions: 208 gives 232,
// 415 gives 439.
constexpr float kValueFrameY[4] = {232.0f, 301.0f, 370.0f, 439.0f};
// The continue digit's picture for 0 to 3 continues left.
constexpr int32_t kDigitX[4] = {428, 448, 468, 489};
constexpr int32_t kDigitW[4] = {20, 20, 21, 21};

// The tables know ship types 0 to 2; any other shows type 0's pictures.
int32_t tableIndex(int32_t shipType) { return shipType >= 0 && shipType < 3 ? shipType : 0; }

// Nulls the caller's pointer too, so that a second call on it does nothing. deleteStageName relies
// on this when no banner has been shown yet.
void destroy(Csprite*& s) {
    delete s;
    s = nullptr;
}

gxTexture clearedTexture(Igx* gx, int32_t w, int32_t h) {
    if (!gx)
        return 0;
    const gxTexture t = gx->createTexture(w, h);
    // A new texture holds whatever the driver gives: the first frame that
    // shows it must not show that.
    if (t)
        gx->clearTexture(t);
    return t;
}

} // namespace

// Builds the pictures once for the ship type read here; a later change of the world's ship type
// does not reach this display. Most positions in the pictures are a base plus a step times t.
CgamingUI::CgamingUI() {
    CgameApp* app = CgameApp::instance();
    font = app->ft;
    if (font) {
        font->loadFont("simhei.ttf");
        font->setPixelSize(26, 26);
    }
    shipType = CgameWorld::instance().play.shipType;
    logPrint("info::UI::heads-up display for ship %d\n", static_cast<int>(shipType));
    const int32_t t = tableIndex(shipType);
    CuiTextures* ui = CuiTextures::instance();

    background = textureSprite(ui->texture(5 + t), 0, 0, 800, 600, 0.0f, 0.0f, 255);
    const int32_t w = kPortraitWidth[t];
    // The portrait is the second column of its picture, as wide as the first, with its hot spot at
    // half its width: type 1 starts at x 256 and has hot x 128.
    portrait = textureSprite(ui->texture(2 + t), w, 0, w, 480, static_cast<float>(w / 2), 0.0f, 255);
    bars = swatchSprite(swatchBand, 100.0f, 4.0f, 128);
    emblem = uiSprite(0, 0, 94, 160);
    for (int i = 0; i < 6; ++i)
        captions[i] = uiSprite(kCaptionRects[i][0], kCaptionRects[i][1], kCaptionRects[i][2], kCaptionRects[i][3]);
    valueFrame = uiSprite(0, 340 + 44 * t, 150, 44);
    lifeIcon = uiSprite(432, 332, 28, 42);
    bombIcon = uiSprite(460, 332, 24, 28);
    // Selected slots have a picture for each ship type, 30 apart here and 40 apart for the bases;
    // the normal ones are shared by all types.
    slotFrameSelected = uiSprite(416 + 30 * t, 208, 30, 28);
    slotFrameNormal = uiSprite(476, 240, 30, 28);
    slotBaseSelected = uiSprite(384 + 40 * t, 272, 40, 34);
    slotBaseNormal = uiSprite(328, 336, 40, 34);
    for (int i = 0; i < 3; ++i) {
        // Each slot has a gauge sprite of its own because hudPowerLevel changes their rectangles
        // one by one.
        gauges[i] = uiSprite(416, 336, 16, 8);
        gauges[i]->hotX = 2.0f;
    }
    // The labels of the three slots: their x in the picture, width, height
    // and hot spot x.
    constexpr int32_t kLabelX[3] = {0, 9, 34}, kLabelW[3] = {9, 25, 10}, kLabelH[3] = {26, 25, 24};
    constexpr float kLabelHot[3] = {4.0f, 12.0f, 4.0f};
    for (int i = 0; i < 3; ++i) {
        // For ship type 1 the third label lies at x 360 + 44 + 34 = 438.
        slotLabelSelected[i] = uiSprite(360 + 44 * t + kLabelX[i], 306, kLabelW[i], kLabelH[i]);
        slotLabelNormal[i] = uiSprite(368 + kLabelX[i], 334, kLabelW[i], kLabelH[i]);
        slotLabelSelected[i]->hotX = kLabelHot[i];
        slotLabelNormal[i]->hotX = kLabelHot[i];
    }

    Igx* gx = app->gx;
    scoreTexture = clearedTexture(gx, 130, 40);
    scoreSprite = new Csprite(scoreTexture, 0, 0, 130, 40);
    comboTexture = clearedTexture(gx, 130, 40);
    comboSprite = new Csprite(comboTexture, 0, 0, 130, 40);

    // The sprites whose alpha the intro raises. The background, portrait, bars, emblem and combo
    // text are left out and keep their own alpha. The list only borrows the pointers: the
    // destructor deletes the sprites through their own members, and a new sprite must be added
    // there as well.
    introSprites.assign(std::begin(captions), std::end(captions));
    for (Csprite* s : {valueFrame, lifeIcon, bombIcon, slotFrameSelected, slotFrameNormal, slotBaseSelected,
                       slotBaseNormal})
        introSprites.push_back(s);
    introSprites.insert(introSprites.end(), std::begin(slotLabelSelected), std::end(slotLabelSelected));
    introSprites.insert(introSprites.end(), std::begin(slotLabelNormal), std::end(slotLabelNormal));
    introSprites.insert(introSprites.end(), std::begin(gauges), std::end(gauges));
    introSprites.push_back(scoreSprite);

    pauseMenu = new CgamingMenu();
    continueMenu = new CcontinueMenu();
    continueMenu->setListener(this);
}

CgamingUI::~CgamingUI() {
    delete pauseMenu;
    pauseMenu = nullptr;
    delete continueMenu;
    continueMenu = nullptr;
    // Only forgotten, not deleted: the sprite was lent to this object by the continueDigit event.
    digitSprite = nullptr;
    // The score and combo textures were created by this object, so it frees them; the pictures
    // taken from CuiTextures are not freed here.
    if (Igx* gx = CgameApp::instance()->gx) {
        if (scoreTexture)
            gx->freeTexture(scoreTexture);
        if (comboTexture)
            gx->freeTexture(comboTexture);
    }
    scoreTexture = comboTexture = 0;
    for (Csprite** s : {&bars, &emblem, &portrait, &background, &valueFrame, &lifeIcon, &bombIcon,
                        &slotFrameSelected, &slotFrameNormal, &slotBaseSelected, &slotBaseNormal, &scoreSprite,
                        &comboSprite})
        destroy(*s);
    for (int i = 0; i < 6; ++i)
        destroy(captions[i]);
    for (int i = 0; i < 3; ++i) {
        destroy(gauges[i]);
        destroy(slotLabelSelected[i]);
        destroy(slotLabelNormal[i]);
    }
    deleteStageName();
    std::vector<Csprite*>().swap(introSprites);
}

IstgMenu* CgamingUI::getMenu(int32_t which) {
    // 0 means the pause menu; any other number gives the continue menu.
    if (which == 0)
        return pauseMenu;
    return continueMenu;
}

// ---------------------------------------------------------------- events

void CgamingUI::deleteStageName() {
    destroy(stageName[0]);
    destroy(stageName[1]);
}

int32_t CgamingUI::onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) {
    (void)c;
    // The argument a is wide enough for a pointer because continueDigit passes a sprite through
    // it; the number events use this narrowed value instead. The result is 1 for unknown events
    // too.
    const int32_t value = static_cast<int32_t>(a);
    switch (event) {
    case hudWeapon: weaponSlot = value; break;
    case hudLives: lives = value; break;
    case hudBombs: bombs = value; break;
    case hudStageNameShow: {
        // The banner shows at every stage start: one pair, built anew.
        deleteStageName();
        const gxTexture stagePicture = CuiTextures::instance()->texture(CuiTextures::stageSlot);
        // Both parts start at alpha 0, and draw fades them in.
        stageName[0] = textureSprite(stagePicture, 0, 35, 35, 100, 0.0f, 0.0f, 0);
        stageName[1] = textureSprite(stagePicture, 35, 35, 117, 61, 0.0f, 0.0f, 0);
        break;
    }
    case hudStageNameHide: deleteStageName(); break;
    case hudPowerLevel:
        // value is the slot and b the level: level 2 shows the strip at y 336 + 16 = 352. The
        // check keeps the index inside the three gauges.
        if (value >= 0 && value < 3)
            gauges[value]->setTextureRect(416, 336 + 8 * b, 16, 8);
        break;
    case continueDigit: digitSprite = reinterpret_cast<Csprite*>(a); break;
    case hudContinues:
        // Until continueDigit has supplied the sprite there is nothing to change, so the count is
        // dropped. The range check matches the four entries of the digit tables.
        if (digitSprite && value >= 0 && value < 4)
            digitSprite->setTextureRect(kDigitX[value], 372, kDigitW[value], 32);
        break;
    default: break;
    }
    return 1;
}

// ---------------------------------------------------------------- drawing

bool CgamingUI::draw() {
    const int32_t t = tableIndex(shipType);
    // Later pictures cover earlier ones, so the full-screen background has to come first.
    background->render(0.0f, 0.0f);
    portrait->render(static_cast<float>(710 + kPortraitShift[t]), 120.0f);
    bars->render(400.0f, 16.0f);
    bars->render(400.0f, 584.0f);
    for (int i = 0; i < 6; ++i)
        captions[i]->render(10.0f, kCaptionY[i]);
    for (float y : kValueFrameY)
        valueFrame->render(12.0f, y);
    // The life in play is not shown.
    for (int32_t i = 0; i < lives - 1; ++i)
        lifeIcon->render(static_cast<float>(20 + 27 * i), 380.0f);
    // Unlike the lives, every bomb held is shown: 3 bombs stand at x 20, 48 and 76, and zero draws
    // none.
    for (int32_t i = 0; i < bombs; ++i)
        bombIcon->render(static_cast<float>(20 + 28 * i), 447.0f);
    drawWeaponPanel();
    emblem->render(42.0f, 48.0f);
    // The score and the combo sit 8 below the tops of the first two value frames, at 232 and 301.
    scoreSprite->render(23.0f, 240.0f);
    // writeTexts leaves the combo texture alone at zero, so this test is what keeps the last
    // combo's text off the screen.
    if (CgameWorld::instance().play.combo != 0)
        comboSprite->render(23.0f, 309.0f);
    if (stageName[0]) {
        const int32_t alpha = spriteAlpha(stageName[0]);
        if (alpha < 255) {
            // The fade counts draws, not updates: 63 draws bring alpha from 0 to 252 and the next
            // one holds it at 255.
            const int32_t next = alpha + 4 < 255 ? alpha + 4 : 255;
            stageName[0]->setAlpha(next, -1);
            if (stageName[1])
                stageName[1]->setAlpha(next, -1);
        }
    }
    if (stageName[0])
        stageName[0]->render(640.0f, 455.0f);
    if (stageName[1])
        stageName[1]->render(675.0f, 490.0f);
    return true;
}

void CgamingUI::drawWeaponPanel() {
    for (int32_t i = 0; i < 3; ++i) {
        // The slots stand 44 apart, at x 44, 88 and 132, and each part is placed relative to that.
        // A weaponSlot outside 0 to 2 shows all three as normal.
        const float x0 = static_cast<float>(44 + 44 * i);
        const bool selected = i == weaponSlot;
        (selected ? slotFrameSelected : slotFrameNormal)->render(x0 + 4.0f, 494.0f);
        (selected ? slotBaseSelected : slotBaseNormal)->render(x0, 525.0f);
        gauges[i]->render(x0 + 14.0f, 503.0f);
        (selected ? slotLabelSelected : slotLabelNormal)[i]->render(x0 + 19.0f, 529.0f);
    }
}

// ---------------------------------------------------------------- the frame

bool CgamingUI::update() {
    // One sequence at most is served per frame, in the order intro, back to title, retry, and
    // playKeys is reached only when none of them runs. The result is true only when tail finds
    // both menus hidden.
    CgameWorld& world = CgameWorld::instance();
    if (introRunning) {
        // The intro does not hold the play and reads no key.
        if (introStep < 50) {
            // Alpha goes from 0 to 245 over 50 frames; the 51st sets the full 255 and posts
            // introEnd.
            for (Csprite* s : introSprites)
                s->setAlpha(5 * introStep, -1);
            // The step travels with the command, so the world gets the same count, 0 to 49, that
            // drives the sprites.
            world.postCommand(introFade, static_cast<uintptr_t>(introStep));
            ++introStep;
        } else {
            for (Csprite* s : introSprites)
                s->setAlpha(255, -1);
            world.postCommand(introEnd, 0);
            introStep = 0;
            introRunning = false;
        }
        return tail();
    }
    if (toTitleRunning) {
        // The menus stay as they are until the title comes.
        if (toTitleStep < 50) {
            world.postCommand(toTitleFade, static_cast<uintptr_t>(toTitleStep));
            ++toTitleStep;
        } else {
            // Posted once, on the frame after step 49. Clearing the flag and the step lets the
            // sequence start from 0 again.
            world.postCommand(toTitle, 0);
            toTitleRunning = false;
            toTitleStep = 0;
        }
        return false;
    }
    if (retryRunning) {
        // Twice as long as the other two sequences: steps 0 to 99 are posted, then retryEnd on the
        // frame after.
        if (retryStep < 100) {
            world.postCommand(retryFade, static_cast<uintptr_t>(retryStep));
            ++retryStep;
            // A menu closed when the retry began finishes its closing.
            pauseMenu->update();
            continueMenu->update();
        } else {
            world.postCommand(retryEnd, 0);
            retryRunning = false;
            retryStep = 0;
        }
        return false;
    }
    // Keys come before tail, so a menu opened by a key gets its first update in this same frame. A
    // retry or back-to-title chosen here starts with the next frame.
    playKeys();
    return tail();
}

void CgamingUI::playKeys() {
    CsoundBank* sounds = CsoundBank::instance();
    // Both menus must be hidden, so the pause menu cannot open on top of the continue menu.
    if (isKeyPressed(actPause) && pauseMenu->getState() == menuHidden && continueMenu->getState() == menuHidden) {
        sounds->playMenuAppear();
        pauseMenu->open();
    }
    if (pauseMenu->getState() == menuShown) {
        if (isKeyPressed(actPause) || isKeyPressed(actCancel)) {
            sounds->playMenuCancel();
            pauseMenu->close();
        }
        if (isKeyPressed(actConfirm)) {
            sounds->playMenuEnter();
            switch (pauseMenu->selection) {
            case 0: pauseMenu->close(); break;
            case 1:
                pauseMenu->close();
                retryRunning = true;
                break;
            // The menu is not closed here: while toTitleRunning is set, update returns before it
            // reaches the menus, which keeps this one on the screen during the fade.
            default: toTitleRunning = true; break;
            }
        }
    }
    if (continueMenu->getState() == menuShown && isKeyPressed(actConfirm)) {
        switch (continueMenu->selection) {
        case 0:
            // With no continues left the menu stays open and only the cancel sound plays, so the
            // player has to choose another entry.
            if (CgameWorld::instance().play.continues != 0) {
                continueMenu->close();
                CgameWorld::instance().postCommand(continueGame, 0);
                sounds->playMenuEnter();
            } else {
                sounds->playMenuCancel();
            }
            break;
        case 1:
            continueMenu->close();
            retryRunning = true;
            sounds->playMenuEnter();
            break;
        default:
            toTitleRunning = true;
            sounds->playMenuEnter();
            break;
        }
    }
}

bool CgamingUI::tail() {
    // The menus are updated before their state is tested, so one that becomes hidden in this
    // update no longer holds back the texts or the true result.
    pauseMenu->update();
    continueMenu->update();
    if (pauseMenu->getState() != menuHidden || continueMenu->getState() != menuHidden)
        return false;
    writeTexts();
    return true;
}

// Draws the text into the texture unless the texture shows it already
// (drawn holds what it shows).
void CgamingUI::drawText(gxTexture texture, const char* text, char* drawn, size_t room) {
    if (std::strcmp(text, drawn) == 0)
        return;
    Igx* gx = CgameApp::instance()->gx;
    if (gx && texture) {
        // Without the clear the new glyphs would be drawn over the old ones.
        gx->clearTexture(texture);
        if (font)
            font->drawText(texture, text, 0xFF000000u, 5, 5);
    }
    std::snprintf(drawn, room, "%s", text);
}

void CgamingUI::writeTexts() {
    const CgameWorld& world = CgameWorld::instance();
    // The score in nine digits; a score of ten digits loses its last.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%09d", static_cast<int>(world.play.score));
    // The format pads to at least nine characters, so nine are there to copy: a score of 1234
    // gives 000001234.
    std::memcpy(scoreText, digits, 9);
    scoreText[9] = '\0';
    // A text is drawn when it differs from what its texture shows: the same
    // pixels as drawing it every frame, without the clear and the glyphs.
    drawText(scoreTexture, scoreText, scoreDrawn, sizeof scoreDrawn);
    if (world.play.combo != 0) {
        std::snprintf(comboText, sizeof comboText, "COMBO*%d", static_cast<int>(world.play.combo));
        drawText(comboTexture, comboText, comboDrawn, sizeof comboDrawn);
        // Set on every call, outside the text comparison, because the timer can change while the
        // text stays the same. A timer of 20 gives alpha 100, and 51 gives 255.
        comboSprite->setAlpha(5 * world.play.comboTimer, -1);
    }
}

// Lets the caller build the display knowing only the IstgUI interface; the new object belongs to
// the caller.
IstgUI* createGamingUI() { return new CgamingUI(); }
