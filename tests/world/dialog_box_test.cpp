// The dialogue box: opening, line changes and closing with the confirm key
// held, the portraits' slides and alphas by speaker, the text rows, the box
// and dim alphas, the ducked music, the limits of the line queue and of the
// portrait and NPC ids, and the box in the real world's frame.
#include "engine/CgxDX9.h"
#include "engine/Csprite.h"
#include "engine/Ift.h"
#include "game/app/CgameApp.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/input_keys.h"
#include "tests/support/front_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tbxtest::alphaOf;
using tbxtest::countQuadsAt;

dialogLine say(int32_t left, int32_t right, int32_t speaker, const std::string& text) {
    return dialogLine{false, left, right, speaker, text};
}
dialogLine marker() {
    dialogLine l;
    l.end = true;
    return l;
}

class DialogBox : public tbxtest::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        tbxtest::linkContent({"LuaScript"}); // the world runs no stage script here
        CuiTextures* ui = CuiTextures::instance();
        ui->loadBasic();
        for (int i = 0; i < 3; ++i)
            ui->loadChar(i);
        app->ft->loadFont("simhei.ttf");
        box = std::make_unique<CdialogBox>();
        box->loadNpc(3);
        onUpdate = [this] {
            if (box->active)
                box->update();
        };
        onRender = [this] {
            if (box->active)
                box->render();
        };
        sounds.playMusic();
    }
    void TearDown() override { box.reset(); }
    // Opens the box and runs its 30-frame opening.
    void open() {
        box->begin();
        frames(30);
        ASSERT_FALSE(box->animating);
    }
    // Presses Z: the frame of the press starts a transition, the next 30
    // run it.
    void next() {
        harness.press(plat::DIK_Z);
        frames(31);
    }
    // Rows of the text texture that hold ink.
    std::vector<bool> inkedRows() const {
        const std::vector<uint32_t> t = tbxtest::texelsOf(box->textTexture);
        const int32_t w = app->gx->textureWidth(box->textTexture);
        std::vector<bool> rows(t.size() / static_cast<size_t>(w), false);
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] >> 24)
                rows[i / static_cast<size_t>(w)] = true;
        return rows;
    }

    std::unique_ptr<CdialogBox> box;
    tbxtest::MenuSoundSpy sounds;
};

} // namespace

TEST_F(DialogBox, ThreeLinesAndAnEndMarkerWithZHeldCloseAfter120Frames) {
    box->addLine(say(0, 3, 0, "first"));
    box->addLine(say(-1, -1, 1, "second"));
    box->addLine(say(-1, -1, 2, "third"));
    box->addLine(marker());
    box->addLine(say(1, -1, 0, "next dialogue"));
    box->begin();
    EXPECT_TRUE(box->active);
    EXPECT_EQ(sounds.musicState(), musicDucking) << "ducked as the box opens";
    EXPECT_STREQ(box->rows[0], "first");
    harness.hold(plat::DIK_Z, 200);
    struct mark {
        int frame;
        int32_t lineIndex;
        bool active;
    } marks[] = {{29, 0, true}, {30, 1, true}, {59, 1, true}, {60, 2, true},
                 {90, 4, true}, {119, 4, true}, {120, 4, false}};
    int f = 0;
    for (const mark& m : marks) {
        while (f < m.frame) {
            frame();
            ++f;
            if (f > 90 && f < 120) {
                ASSERT_EQ(sounds.musicState(), musicUnducking) << "unducked while it closes";
            }
        }
        EXPECT_EQ(box->lineIndex, m.lineIndex) << m.frame;
        EXPECT_EQ(box->active, m.active) << m.frame;
    }
    EXPECT_STREQ(box->rows[0], "third") << "the marker shows no text of its own";
    EXPECT_EQ(box->leftCur, nullptr) << "the closed sides point at nothing";
    EXPECT_EQ(box->rightCur, nullptr);
    // The next begin starts after the marker.
    frames(10);
    box->begin();
    EXPECT_TRUE(box->active);
    EXPECT_STREQ(box->rows[0], "next dialogue");
}

TEST_F(DialogBox, TextRowsSplitAtCaretsAndAreCutToFiveRowsOf63Bytes) {
    const std::string e2 = "\xC3\xA9"; // a two-byte character
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += e2;
    struct row {
        std::string text;
        std::vector<std::string> rows;
    } rows[] = {
        {"no caret", {"no caret"}},
        {"one^two", {"one", "two"}},
        {"trailing^", {"trailing", ""}},
        {"^^", {"", "", ""}},
        {"1^2^3^4^5^6^7", {"1", "2", "3", "4", "5"}},
        {std::string(100, 'x') + "^y", {std::string(63, 'x'), "y"}},
        {wide, {wide.substr(0, 62)}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        box->clearLines();
        box->addLine(say(-1, -1, 0, r.text));
        box->begin();
        for (int k = 0; k < CdialogBox::maxRows; ++k)
            EXPECT_EQ(box->rows[k], k < static_cast<int>(r.rows.size()) ? r.rows[k] : "") << k;
        box->active = false;
    }
    // Rows are drawn 22 pixels apart from y 5 of the text texture.
    box->clearLines();
    box->addLine(say(-1, -1, 0, "Ag^Ag"));
    box->begin();
    const std::vector<bool> inked = inkedRows();
    auto anyIn = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            if (inked[static_cast<size_t>(y)])
                return true;
        return false;
    };
    EXPECT_FALSE(anyIn(0, 5));
    EXPECT_TRUE(anyIn(5, 27));
    EXPECT_TRUE(anyIn(27, 49));
    EXPECT_FALSE(anyIn(52, 120));
    // A line of one row clears the texture before it is drawn.
    box->active = false;
    box->addLine(say(-1, -1, 0, "Ag"));
    ++box->lineIndex;
    box->begin();
    EXPECT_FALSE(inkedRows()[40]);
}

TEST_F(DialogBox, SpeakersDecidePortraitAlphasAndTags) {
    struct row {
        int32_t speaker;
        int32_t left, right;
        int32_t tags;
    } rows[] = {{0, 255, 128, 1}, {1, 128, 255, 2}, {2, 255, 255, 3}, {5, 255, 255, 0}, {-1, 255, 255, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.speaker);
        box->clearLines();
        box->addLine(say(0, 3, r.speaker, "hello"));
        open();
        ASSERT_NE(box->leftCur, nullptr);
        ASSERT_NE(box->rightCur, nullptr);
        EXPECT_EQ(alphaOf(box->leftCur), r.left);
        EXPECT_EQ(alphaOf(box->rightCur), r.right);
        EXPECT_EQ(box->tagMode, r.tags);
        frame();
        const std::vector<gxQuad> quads = harness.quads();
        EXPECT_EQ(countQuadsAt(quads, 230.0f, 433.0f, 32.0f, 32.0f), r.tags & 1 ? 1 : 0);
        EXPECT_EQ(countQuadsAt(quads, 530.0f, 433.0f, 32.0f, 32.0f), r.tags & 2 ? 1 : 0);
        // The portraits at their places: left 384 wide about x 200 (hot spot
        // 192), right 512 wide about x 600 (hot spot 340), both from y 120.
        EXPECT_EQ(countQuadsAt(quads, 8.0f, 120.0f, 384.0f, 480.0f), 1);
        EXPECT_EQ(countQuadsAt(quads, 260.0f, 120.0f, 512.0f, 480.0f), 1);
        // The box, its text and the cursor, always at full alpha but the box's own.
        EXPECT_EQ(countQuadsAt(quads, 200.0f, 460.0f, 400.0f, 120.0f), 1);
        EXPECT_EQ(countQuadsAt(quads, 210.0f, 470.0f, 400.0f, 120.0f), 1);
        EXPECT_EQ(countQuadsAt(quads, 574.0f, 567.0f, 12.0f, 8.0f), 1);
        box->active = false;
    }
}

TEST_F(DialogBox, ASideKeptWithMinusOneChangesOnlyItsHighlight) {
    box->addLine(say(0, 3, 1, "right speaks"));
    box->addLine(say(-1, -1, 0, "left speaks"));
    box->addLine(say(-1, 4, 1, "right again, a new face"));
    open();
    Csprite* left = box->leftCur;
    Csprite* right = box->rightCur;
    EXPECT_EQ(alphaOf(left), 128);
    EXPECT_EQ(alphaOf(right), 255);
    harness.press(plat::DIK_Z);
    frames(30); // the press and 29 animated frames
    EXPECT_EQ(box->leftCur, left) << "kept in place";
    EXPECT_EQ(box->leftCurX, 200);
    EXPECT_EQ(alphaOf(left), 244);
    EXPECT_EQ(alphaOf(right), 139);
    frame();
    EXPECT_EQ(alphaOf(left), 244) << "a new speaker keeps the last animated alpha";
    EXPECT_EQ(alphaOf(right), 128);
    // A new right portrait slides in from 690 while the old one slides out.
    harness.press(plat::DIK_Z);
    frames(10);
    ASSERT_NE(box->rightIn, nullptr);
    EXPECT_EQ(box->rightInX, 690 - 3 * 9);
    EXPECT_EQ(box->rightCurX, 600 + 3 * 9);
    EXPECT_EQ(alphaOf(box->rightIn), 72);
    frames(21);
    EXPECT_EQ(box->rightIn, nullptr);
    EXPECT_EQ(box->rightCurX, 600);
    EXPECT_EQ(alphaOf(box->rightCur), 255);
    EXPECT_EQ(box->rightCur->srcW, 256);
    EXPECT_EQ(alphaOf(box->leftCur), 128);
}

TEST_F(DialogBox, TheBoxRisesAndSinksWithTheDimLayerAtFourFifthsOfItsAlpha) {
    box->addLine(say(-2, -1, 0, "ship"));
    box->addLine(marker());
    box->begin();
    EXPECT_EQ(box->boxY, 610);
    EXPECT_EQ(alphaOf(box->dimSprite), 0);
    frames(10);
    EXPECT_EQ(box->boxY, 560);
    EXPECT_EQ(alphaOf(box->boxSprite), 80);
    EXPECT_EQ(alphaOf(box->dimSprite), 64);
    frames(20);
    EXPECT_EQ(box->boxY, 460);
    EXPECT_EQ(alphaOf(box->boxSprite), 255);
    EXPECT_EQ(alphaOf(box->dimSprite), 204);
    frame();
    EXPECT_EQ(countQuadsAt(harness.quads(), 0.0f, 0.0f, 800.0f, 600.0f), 1) << "the dim layer covers the screen";
    harness.press(plat::DIK_Z);
    frames(10);
    EXPECT_TRUE(box->closing);
    EXPECT_EQ(box->boxY, 460 + 5 * 9);
    EXPECT_EQ(alphaOf(box->boxSprite), 255 - 8 * 9);
    EXPECT_EQ(alphaOf(box->dimSprite), static_cast<int32_t>(0.8f * static_cast<float>(255 - 8 * 9)));
    frames(21);
    EXPECT_FALSE(box->active);
}

TEST_F(DialogBox, TheShipPortraitIsTheChosenShipsMirroredOnTheLeft) {
    box->shipType = 1;
    box->addLine(say(-2, -2, 2, "both"));
    open();
    ASSERT_NE(box->leftCur, nullptr);
    EXPECT_EQ(box->leftCur->texture, CuiTextures::instance()->texture(3));
    EXPECT_EQ(box->leftCur->srcW, 256);
    EXPECT_EQ(box->leftCur->hotX, 128.0f);
    EXPECT_TRUE(box->leftCur->flipH);
    EXPECT_FALSE(box->rightCur->flipH);
    EXPECT_EQ(box->rightCur->texture, CuiTextures::instance()->texture(3));
    // NPC portraits come from the NPC slots with their own sizes.
    std::unique_ptr<Csprite> npc(box->makePortrait(3, false));
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->texture, box->npcTextures[3]);
    EXPECT_EQ(npc->srcW, 512);
    EXPECT_EQ(npc->hotX, 340.0f);
    // A ship type without a portrait gives none (not an NPC's).
    box->shipType = 5;
    EXPECT_EQ(box->makePortrait(-2, true), nullptr);
}

TEST_F(DialogBox, TheQueueAndTheIdsAreHeldToTheirLimits) {
    // A begin with no line does nothing, nor does the music duck.
    box->begin();
    EXPECT_FALSE(box->active);
    EXPECT_EQ(sounds.musicState(), musicPlaying);
    // An end marker carries no portraits, speaker or text, whatever it was given.
    dialogLine odd = marker();
    odd.left = 3;
    odd.right = 4;
    odd.speaker = 0;
    odd.text = "ignored";
    box->addLine(odd);
    EXPECT_EQ(box->lines[0].left, -1);
    EXPECT_EQ(box->lines[0].right, -1);
    EXPECT_EQ(box->lines[0].speaker, -1);
    EXPECT_EQ(box->lines[0].text, "");
    // A box opened on an end marker shows both sides empty, no tag, no text.
    box->begin();
    EXPECT_TRUE(box->active);
    frames(30);
    EXPECT_EQ(box->leftCur, nullptr);
    EXPECT_EQ(box->rightCur, nullptr);
    EXPECT_EQ(box->tagMode, 0);
    EXPECT_STREQ(box->rows[0], "");
    // Reading past the end of the queue closes the box.
    next();
    EXPECT_FALSE(box->active);
    EXPECT_EQ(box->lineIndex, 1);
    box->begin();
    EXPECT_FALSE(box->active) << "no line left";

    // Lines without a marker: the last one read past closes the box too.
    box->addLine(say(0, 3, 0, "a"));
    box->addLine(say(1, 4, 1, "b"));
    box->begin();
    frames(30);
    // A begin while the box is open is ignored.
    const int32_t index = box->lineIndex;
    box->begin();
    EXPECT_EQ(box->lineIndex, index);
    EXPECT_FALSE(box->animating);
    harness.hold(plat::DIK_Z, 90);
    frames(90);
    EXPECT_FALSE(box->active);
    EXPECT_EQ(box->lineIndex, 3);
    EXPECT_EQ(box->leftCur, nullptr);
    EXPECT_EQ(box->rightCur, nullptr);
    box->render(); // a closed box draws no freed portrait

    // Portrait ids outside -2 to 9 leave the side as it is.
    box->clearLines();
    box->addLine(say(0, 3, 0, "start"));
    for (int32_t bad : {-3, 10, 1000, -1000})
        box->addLine(say(bad, bad, 0, "bad ids"));
    open();
    Csprite* left = box->leftCur;
    for (int i = 0; i < 4; ++i) {
        next();
        EXPECT_EQ(box->leftCur, left);
        EXPECT_EQ(box->rightIn, nullptr);
    }
}

TEST_F(DialogBox, NpcSlotsOutsideZeroToNineAreRefusedAndAReloadFreesTheOldPicture) {
    CgxDX9* gx = harness.gx();
    const int32_t live = gx->liveTextures;
    for (int32_t bad : {-1, 10, 1000})
        box->loadNpc(bad);
    EXPECT_EQ(gx->liveTextures, live);
    const gxTexture first = box->npcTextures[3];
    ASSERT_NE(first, 0u);
    box->loadNpc(3);
    EXPECT_EQ(gx->liveTextures, live) << "the old picture was freed";
    EXPECT_NE(box->npcTextures[3], 0u);
    box->releaseNpcTextures();
    EXPECT_EQ(gx->liveTextures, live - 1);
    for (gxTexture t : box->npcTextures)
        EXPECT_EQ(t, 0u);
}

TEST_F(DialogBox, TheTextTextureIsClearedWhenMade) {
    tbxtest::ScopedDirtyTextures dirty;
    CdialogBox fresh;
    for (uint32_t texel : tbxtest::texelsOf(fresh.textTexture))
        ASSERT_EQ(texel, 0u);
}

// The box in the world's frame: opened by the timeline, it stands the world
// still (only the box runs, the play field is not redrawn) and is drawn over
// the screen; its close lets the world go on.
TEST_F(DialogBox, TheWorldStandsStillWhileTheBoxIsOpen) {
    box.reset();
    enterState(3);
    CgameWorld& world = CgameWorld::instance();
    ASSERT_NE(world.dialogBox, nullptr);
    world.dialogBox->addLine(say(0, -1, 0, "in the world"));
    world.dialogBox->addLine(marker());
    world.timeline.addCommand(3, cmdBeginDialog, "", 0, 0, 0, 0, 0, 0, 0, 0);
    // Entered at tick 1; tick 3 comes two frames later and opens the box.
    frames(2);
    EXPECT_EQ(world.play.tick, 3);
    ASSERT_TRUE(world.dialogBox->active);
    const int32_t frozen = world.play.frame;
    const auto* field = reinterpret_cast<const plat::GpuTexture*>(world.playFieldTexture);
    harness.hold(plat::DIK_Z, 120);
    for (int f = 0; f < 59; ++f) {
        frame();
        ASSERT_EQ(world.play.frame, frozen);
        ASSERT_TRUE(world.dialogBox->active);
        // Only the screen is drawn: nothing goes into the play field.
        for (const auto& d : plat::gpuRecord(*harness.gpu()).draws())
            ASSERT_FALSE(d.target && d.target->texture() == field);
    }
    EXPECT_EQ(countQuadsAt(harness.quads(), 200.0f, 460.0f, 400.0f, 120.0f), 0) << "closing: the box sinks";
    frame();
    EXPECT_FALSE(world.dialogBox->active);
    frame();
    EXPECT_EQ(world.play.frame, frozen + 1);
}
