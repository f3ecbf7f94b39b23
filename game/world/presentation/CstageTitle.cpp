// The stage-title banner: its tiles and pictures, its four states and its
// drawing.
#include "game/world/presentation/CstageTitle.h"

#include "engine/Csprite.h"
#include "game/world/resources/CuiTextures.h"
#include "game/world/ui/IstgUI.h"

namespace {

// The three pieces of the stage's title picture and where they show.
constexpr int32_t kPieceRects[3][4] = {{0, 0, 96, 35}, {35, 35, 117, 61}, {0, 224, 256, 32}};
constexpr float kPiecePlaces[3][2] = {{165.0f, 130.0f}, {155.0f, 170.0f}, {110.0f, 254.0f}};

// Frames between two diagonals and between two shrink flags.
constexpr int32_t kWaveFrames = 4;
// Frames the complete banner stays before it hides.
constexpr int32_t kShownFrames = 90;

} // namespace

// The sprites take their texture handles here, so the basic picture and the stage's title picture
// must already be in CuiTextures; an empty slot gives handle 0.
CstageTitle::CstageTitle(int32_t n, IstgUI* ui) : stage(n), display(ui) {
    const gxTexture basic = CuiTextures::instance()->texture(0);
    for (titleTile& t : tiles) {
        t.sprite = new Csprite(basic, 480, 64, 8, 8);
        // The hot point is the middle of the 8 by 8 picture, so a tile grows and shrinks around
        // its own centre.
        t.sprite->hotX = 4.0f;
        t.sprite->hotY = 4.0f;
        t.sprite->setAlpha(200, -1);
    }
    const gxTexture picture = CuiTextures::instance()->texture(CuiTextures::stageSlot);
    for (int i = 0; i < 3; ++i)
        pictures[i] = new Csprite(picture, kPieceRects[i][0], kPieceRects[i][1], kPieceRects[i][2], kPieceRects[i][3]);
}

// Deletes the sprites only: the textures belong to CuiTextures, and the display is not owned.
CstageTitle::~CstageTitle() {
    for (titleTile& t : tiles) {
        delete t.sprite;
        t.sprite = nullptr;
    }
    for (Csprite*& p : pictures) {
        delete p;
        p = nullptr;
    }
}

void CstageTitle::start(int32_t unused) {
    (void)unused;
    if (state != titleIdle)
        return;
    state = titleAppearing;
    frame = 0;
    for (titleTile& t : tiles)
        t.scaleX = t.scaleY = 0.0f;
    // Only the corner tile is switched on; the flags of the others are still 0, from construction
    // or because the last hide cleared them.
    tile(0, 0).visible = 1;
    tile(0, 0).growing = 1;
    wave = 0;
    finished = 0;
    for (Csprite* p : pictures)
        p->setAlpha(0, -1);
}

void CstageTitle::update() {
    switch (state) {
    case titleAppearing: updateAppear(); break;
    case titleDisappearing: updateHide(); break;
    case titleShown:
        if (++frame == kShownFrames) {
            frame = 0;
            if (display)
                display->onEvent(hudStageNameShow, 0, 0, 0);
            beginHide();
        }
        break;
    default: break;
    }
}

// Diagonal k starts at update 4k, and a tile needs 14 steps of 0.15 to reach 2.0. The last
// diagonal, 27 + 9 = 36, starts at update 144 and is full at 157, when finished reaches 280 and
// the state changes.
void CstageTitle::updateAppear() {
    if (++frame == kWaveFrames) {
        frame = 0;
        ++wave;
        // The diagonal c + r = wave, inside the band only.
        for (int32_t r = 0; r < rowsPerColumn; ++r) {
            const int32_t c = wave - r;
            if (c < 0 || c >= columns)
                continue;
            tile(c, r).visible = 1;
            tile(c, r).growing = 1;
        }
    }
    for (titleTile& t : tiles) {
        if (!t.growing)
            continue;
        t.scaleX += 0.15f;
        t.scaleY += 0.15f;
        if (t.scaleX >= 2.0f) {
            // Set exactly, since 14 steps add up to about 2.1; at 2.0 the 8-pixel tile is 16
            // pixels wide and meets its neighbours.
            t.scaleX = t.scaleY = 2.0f;
            t.growing = 0;
            ++finished;
        }
    }
    // Multiplied before dividing, or the integer quotient would stay 0 until the last tile: 140
    // finished tiles give 140 * 255 / 280 = 127.
    for (Csprite* p : pictures)
        p->setAlpha(finished * 255 / tileCount, -1);
    if (finished == tileCount) {
        state = titleShown;
        frame = 0;
    }
}

void CstageTitle::beginHide() {
    if (state != titleShown)
        return;
    state = titleDisappearing;
    frame = 0;
    for (titleTile& t : tiles)
        t.scaleX = t.scaleY = 2.0f;
    finished = 0;
}

// Nothing shrinks in the first three updates; at the fourth every tile gets its flag at once, then
// takes about 40 steps of 0.05 from 2.0 to 0.
void CstageTitle::updateHide() {
    if (++frame == kWaveFrames) {
        frame = 0;
        // A tile that has shrunk away is not counted again.
        for (titleTile& t : tiles)
            if (t.visible)
                t.shrinking = 1;
    }
    for (titleTile& t : tiles) {
        if (!t.shrinking)
            continue;
        t.scaleX -= 0.05f;
        t.scaleY -= 0.05f;
        if (t.scaleX <= 0.0f) {
            t.scaleX = t.scaleY = 0.0f;
            t.shrinking = 0;
            t.visible = 0;
            ++finished;
        }
    }
    // Below 0 the alpha is ignored: the pictures keep their last one.
    const int32_t alpha = static_cast<int32_t>(pictures[0]->quad.v[0].colour >> 24) - 6;
    // The first picture's alpha serves for all three: 249, 243 and so on, down to 3 after 42
    // updates.
    for (Csprite* p : pictures)
        p->setAlpha(alpha, -1);
    if (finished == tileCount)
        state = titleIdle;
}

void CstageTitle::draw() {
    if (state == titleIdle)
        return;
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rowsPerColumn; ++r) {
            titleTile& t = tile(c, r);
            if (!t.visible)
                continue;
            t.sprite->hscale = t.scaleX;
            t.sprite->vscale = t.scaleY;
            // Centres lie 16 pixels apart, from 8 to 440 across and 130 to 274 down, so full tiles
            // cover 0 to 448 by 122 to 282 without gaps.
            t.sprite->render(static_cast<float>(8 + 16 * c), static_cast<float>(130 + 16 * r));
        }
    }
    for (int i = 0; i < 3; ++i)
        pictures[i]->render(kPiecePlaces[i][0], kPiecePlaces[i][1]);
}
