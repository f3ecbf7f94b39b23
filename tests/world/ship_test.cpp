// The player ship in the running world: its keys per type, slow mode and
// diagonals, the edges, the entry move, the blink, hits, the stop, reset,
// pick-ups, and its pictures.
#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "engine/CgxDX9.h"
#include "engine/CtextureCache.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/ui/IstgUI.h"
#include "platform/input_keys.h"
#include "tests/support/scratch.h"
#include "tests/world/ship_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A heads-up display that keeps the events it is sent.
struct RecordingHud : IstgUI {
    struct event {
        int32_t code;
        uintptr_t a;
        int32_t b;
    };
    // Static because the world creates the display itself and the tests hold no pointer to it. The
    // list outlives each display, so SetUp empties it.
    static std::vector<event> events;
    bool draw() override { return true; }
    bool update() override { return true; }
    int32_t onEvent(int32_t code, uintptr_t a, int32_t b, int32_t) override {
        events.push_back(event{code, a, b});
        return 1;
    }
};
std::vector<RecordingHud::event> RecordingHud::events;
IstgUI* makeRecordingHud() { return new RecordingHud(); }

class Ship : public tbxtest::ShipTest {
protected:
    void SetUp() override {
        ShipTest::SetUp();
        RecordingHud::events.clear();
        // Has to be set before enterAs, since the events a new ship sends while the state is
        // entered are among those tested.
        world->hudFactory = &makeRecordingHud;
    }
    // Holds the keys for one frame.
    void holdFor(std::initializer_list<uint8_t> keys, uint32_t frames = 1) {
        for (uint8_t k : keys)
            harness.hold(k, frames);
    }
    // The quads of this frame drawn with the ship's picture.
    std::vector<gxQuad> shipQuads() const {
        // The markers are cut from the ship's own picture, so they are counted too: one quad is
        // the ship alone, two are the ship and a marker, in drawing order.
        std::vector<gxQuad> out;
        for (const gxQuad& q : harness.quads())
            if (q.texture == ship()->shipTexture)
                out.push_back(q);
        return out;
    }
    int commandsOf(int32_t code) const {
        int n = 0;
        for (const worldCommand& c : world->commands)
            n += c.code == code;
        return n;
    }
    size_t effectsOf(int32_t drawId) const {
        size_t n = 0;
        world->effects.forEach([&](CeffectObject* e) {
            // An effect without a draw instance has no id to compare and is not counted.
            if (e->drawInstance ? e->drawInstance->getId() == drawId : false)
                ++n;
        });
        return n;
    }
    // Searches everything recorded since the last clear, so an old event also matches. Clear the
    // list first when only a new one should count.
    static bool hudGot(int32_t code, uintptr_t a, int32_t b = 0) {
        for (const auto& e : RecordingHud::events)
            if (e.code == code && e.a == a && e.b == b)
                return true;
        return false;
    }
    // Draw definitions for the effect ids, so effects can be told apart.
    void effectDraws() {
        picture("fx.png", 16, 16);
        spriteDraw("fx.ini", "fx.png", 8, 8);
        // The ids share one picture, and effectsOf separates them by id alone.
        for (int32_t id : {12, 14, 20, 23})
            world->createDraw(id, "fx.ini");
    }
};

TEST_F(Ship, EachTypeMovesByItsKeysWithSlowModeAndDiagonalsAtSevenTenths) {
    using namespace plat;
    // Full step per frame for types 0, 1 and 2. Slow mode replaces each of them with a step of 1.
    const float speeds[] = {2.75f, 2.5f, 3.0f};
    struct keyCase {
        std::vector<uint8_t> keys;
        bool slow;
        int dx, dy;    // the direction on each axis
        bool diagonal; // each axis moves 0.7 of a step
    };
    const keyCase cases[] = {
        {{DIK_LEFT}, false, -1, 0, false},
        {{DIK_RIGHT}, false, 1, 0, false},
        {{DIK_UP}, false, 0, -1, false},
        {{DIK_DOWN}, false, 0, 1, false},
        {{DIK_LEFT, DIK_UP}, false, -1, -1, true},
        {{DIK_RIGHT, DIK_DOWN}, false, 1, 1, true},
        {{DIK_LEFT, DIK_RIGHT}, false, -1, 0, false}, // left wins
        {{DIK_UP, DIK_DOWN}, false, 0, 0, false},     // up, then down again
        {{DIK_LEFT, DIK_RIGHT, DIK_DOWN}, false, -1, 1, true},
        {{DIK_LEFT}, true, -1, 0, false},
        {{DIK_RIGHT, DIK_UP}, true, 1, -1, true},
    };
    enterAs(0);
    for (int32_t type = 0; type < 3; ++type) {
        delete world->ship;
        // The state is entered once, and each type's ship then replaces the last one in the same
        // world.
        world->ship = world->createShip(type);
        ASSERT_NE(ship(), nullptr);
        // With no move behaviour the keys steer the ship at once.
        ship()->setMoveBehavior(nullptr);
        for (const keyCase& c : cases) {
            // Slow mode follows the key by one frame, so a case after a slow one needs this frame
            // to get back to full speed.
            frame(); // no keys: slow mode off
            if (c.slow) {
                // Two frames of the key: the first switches slow mode on, the second keeps it on
                // during the measured move.
                harness.hold(DIK_LSHIFT, 2); // slow from the frame after the key
                frame();
            }
            ship()->x = 200.0;
            ship()->y = 300.0;
            for (uint8_t k : c.keys)
                harness.hold(k, 1);
            frame();
            const float step = c.slow ? 1.0f : speeds[type];
            // Type 0 on a diagonal moves 2.75 * 0.7, about 1.925, on each axis. Multiplying in
            // float and widening afterwards keeps the rounding that the exact comparison of x
            // expects.
            const float moved = c.diagonal ? step * 0.7f : step; // a float product
            EXPECT_DOUBLE_EQ(ship()->x, 200.0 + c.dx * static_cast<double>(moved))
                << "type " << type << " case " << (&c - cases);
            // Up and down together are two opposite steps that should cancel, so y is allowed a
            // tiny rounding error where x is not.
            EXPECT_NEAR(ship()->y, 300.0 + c.dy * static_cast<double>(moved), 1e-12)
                << "type " << type << " case " << (&c - cases);
        }
    }
}

TEST_F(Ship, TheEdgesAreTestedWhereTheShipStoodBeforeTheMove) {
    using namespace plat;
    enterAs(0);
    // The limits are 0 and 448 across, 0 and 600 down. Each case starts half a unit inside one and
    // takes a full step of 2.75 over it: 0.5 - 2.75 = -2.25, and 447.5 + 2.75 = 450.25.
    const struct {
        uint8_t key;
        double x, y;
        double ex, ey;
    } cases[] = {
        {DIK_LEFT, 0.5, 300.0, -2.25, 300.0},
        {DIK_RIGHT, 447.5, 300.0, 450.25, 300.0},
        {DIK_UP, 200.0, 0.5, 200.0, -2.25},
        {DIK_DOWN, 200.0, 599.5, 200.0, 602.25},
    };
    for (const auto& c : cases) {
        ship()->x = c.x;
        ship()->y = c.y;
        // The key stays down for all three frames, so it is the edge test that stops the second
        // and third step, not a released key.
        holdFor({c.key}, 3);
        frames(3); // the first frame passes the edge, the others stay
        EXPECT_DOUBLE_EQ(ship()->x, c.ex);
        EXPECT_DOUBLE_EQ(ship()->y, c.ey);
        // A frame with the key up keeps this case's key out of the next one.
        frame();
    }
}

TEST_F(Ship, TheSlowMarkerShowsAtOnceAndTheSlowStepComesTheFrameAfter) {
    using namespace plat;
    enterAs(0);
    ship()->x = 200.0;
    holdFor({DIK_LSHIFT, DIK_RIGHT}, 2);
    frame();
    // Still the full step of 2.75, although the marker is already drawn. The next frame adds the
    // slow step of 1.
    EXPECT_DOUBLE_EQ(ship()->x, 202.75);
    EXPECT_EQ(shipQuads().size(), 2u); // the ship and the slow marker
    frame();
    EXPECT_DOUBLE_EQ(ship()->x, 203.75);
    frame();
    // Both keys were held for two frames, so the marker is gone in the third.
    EXPECT_EQ(shipQuads().size(), 1u);
}

TEST_F(Ship, ItEntersAlongMoveZeroBlinkingAndTakesTheKeysOnceTheMoveStops) {
    // Declared before entering, so that move 0 is there for the ship to take as it is created.
    entryMove();
    enterAs(0);
    ASSERT_NE(ship()->moveBehavior, nullptr);
    EXPECT_FALSE(ship()->flight.moveStopped);
    const double startY = ship()->y;
    EXPECT_LT(startY, 620.0); // it has begun to rise in the first frame
    harness.hold(plat::DIK_LEFT, 20);
    frames(20);
    EXPECT_DOUBLE_EQ(ship()->x, 224.0); // no keys during the entry
    EXPECT_LT(ship()->y, startY);
    int n = 0;
    // The limit of 200 frames turns a move that never stops into a failed assertion instead of an
    // endless loop.
    while (!ship()->flight.moveStopped && n++ < 200)
        frame();
    ASSERT_TRUE(ship()->flight.moveStopped);
    EXPECT_NEAR(ship()->y, 500.0, 0.5);
    harness.hold(plat::DIK_LEFT, 1);
    frame();
    EXPECT_DOUBLE_EQ(ship()->x, 224.0 - 2.75);
}

TEST_F(Ship, WhileInvincibleItShowsFourFramesAndHidesFour) {
    enterAs(0);
    frame();
    ship()->setInvincible(120);
    std::vector<int> alphas;
    // Sixteen frames, with the count going from 120 to 104, cover two full cycles of four shown
    // and four hidden.
    for (int v = 120; v > 104; --v) {
        frame();
        // The top byte of the colour is its alpha: 255 is shown, 0 is hidden.
        alphas.push_back(static_cast<int>(ship()->shipSprite->colours[0] >> 24));
    }
    const std::vector<int> expected = {255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0};
    EXPECT_EQ(alphas, expected);
    // Two frames leave a count of 1 with the ship still hidden. The third reaches 0 and must show
    // it again, or it would stay unseen after the blink.
    ship()->setInvincible(3); // ends while hidden
    frames(2);
    EXPECT_EQ(ship()->shipSprite->colours[0] >> 24, 0u);
    frame();
    EXPECT_EQ(ship()->flight.invincible, 0);
    EXPECT_EQ(ship()->shipSprite->colours[0] >> 24, 255u);
}

TEST_F(Ship, AHitCostsALifeUnlessInvincibleAndTwoHitsInAFrameCostTwo) {
    effectDraws();
    enterAs(0);
    const struct {
        int32_t lives, invincible;
        int32_t livesAfter;
        int32_t command; // -1: none
    } cases[] = {
        {2, 0, 1, shipDestroyed},
        {1, 0, 0, gameOver},
        {2, 5, 2, -1},
    };
    for (const auto& c : cases) {
        world->commands.clear();
        // Without this, a lives event from an earlier row could satisfy the check for this one.
        RecordingHud::events.clear();
        ship()->lives = c.lives;
        ship()->flight.invincible = c.invincible;
        const int32_t score = world->play.score;
        const size_t sparks = effectsOf(20);
        // Called directly with no frame run afterwards, so the posted command is still in the
        // queue to be examined.
        ship()->hit(*world);
        EXPECT_EQ(ship()->lives, c.livesAfter);
        if (c.command < 0) {
            EXPECT_TRUE(world->commands.empty());
            EXPECT_EQ(world->play.score, score);
            EXPECT_EQ(effectsOf(20), sparks);
        } else {
            ASSERT_EQ(world->commands.size(), 1u);
            EXPECT_EQ(world->commands[0].code, c.command);
            EXPECT_EQ(world->commands[0].arg, 0u);
            EXPECT_EQ(world->play.score, score + 1);
            EXPECT_EQ(effectsOf(20), sparks + 1);
            EXPECT_TRUE(hudGot(hudLives, static_cast<uintptr_t>(c.livesAfter)));
        }
    }
    world->commands.clear();
    ship()->lives = 2;
    ship()->flight.invincible = 0;
    // A hit grants no invincibility by itself, so the second one also counts: lives go 2, 1, 0,
    // and the commands are queued in that order.
    ship()->hit(*world);
    ship()->hit(*world);
    EXPECT_EQ(ship()->lives, 0);
    ASSERT_EQ(world->commands.size(), 2u);
    EXPECT_EQ(world->commands[0].code, shipDestroyed);
    EXPECT_EQ(world->commands[1].code, gameOver);
    world->commands.clear();
}

TEST_F(Ship, TouchingAnEnemyStopsItForThirtyFramesWithTheStopMarker) {
    enterAs(0);
    // A new ship is invincible for 120 frames, and stop does nothing during that time.
    frames(121); // vulnerable
    ASSERT_EQ(ship()->flight.invincible, 0);
    ship()->x = 200.0;
    ship()->stop();
    EXPECT_EQ(ship()->stopped, 30);
    // Held for longer than the stop lasts, so the first frame in which the ship is free shows as a
    // change of x.
    harness.hold(plat::DIK_RIGHT, 40);
    int still = 0;
    while (ship()->x == 200.0 && still < 40) {
        frame();
        if (ship()->x == 200.0) {
            ++still;
            EXPECT_EQ(shipQuads().size(), 2u); // the ship and the stop marker
            // The held right key must not select the turning picture while the ship is stopped.
            EXPECT_EQ(ship()->state, 0);
        }
        // A second touch ten frames in must not restart the count, or contact with an enemy could
        // hold the ship for ever.
        if (still == 10) {
            const int32_t left = ship()->stopped;
            ship()->stop(); // again while stopped: the count goes on
            EXPECT_EQ(ship()->stopped, left);
        }
    }
    // The count starts at 30, but the ship already moves in the thirtieth frame, so 29 frames
    // stand still.
    EXPECT_EQ(still, 29);
    EXPECT_EQ(shipQuads().size(), 1u);
    // Not while invincible.
    ship()->setInvincible(10);
    ship()->stop();
    EXPECT_EQ(ship()->stopped, 0);
}

TEST_F(Ship, ResetPutsItBelowTheFieldWithTheEntryMoveAndTheBurstCleared) {
    tbxtest::writeFile("ship_entry.ini", tbxtest::readFile(tbxtest::sourcePath("content/move/ship_entry.ini")));
    enterAs(0);
    ship()->setMoveBehavior(nullptr);
    // From here on, each value is set away from what reset should leave, so a field it missed
    // would show.
    ship()->x = 30.0;
    ship()->y = 40.0;
    ship()->flight.invincible = 0;
    ship()->flight.burstRunning = true;
    ship()->flight.burstQueued = true;
    ship()->flight.weapon0Count = 2;
    ship()->state = 4;
    ship()->flight.slow = true;
    // The move must exist before reset, which attaches it to the ship. It was not declared on
    // entering.
    world->createMove(0, "ship_entry.ini");
    ship()->reset();
    EXPECT_DOUBLE_EQ(ship()->x, 224.0);
    EXPECT_DOUBLE_EQ(ship()->y, 620.0);
    EXPECT_EQ(ship()->flight.invincible, 120);
    EXPECT_FALSE(ship()->flight.burstRunning);
    EXPECT_FALSE(ship()->flight.burstQueued);
    EXPECT_EQ(ship()->flight.weapon0Count, 0);
    EXPECT_EQ(ship()->state, 0);
    EXPECT_FALSE(ship()->flight.slow);
    ASSERT_NE(ship()->moveBehavior, nullptr);
    EXPECT_FALSE(ship()->flight.moveStopped);
    EXPECT_EQ(ship()->moveBehavior->getId(), 0);
}

TEST_F(Ship, LivesAndBombsArePickedUpToFiveThenScore) {
    effectDraws();
    enterAs(0);
    ship()->x = 100.0;
    ship()->y = 200.0;
    ship()->lives = 4;
    world->play.score = 0;
    ship()->addLife(*world);
    EXPECT_EQ(ship()->lives, 5);
    EXPECT_EQ(world->play.lives, 5);
    EXPECT_TRUE(hudGot(hudLives, 5));
    ASSERT_EQ(effectsOf(14), 1u);
    // Visits every effect in the world, so it also requires that nothing but the pick-up effect is
    // present.
    world->effects.forEach([](CeffectObject* e) {
        EXPECT_DOUBLE_EQ(e->x, 100.0);
        // The effect appears 36 above the ship: 200 - 36 = 164.
        EXPECT_DOUBLE_EQ(e->y, 164.0);
        EXPECT_EQ(e->lifetime, 90);
    });
    ship()->addLife(*world);
    EXPECT_EQ(ship()->lives, 5);
    // At five lives the pick-up gives 5000 points instead.
    EXPECT_EQ(world->play.score, 5000);

    ship()->bombs = 4;
    ship()->addBomb(*world);
    EXPECT_EQ(ship()->bombs, 5);
    EXPECT_TRUE(hudGot(hudBombs, 5));
    // One from the first life and one from the first bomb; the life taken at five added none.
    EXPECT_EQ(effectsOf(14), 2u);
    ship()->addBomb(*world);
    EXPECT_EQ(ship()->bombs, 5);
    // 5000 from the spare life and 5000 from the spare bomb.
    EXPECT_EQ(world->play.score, 10000);
}

TEST_F(Ship, ANewShipTellsTheDisplayItsLivesBombsWeaponAndLevels) {
    enterAs(1);
    EXPECT_TRUE(hudGot(hudLives, 4));
    EXPECT_TRUE(hudGot(hudBombs, 3));
    EXPECT_TRUE(hudGot(hudWeapon, 0));
    // Each of the three weapons is reported by its own event, with its index in a and level 0 in
    // b.
    for (uintptr_t w = 0; w < 3; ++w)
        EXPECT_TRUE(hudGot(hudPowerLevel, w, 0));
    EXPECT_EQ(ship()->lives, 4);
    EXPECT_EQ(ship()->bombs, 3);
    EXPECT_FLOAT_EQ(ship()->shipSpeed, 2.5f);
    EXPECT_EQ(ship()->damageTable[0][3], 34);
}

TEST_F(Ship, ItsPictureIsItsOwnWithFiveClipsTwoMarkersAndTheFireParticles) {
    using namespace plat;
    enterAs(0);
    ASSERT_NE(ship()->shipTexture, 0u);
    // A picture loaded through the cache would be listed here by name. The ship has to own its
    // texture, because it frees it when deleted.
    for (const namedTexture& t : CtextureCache::instance()->namedTextures)
        EXPECT_NE(t.name, "0vanship.png") << "the ship's picture went through the cache";
    ship()->setMoveBehavior(nullptr);
    ship()->x = 200.0;
    ship()->y = 300.0;
    frame();
    // The texture is 128 by 128 (the picture's 96 rows padded); the frame
    // drawn shows where each clip starts, at twice its size.
    const struct {
        std::vector<uint8_t> keys;
        float u, v;     // top-left of the ship's frame
        size_t markers; // quads besides the ship's
    } cases[] = {
        {{}, 0.0f, 0.0f, 0},
        {{DIK_RIGHT}, 0.0f, 0.25f, 0},
        {{DIK_LEFT}, 0.0f, 0.5f, 0},
        {{DIK_LSHIFT}, 0.0f, 0.0f, 1},
    };
    for (const auto& c : cases) {
        for (uint8_t k : c.keys)
            harness.hold(k, 1);
        // One frame is enough to switch the clip and draw its first picture. Rows 0, 32 and 64 of
        // the 128 give v as 0, 0.25 and 0.5.
        frame();
        const auto quads = shipQuads();
        ASSERT_EQ(quads.size(), 1 + c.markers);
        EXPECT_FLOAT_EQ(quads[0].v[0].u, c.u);
        EXPECT_FLOAT_EQ(quads[0].v[0].v, c.v);
        // A source frame 32 texels wide is drawn 64 wide.
        EXPECT_FLOAT_EQ(quads[0].v[2].x - quads[0].v[0].x, 64.0f);
        if (c.markers) {
            EXPECT_FLOAT_EQ(quads[1].v[0].u, 0.5f); // the slow marker at (64, 64)
            EXPECT_FLOAT_EQ(quads[1].v[0].v, 0.5f);
        }
        // The keys are up again here, so each case starts from the level picture.
        frame();
    }
    EXPECT_EQ(ship()->stopMarker->srcX, 96);
    EXPECT_EQ(ship()->stopMarker->srcY, 64);

    // The particles draw with the particle picture's rectangle from the
    // cache, added to what lies behind; a press of the shot key starts them.
    const Csprite* p = ship()->particleSprite;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture, CtextureCache::instance()->getTexture("particles.png"));
    EXPECT_EQ(p->srcX, 0);
    EXPECT_EQ(p->srcY, 96);
    EXPECT_EQ(p->quad.blend, 0);
    EXPECT_FLOAT_EQ(p->z, 0.5f);
    ASSERT_NE(ship()->fireParticles, nullptr);
    // The particle system points at the ship's sprite itself, not at a copy, so the sprite has to
    // live as long as the system is used.
    EXPECT_EQ(ship()->fireParticles->info.sprite, p);
    harness.press(DIK_Z);
    frame();
    // An age of -2 marks the system as not running: the press starts it, and it is back at -2 in
    // the frame after.
    EXPECT_NE(ship()->fireParticles->age, -2.0f);
    frame();
    EXPECT_EQ(ship()->fireParticles->age, -2.0f);

    // The ship frees its own texture.
    const int32_t live = gx->liveTextures;
    delete world->ship;
    world->ship = nullptr;
    // Exactly one texture goes. The particle picture belongs to the cache and must survive the
    // ship.
    EXPECT_EQ(gx->liveTextures, live - 1);
}

} // namespace

TEST_F(Ship, EveryScoreTheShipAddsStopsAtTheLargestScore) {
    effectDraws();
    enterAs(0);
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing and get
        // the world and the ship as arguments.
        void (*give)(CgameWorld&, CvanshipObject*);
    };
    const Case cases[] = {
        {"a hit", [](CgameWorld& w, CvanshipObject* s) { s->flight.invincible = 0; s->lives = 3; s->hit(w); }},
        {"a life at five lives", [](CgameWorld& w, CvanshipObject* s) { s->lives = 5; s->addLife(w); }},
        {"a bomb at five bombs", [](CgameWorld& w, CvanshipObject* s) { s->bombs = 5; s->addBomb(w); }},
        {"power at four hundred points", [](CgameWorld& w, CvanshipObject* s) {
             // Puts the current weapon at 400 points beforehand, so that the added power is turned
             // into score.
             s->powerPoints[s->weapon] = 400;
             s->addPower(w, 100);
         }},
    };
    for (const Case& c : cases) {
        // Leaves room for a single point. A hit's one point lands exactly on the largest score,
        // while the 5000 of a spare life or bomb would overflow a signed 32-bit value if simply
        // added.
        world->play.score = INT32_MAX - 1;
        c.give(*world, ship());
        EXPECT_EQ(world->play.score, INT32_MAX) << c.what;
    }
    world->commands.clear();
}
