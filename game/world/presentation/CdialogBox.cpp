// The dialogue box: the line queue, the transitions of portraits and box,
// the text rows drawn into their texture, and the drawing.
#include "game/world/presentation/CdialogBox.h"

#include "engine/Csprite.h"
#include "engine/Ift.h"
#include "game/app/CgameApp.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "game/world/resources/keyMap.h"

#include <cstdio>
#include <cstring>

namespace {

// Frames of one transition.
constexpr int32_t kTransition = 30;

// Portrait ids 0 to 9: the picture's width and hot spot x. 0 to 2 are the
// ship portraits, 3 to 9 the NPC slots.
constexpr int32_t kPortraitWidth[10] = {384, 256, 256, 512, 256, 256, 256, 512, 512, 256};
constexpr int32_t kPortraitHotX[10] = {192, 128, 128, 340, 96, 128, 128, 256, 256, 96};

void destroy(Csprite*& s) {
    delete s;
    s = nullptr;
}

// The length of the first bytes of text, at most max, that end on a whole
// UTF-8 character.
size_t cutAt(const char* text, size_t length, size_t max) {
    if (length <= max)
        return length;
    size_t n = max;
    // Step back over continuation bytes so no character is split.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u)
        --n;
    return n;
}

} // namespace

CdialogBox::CdialogBox(int32_t ship) : shipType(ship) {
    CgameApp* app = CgameApp::instance();
    gx = app->gx;
    ft = app->ft;
    if (gx) {
        dialogTexture = gx->loadTexture("ui_dialog.png");
        textTexture = gx->createTexture(400, 120);
        if (textTexture)
            gx->clearTexture(textTexture);
    }
    boxSprite = new Csprite(dialogTexture, 0, 0, 400, 120);
    textSprite = new Csprite(textTexture, 0, 0, 400, 120);
    cursorSprite = new Csprite(dialogTexture, 0, 120, 12, 8);
    cursorSprite->setClip(0, 0.0f, 120.0f, 12.0f, 8.0f, 512.0f, 0.0f, 0.0f, 2, 4, true);
    cursorSprite->playClip(0);
    dimSprite = new Csprite(CuiTextures::instance()->texture(0), 480, 64, 8, 8);
    dimSprite->hotX = 4.0f;
    dimSprite->hotY = 4.0f;
    dimSprite->hscale = 100.0f;
    dimSprite->vscale = 75.0f;
    leftTag = new Csprite(dialogTexture, 32, 120, 32, 32);
    rightTag = new Csprite(dialogTexture, 32, 120, 32, 32);
    rightTag->setFlip(true, false);
}

CdialogBox::~CdialogBox() {
    releaseNpcTextures();
    if (gx) {
        if (dialogTexture)
            gx->freeTexture(dialogTexture);
        if (textTexture)
            gx->freeTexture(textTexture);
    }
    dialogTexture = textTexture = 0;
    for (Csprite** s : {&leftCur, &leftIn, &rightCur, &rightIn, &boxSprite, &textSprite, &cursorSprite, &dimSprite,
                        &leftTag, &rightTag})
        destroy(*s);
    std::vector<dialogLine>().swap(lines);
}

// ---------------------------------------------------------------- the queue

void CdialogBox::addLine(const dialogLine& line) {
    lines.push_back(line);
    if (line.end) {
        // An end marker shows nothing: both sides empty, no tag, no text.
        dialogLine& marker = lines.back();
        marker.left = keepPortrait;
        marker.right = keepPortrait;
        marker.speaker = -1;
        marker.text.clear();
    }
}

void CdialogBox::clearLines() {
    lines.clear();
    lineIndex = 0;
}

void CdialogBox::loadNpc(int32_t id) {
    if (id < 0 || id >= npcSlots || !gx)
        return;
    if (npcTextures[id])
        gx->freeTexture(npcTextures[id]);
    char name[32];
    std::snprintf(name, sizeof name, "npcChar%d.png", static_cast<int>(id));
    npcTextures[id] = gx->loadTexture(name);
}

void CdialogBox::releaseNpcTextures() {
    for (gxTexture& t : npcTextures) {
        if (t && gx)
            gx->freeTexture(t);
        t = 0;
    }
}

// ---------------------------------------------------------------- opening and lines

void CdialogBox::begin() {
    if (active || lineIndex < 0 || static_cast<size_t>(lineIndex) >= lines.size())
        return;
    active = true;
    frame = 0;
    animating = true;
    CsoundBank::instance()->duckMusic();
    renderText();
    boxX = 200;
    boxY = 610;
    boxAlpha = 0.0f;
    boxSprite->setAlpha(0, -1);
    dimSprite->setAlpha(0, -1);
    // Both sides start empty.
    destroy(leftCur);
    destroy(rightCur);
    setupPortraits();
    closing = false;
}

Csprite* CdialogBox::makePortrait(int32_t id, bool mirrored) const {
    if (id == shipPortrait) {
        // The ship portraits are ids 0 to 2; no other ship type has one.
        id = shipType;
        if (id < 0 || id > 2)
            return nullptr;
    }
    if (id < 0 || id >= npcSlots)
        return nullptr;
    const gxTexture picture = id < 3 ? CuiTextures::instance()->texture(2 + id) : npcTextures[id];
    Csprite* s = new Csprite(picture, 0, 0, kPortraitWidth[id], 480);
    s->hotX = static_cast<float>(kPortraitHotX[id]);
    s->hotY = 0.0f;
    s->setFlip(mirrored, false);
    s->setAlpha(0, -1);
    return s;
}

void CdialogBox::setupPortraits() {
    const dialogLine& line = lines[static_cast<size_t>(lineIndex)];
    fade = 0.0f;
    // An id the box does not know keeps the side as it is, like -1.
    Csprite* left = line.left == keepPortrait ? nullptr : makePortrait(line.left, true);
    leftChanging = left != nullptr;
    if (left) {
        destroy(leftIn);
        leftIn = left;
        leftInX = 110;
    }
    leftInHl = line.speaker != 1;
    Csprite* right = line.right == keepPortrait ? nullptr : makePortrait(line.right, false);
    rightChanging = right != nullptr;
    if (right) {
        destroy(rightIn);
        rightIn = right;
        rightInX = 690;
    }
    rightInHl = line.speaker != 0;
    switch (line.speaker) {
    case 0: tagMode = 1; break;
    case 1: tagMode = 2; break;
    case 2: tagMode = 3; break;
    default: tagMode = 0; break;
    }
}

void CdialogBox::renderText() {
    std::memset(rows, 0, sizeof rows);
    const std::string& text = lines[static_cast<size_t>(lineIndex)].text;
    // Rows split at each '^'; a sixth row and beyond are dropped, a row is
    // cut to 63 bytes.
    size_t start = 0;
    for (int32_t k = 0; k < maxRows; ++k) {
        const size_t caret = text.find('^', start);
        const size_t end = caret == std::string::npos ? text.size() : caret;
        const size_t n = cutAt(text.data() + start, end - start, rowBytes - 1);
        std::memcpy(rows[k], text.data() + start, n);
        if (caret == std::string::npos)
            break;
        start = caret + 1;
    }
    if (!gx || !textTexture)
        return;
    gx->clearTexture(textTexture);
    if (!ft)
        return;
    ft->setPixelSize(22, 22);
    for (int32_t k = 0; k < maxRows; ++k)
        if (rows[k][0])
            ft->drawText(textTexture, rows[k], 0xFF000000u, 5, 5 + 22 * k);
    // The heads-up display draws at 26 by 26.
    ft->setPixelSize(26, 26);
}

void CdialogBox::startClosing() {
    closing = true;
    animating = true;
    destroy(leftIn);
    destroy(rightIn);
    leftChanging = true;
    rightChanging = true;
    fade = 0.0f;
}

void CdialogBox::update() {
    if (animating) {
        ++frame;
        if (frame < kTransition)
            animate();
        else
            finishAnimation();
    }
    if (!isKeyDown(actConfirm) || animating || !active)
        return;
    ++lineIndex;
    frame = 0;
    if (static_cast<size_t>(lineIndex) >= lines.size()) {
        // The queue ran out before an end marker: the box closes, and a
        // later begin finds no line left.
        lineIndex = static_cast<int32_t>(lines.size());
        startClosing();
        return;
    }
    if (!lines[static_cast<size_t>(lineIndex)].end) {
        animating = true;
        renderText();
        setupPortraits();
        return;
    }
    startClosing();
    // The next dialogue starts after the marker.
    ++lineIndex;
}

// ---------------------------------------------------------------- transitions

void CdialogBox::setBoxAlpha(float alpha) {
    boxAlpha = alpha;
    boxSprite->setAlpha(static_cast<int32_t>(boxAlpha), -1);
    dimSprite->setAlpha(static_cast<int32_t>(0.8f * boxAlpha), -1);
}

namespace {

// One side's step of a transition.
void animateSide(bool changing, bool curHl, bool inHl, float fade, Csprite* cur, Csprite* in, int32_t& curX,
                 int32_t& inX, int32_t outward) {
    int32_t curAlpha = 0, inAlpha = 0;
    if (changing) {
        curAlpha = static_cast<int32_t>(curHl ? 255.0f - fade : 128.0f - fade / 2.0f);
        inAlpha = static_cast<int32_t>(inHl ? fade : fade / 2.0f);
        if (cur)
            curX += 3 * outward;
        if (in)
            inX -= 3 * outward;
    } else if (curHl && inHl) {
        curAlpha = 255;
    } else if (inHl) {
        curAlpha = static_cast<int32_t>(128.0f + fade / 2.0f);
    } else if (curHl) {
        curAlpha = static_cast<int32_t>(255.0f - fade / 2.0f);
    } else {
        curAlpha = 128;
    }
    if (cur)
        cur->setAlpha(curAlpha, -1);
    if (in && changing)
        in->setAlpha(inAlpha, -1);
}

} // namespace

void CdialogBox::animate() {
    fade += 8.0f;
    // The left side's portraits leave to the left, the right side's to the right.
    animateSide(leftChanging, leftCurHl, leftInHl, fade, leftCur, leftIn, leftCurX, leftInX, -1);
    animateSide(rightChanging, rightCurHl, rightInHl, fade, rightCur, rightIn, rightCurX, rightInX, 1);
    if (closing) {
        boxY += 5;
        setBoxAlpha(boxAlpha - 8.0f);
        CsoundBank::instance()->unduckMusic();
    } else if (boxY != 460) {
        boxY -= 5;
        setBoxAlpha(boxAlpha + 8.0f);
    }
}

void CdialogBox::finishAnimation() {
    frame = 0;
    animating = false;
    auto finishSide = [](bool changing, Csprite*& cur, Csprite*& in, int32_t& curX, int32_t homeX, bool& curHl,
                         bool inHl) {
        if (changing) {
            // The old portrait goes; a side left empty points at nothing.
            destroy(cur);
            if (in) {
                cur = in;
                in = nullptr;
                curX = homeX;
                cur->setAlpha(255, -1);
            }
        }
        if (cur) {
            curHl = inHl;
            if (!curHl)
                cur->setAlpha(128, -1);
        }
    };
    finishSide(leftChanging, leftCur, leftIn, leftCurX, 200, leftCurHl, leftInHl);
    finishSide(rightChanging, rightCur, rightIn, rightCurX, 600, rightCurHl, rightInHl);
    boxY = 460;
    setBoxAlpha(255.0f);
    if (closing)
        active = false;
}

// ---------------------------------------------------------------- drawing

void CdialogBox::render() {
    dimSprite->render(400.0f, 300.0f);
    const float y = static_cast<float>(portraitY);
    if (leftCur)
        leftCur->render(static_cast<float>(leftCurX), y);
    if (leftIn)
        leftIn->render(static_cast<float>(leftInX), y);
    if (rightCur)
        rightCur->render(static_cast<float>(rightCurX), y);
    if (rightIn)
        rightIn->render(static_cast<float>(rightInX), y);
    const float bx = static_cast<float>(boxX), by = static_cast<float>(boxY);
    boxSprite->render(bx, by);
    textSprite->render(bx + 10.0f, by + 10.0f);
    if (tagMode == 1 || tagMode == 3)
        leftTag->render(bx + 30.0f, by - 27.0f);
    if (tagMode == 2 || tagMode == 3)
        rightTag->render(bx + 330.0f, by - 27.0f);
    cursorSprite->render(bx + 374.0f, by + 107.0f);
}
