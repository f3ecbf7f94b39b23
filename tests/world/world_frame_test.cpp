// The world's frame, run for real in the gaming state on the recording
// graphics back end: the tick replay, the order of drawing, held frames,
// a second game, the boss bar and the screen shake.
#include "engine/Csprite.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgUI.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A heads-up display that holds the play while told to.
struct HoldingHud : IstgUI {
    // The world builds the display itself through hudFactory, so a test has no instance to talk to
    // and steers it through statics.
    static bool hold;
    static int updates;
    bool draw() override { return true; }
    bool update() override {
        ++updates;
        // False holds the play: the stage's frame and tick counts stand still, while posted
        // commands still run.
        return !hold;
    }
    int32_t onEvent(int32_t, uintptr_t, int32_t, int32_t) override { return 1; }
};
bool HoldingHud::hold = false;
int HoldingHud::updates = 0;
IstgUI* makeHoldingHud() { return new HoldingHud(); }

// One quad as drawn, with the texture it used and whether it went into the
// play field's target.
struct DrawnQuad {
    gxQuad quad;
    bool intoPlayField = false;
};

class WorldFrame : public tbxtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Statics outlive a test, so a hold left on by one test would freeze the stage of the
        // next.
        HoldingHud::hold = false;
        HoldingHud::updates = 0;
    }
    // Rebuilds the quads, in drawing order, from what the recorder holds; tests clear the record
    // just before the frame they look at, or quads of earlier frames would be mixed in.
    std::vector<DrawnQuad> drawn() const {
        std::vector<DrawnQuad> out;
        const auto* field = reinterpret_cast<const plat::GpuTexture*>(world->playFieldTexture);
        for (const auto& d : record().draws()) {
            const auto* v = reinterpret_cast<const gxVertex*>(record().recordedVertices(d));
            // A quad is two triangles with four vertices of its own, so a draw of 6 primitives
            // gives 3 quads, starting at vertices 0, 4 and 8. A draw without recorded vertices
            // gives none.
            for (uint32_t q = 0; v && q < d.primitives / 2; ++q) {
                DrawnQuad dq;
                std::memcpy(dq.quad.v, v + 4 * q, sizeof dq.quad.v);
                dq.quad.texture = reinterpret_cast<gxTexture>(d.texture);
                // A draw with no target counts as outside the play field.
                dq.intoPlayField = d.target && d.target->texture() == field;
                out.push_back(dq);
            }
        }
        return out;
    }
    // The quad that shows the play field on the screen, or none.
    const DrawnQuad* fieldOnScreen(const std::vector<DrawnQuad>& quads) const {
        // The result points into the caller's vector, so that vector must outlive it; passing
        // drawn() directly would leave the pointer dangling.
        for (const DrawnQuad& q : quads)
            if (!q.intoPlayField && q.quad.texture == world->playFieldTexture)
                return &q;
        return nullptr;
    }
    void addEnemyAt(int32_t tick, int32_t enemyId) {
        world->timeline.addCommand(tick, cmdCreateEnemy, "", enemyId, -1, 0, -1, 100, 100, 10, 0);
    }
};

} // namespace

TEST_F(WorldFrame, TickOneRunsInTheFirstFrameOfAStageAndTickZeroNever) {
    // The commands go in before the state is entered, because the entering frame already replays
    // tick 1.
    addEnemyAt(0, 100);
    addEnemyAt(1, 101);
    addEnemyAt(2, 102);
    addEnemyAt(-3, 103);
    enterGaming(); // the stage loads and its first frame runs
    EXPECT_EQ(world->play.frame, 1);
    EXPECT_EQ(world->play.tick, 1);
    EXPECT_NE(world->findEnemy(101), nullptr);
    EXPECT_EQ(world->findEnemy(102), nullptr);
    frame();
    EXPECT_NE(world->findEnemy(102), nullptr);
    // Seven frames have now run, so a late replay of tick 0 or -3 would have shown itself.
    frames(5);
    EXPECT_EQ(world->findEnemy(100), nullptr);
    EXPECT_EQ(world->findEnemy(103), nullptr);
}

TEST_F(WorldFrame, ThePlayFieldIsDrawnIntoItsTargetThenShownAt176PlusTheShake) {
    enterGaming();
    // The fade is complete 50 frames after the entering one; fewer frames here would fail the
    // check for full alpha below.
    frames(60); // the intro has faded the field in
    record().clear();
    world->postCommand(shakeScreen, 0);
    frame();
    const std::vector<DrawnQuad> quads = drawn();
    const DrawnQuad* shown = fieldOnScreen(quads);
    ASSERT_NE(shown, nullptr);
    // Vertex 0 is the top left corner and vertex 2 the bottom right: with a shake of 3 the field
    // would span x 179 to 627.
    const float x = 176.0f + static_cast<float>(world->play.shakeX);
    // With a shake of 0 the position checks would pass even if the shake were ignored.
    EXPECT_NE(world->play.shakeX, 0);
    EXPECT_EQ(shown->quad.v[0].x, x);
    EXPECT_EQ(shown->quad.v[0].y, 0.0f);
    EXPECT_EQ(shown->quad.v[2].x, x + 448.0f);
    EXPECT_EQ(shown->quad.v[2].y, 600.0f);
    EXPECT_EQ(shown->quad.v[0].colour >> 24, 255u);
    // The play field's own drawing all comes before it is shown.
    bool screenSeen = false;
    for (const DrawnQuad& q : quads) {
        if (!q.intoPlayField)
            screenSeen = true;
        else
            EXPECT_FALSE(screenSeen) << "a quad went into the play field after the screen was drawn";
    }
}

TEST_F(WorldFrame, TheIntroFadesThePlayFieldInByFivesThenShowsItWhole) {
    enterGaming();
    std::vector<uint32_t> alphas;
    alphas.push_back(world->playFieldSprite->quad.v[0].colour >> 24);
    // The entering frame filled index 0 and each pass adds one more, so index n holds step n of
    // the fade: step 49 gives 49 * 5 = 245.
    for (int i = 0; i < 51; ++i) {
        frame();
        alphas.push_back(world->playFieldSprite->quad.v[0].colour >> 24);
    }
    EXPECT_EQ(alphas[0], 0u);   // step 0, in the frame the state is entered
    EXPECT_EQ(alphas[1], 5u);   // step 1
    EXPECT_EQ(alphas[49], 245u); // step 49
    // Steps of five alone would give 250 here; the end of the intro goes straight to full alpha.
    EXPECT_EQ(alphas[50], 255u); // the intro's end
}

TEST_F(WorldFrame, AHeldFrameRunsItsCommandsButNothingElseAndShowsTheLastImage) {
    // Must be set before the state is entered, since the display is made on entry.
    world->hudFactory = &makeHoldingHud;
    enterGaming();
    // An ordinary frame first, so that the target holds an image for the held frame to show.
    frame();
    const int32_t frameBefore = world->play.frame, tickBefore = world->play.tick;
    HoldingHud::hold = true;
    world->postCommand(shakeScreen, 0);
    record().clear();
    frame();
    // 54 is the length of a whole shake, as the held frame has taken no step of it.
    EXPECT_EQ(world->play.shakeCount, 54); // the command ran
    EXPECT_EQ(world->play.frame, frameBefore);
    EXPECT_EQ(world->play.tick, tickBefore);
    EXPECT_EQ(world->play.shakeX, 0); // the shake does not run in a held frame
    const std::vector<DrawnQuad> quads = drawn();
    for (const DrawnQuad& q : quads)
        EXPECT_FALSE(q.intoPlayField);
    EXPECT_NE(fieldOnScreen(quads), nullptr);

    HoldingHud::hold = false;
    record().clear();
    frame();
    EXPECT_EQ(world->play.frame, frameBefore + 1);
    // The shake asked for during the hold is not lost: it starts with the first frame that runs.
    EXPECT_NE(world->play.shakeX, 0);
}

TEST_F(WorldFrame, AStageReloadedByARetryStaysHeldUntilTheNextFrame) {
    world->hudFactory = &makeHoldingHud;
    enterGaming();
    frames(3);
    HoldingHud::hold = true;
    world->postCommand(retryFade, 50);
    record().clear();
    frame();
    // The count stood at 4 before this frame, one for the entry and three more, so 0 can only come
    // from the reload.
    EXPECT_EQ(world->play.frame, 0); // reloaded, and not run in the frame of the reload
    for (const DrawnQuad& q : drawn())
        EXPECT_FALSE(q.intoPlayField);
    HoldingHud::hold = false;
    frame();
    EXPECT_EQ(world->play.frame, 1);
    EXPECT_EQ(world->play.tick, 1);
}

TEST_F(WorldFrame, ASecondGameStartsLikeTheFirst) {
    enterGaming();
    frames(10);
    // Values unlike those of a new game, so that the checks after the second entry prove a reset.
    world->play.score = 1234;
    world->play.lives = 1;
    world->play.continues = 0;
    app->requestState(0, 1); // to another state: the gaming state is left
    frame();
    EXPECT_EQ(world->hud, nullptr);
    EXPECT_EQ(world->ship, nullptr);
    EXPECT_EQ(world->playFieldSprite, nullptr);
    // Chosen between the games: entering resets score, lives and continues but must keep the ship
    // type.
    world->play.shipType = 2;
    enterGaming();
    EXPECT_EQ(world->play.score, 0);
    EXPECT_EQ(world->play.lives, 4);
    EXPECT_EQ(world->play.continues, 3);
    EXPECT_EQ(world->play.shipType, 2);
    EXPECT_NE(world->hud, nullptr);
    EXPECT_NE(world->ship, nullptr);
    // Entering again must not pile up factories; adding them a second time would give 6 and 14.
    EXPECT_EQ(world->moveFactories.size(), 3u);
    EXPECT_EQ(world->itemFactories.size(), 7u);
    frames(10);
    // The capture has to exist before the shutdown, which is when the texture count is logged.
    tbxtest::LogCapture log;
    app->shutdown();
    EXPECT_TRUE(log.contains("info::GX::DX9::texture left is 0,no leak"));
}

TEST_F(WorldFrame, TheBossBarFollowsTheBossHitPointsInWholeTexels) {
    enterGaming();
    struct Case {
        int32_t hp, maxHp, width;
    };
    // The full bar is 420 texels and the width is 420 * hp / maxHp: 1 of 3 gives 140. Hit points
    // below zero give 0, those above the maximum give 420, and a maximum of zero or less gives an
    // empty bar.
    const Case cases[] = {{100, 100, 420}, {50, 100, 210}, {1, 3, 140}, {-5, 100, 0}, {150, 100, 420}, {5, 0, 0},
                          {5, -3, 0}};
    world->createEnemy(7, -1, 0, -1, 100, 100, 100);
    // The boss is looked up by its id, so the enemy has to be created first.
    world->setEnemyAssHp(7);
    CenemyObject* boss = world->findEnemy(7);
    ASSERT_EQ(world->boss, boss);
    for (const Case& c : cases) {
        boss->hp = c.hp;
        boss->maxHp = c.maxHp;
        frame();
        EXPECT_EQ(world->bossBarFill->srcW, c.width) << c.hp << "/" << c.maxHp;
    }
}

TEST_F(WorldFrame, AShakeRunsThroughItsTableAndRestartsWhenStartedAgain) {
    world->hudFactory = &makeHoldingHud;
    enterGaming();
    world->postCommand(shakeScreen, 0);
    std::vector<int32_t> offsets;
    // The 65 frames are 10 of the first shake, all 54 of the second and one after its end. The
    // restart is posted after frame 9, so it takes effect in frame 10.
    for (int i = 0; i < 65; ++i) {
        frame();
        offsets.push_back(world->play.shakeX);
        if (i == 9)
            world->postCommand(shakeScreen, 0); // restarts from the first entry next frame
    }
    // An offset may lie up to one away from its table entry, hence the tolerance.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(offsets[static_cast<size_t>(i)], CgameWorld::shakeTable[i], 1) << i;
    for (int i = 0; i < 54; ++i)
        EXPECT_NEAR(offsets[static_cast<size_t>(10 + i)], CgameWorld::shakeTable[i], 1) << i;
    EXPECT_EQ(offsets[64], 0); // the frame after the last entry
}

TEST_F(WorldFrame, AfterTheWayBackToTheTitleTheWorldDrawsNothing) {
    enterGaming();
    frames(2);
    world->postCommand(toTitle, 0);
    // Clearing after the post loses nothing, because the command waits for the next frame.
    record().clear();
    frame();
    EXPECT_TRUE(world->play.stopped);
    // The world only asks for the change of state; the request is still waiting when the frame
    // ends.
    EXPECT_EQ(app->requests.size(), 1u);
    EXPECT_TRUE(record().calls().empty()); // not even a scene
}

TEST_F(WorldFrame, ObjectsAreDrawnListByListThenTheAttachedBullets) {
    enterGaming();
    const char* const names[] = {"enemy", "effect", "item", "shot", "bullet", "attached"};
    // Paired with names by index and listed in the expected drawing order, which the comparison at
    // the end relies on.
    const int32_t ids[] = {301, 302, 80, 304, 305, 306};
    for (int i = 0; i < 6; ++i) {
        // Pictures of different sizes, so each draw has a texture of its own.
        picture(std::string(names[i]) + ".png", 16 << i, 16);
        spriteDraw(std::string(names[i]) + ".ini", std::string(names[i]) + ".png", 8, 8);
        world->createDraw(ids[i], (std::string(names[i]) + ".ini").c_str());
    }
    world->createEnemy(1, 301, 0, -1, 60, 60, 10);
    CenemyObject* enemy = world->findEnemy(1);
    ASSERT_NE(enemy, nullptr);
    CshotObject* attached = new CshotObject(60.0, 100.0, 0.0, 0.0, world->findDrawDefinition(306), 0, 1);
    attached->setOwnerEnemy(enemy);
    // Held by the enemy and not by the world's bullet list, which is why it is drawn in a later
    // pass than the bullet below.
    enemy->addBullet(attached);
    world->addEffect(new CeffectObject(200.0, 60.0, -1, 302, 0));
    // No draw id is passed: the item takes draw 80 by itself, so that id in the list above is not
    // free to change.
    world->addItem(new CitemObject(300, 60, 0, 1));
    world->addShot(new CshotObject(60.0, 300.0, 0.0, 0.0, world->findDrawDefinition(304), 0, 1));
    world->addEnemyBullet(new CshotObject(200.0, 300.0, 0.0, 0.0, world->findDrawDefinition(305), 0, 1));

    record().clear();
    frame();
    std::vector<gxTexture> order;
    // Neighbouring quads with the same texture count as one entry, so an object may use several
    // quads. A texture that comes back later adds a new entry and fails the comparison.
    for (const DrawnQuad& q : drawn())
        if (q.intoPlayField && (order.empty() || order.back() != q.quad.texture))
            order.push_back(q.quad.texture);
    std::vector<gxTexture> expected;
    for (int32_t id : ids)
        expected.push_back(world->findDrawDefinition(id)->getTexture());
    ASSERT_NE(world->ship, nullptr);
    expected.push_back(world->ship->shipTexture); // the ship comes last
    EXPECT_EQ(order, expected);
}

TEST_F(WorldFrame, TheBossBarShowsTheHitPointsAsTheyStoodBeforeTheFramesHits) {
    enterGaming();
    picture("boss.png", 32, 32);
    spriteDraw("boss.ini", "boss.png", 32, 32);
    picture("shot.png", 8, 8);
    spriteDraw("shot.ini", "shot.png", 4, 4);
    world->createDraw(60, "boss.ini");
    world->createDraw(61, "shot.ini");
    world->createEnemy(9, 60, 0, -1, 200, 100, 100);
    world->setEnemyAssHp(9);
    // Sets the bar to full, 100 of 100, before any hit.
    frame();
    ASSERT_EQ(world->bossBarFill->srcW, 420);
    // A shot on the boss: the hit comes in this frame's passes, after the bar.
    world->addShot(new CshotObject(200.0, 100.0, 0.0, 0.0, world->findDrawDefinition(61), 0, 25));
    frame();
    EXPECT_EQ(world->findEnemy(9)->hp, 75);
    // The hit took 25 of 100, but this frame's bar was worked out before it.
    EXPECT_EQ(world->bossBarFill->srcW, 420);
    frame();
    // One frame later the bar catches up: 420 * 75 / 100 = 315.
    EXPECT_EQ(world->bossBarFill->srcW, 315);
}
