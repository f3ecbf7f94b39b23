// A long run of play at full speed on the harness: enemies come in on the
// game's own moves, pause, fire (patterns, repeats and aimed straight
// bullets) and leave or die with their drops; a ship flown by seeded random
// keys shoots, bombs now and then, collects, dies, respawns, continues and,
// out of continues, retries the stage. Every frame the pooled objects in use
// are exactly those the world can reach; at the end the world is left and
// the pools are back at their start. The frame time is printed a block at a
// time (no time is asserted).
//
// TBX_SOAK_FRAMES sets the length (default 20000 frames, 5.5 minutes of play).
#include "game/world/effects/CeffectObject.h"
#include "game/world/resources/keyMap.h"
#include "game/world/objects/objectPools.h"
#include "platform/input_keys.h"
#include "platform/profile.h"
#include "tests/support/world_reach.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace tbxtest;

namespace {

constexpr double kPi = 3.141592653589793;

// The ship as the player flies it: the direction keys move it, the shot key
// fires two straight shots every fourth frame, the bomb key hits every enemy
// and turns the free bullets into items; a hit is the ship's own rule (as
// the recording ship has it).
class SoakShip : public RecordingShip {
public:
    SoakShip() { flight.invincible = 120; }
    void update() override {
        if (flight.invincible > 0)
            --flight.invincible;
        const double pace = 3.0;
        if (isKeyDown(actLeft) && x >= 0.0)
            x -= pace;
        if (isKeyDown(actRight) && x <= 448.0)
            x += pace;
        if (isKeyDown(actUp) && y >= 0.0)
            y -= pace;
        if (isKeyDown(actDown) && y <= 600.0)
            y += pace;
        CgameWorld& w = CgameWorld::instance();
        if (isKeyDown(actShot) && w.play.frame % 4 == 0)
            for (double dx : {-6.0, 6.0})
                if (CshotObject* s = new CshotObject(x + dx, y - 10.0, 0.0, 9.0, w.findDrawDefinition(shotDraw), 0, 10))
                    w.addShot(s);
        if (isKeyPressed(actBomb) && bombs > 0) {
            --bombs;
            flight.invincible = 120;
            w.damageAllEnemies(555);
            w.bulletsToItems();
        }
    }
    void addBomb(CgameWorld&) override { bombs = std::min(bombs + 1, 5); }
};

// An enemy the driver is steering through its moves.
struct Flight {
    int32_t id;
    int lane; // 0 to 2; 3 a swoop
    int age;
};

class Soak : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        for (const char* m : {"wave_enter_left.ini", "wave_enter_centre.ini", "wave_enter_right.ini", "wave_pause.ini",
                              "wave_leave_left.ini", "wave_leave_up.ini", "wave_leave_right.ini",
                              "wave_swoop_left.ini", "wave_swoop_right.ini"})
            writeFile(std::string("move/") + m, readFile(sourcePath(std::string("content/move/") + m)));
        plat::profileCacheClear();
        declare();
    }

    // What a stage script declares: draws, the pattern, the moves.
    void declare() {
        if (world->findDrawDefinition(enemyDraw))
            return;
        {
            world->createDraw(enemyDraw, "enemy.ini");
            world->createDraw(bulletDraw, "bullet.ini");
            world->createDraw(shotDraw, "bullet.ini");
            world->createDraw(21, "bullet.ini");
            world->createDraw(20, "bullet.ini");
            for (int32_t kind = 0; kind < 7; ++kind)
                world->createDraw(80 + kind, "item.ini");
            world->createBp(waitPattern, "wait.xml");
        }
        {
            const char* moves[] = {"wave_enter_left.ini", "wave_enter_centre.ini", "wave_enter_right.ini",
                                   "wave_pause.ini",      "wave_leave_left.ini",   "wave_leave_up.ini",
                                   "wave_leave_right.ini", "wave_swoop_left.ini",  "wave_swoop_right.ini"};
            for (int32_t i = 0; i < 9; ++i)
                world->createMove(10 + i, (std::string("move/") + moves[i]).c_str());
        }
    }

    void steer(std::vector<Flight>& flights, std::mt19937& rng) {
        for (Flight& f : flights) {
            ++f.age;
            CenemyObject* e = world->findEnemy(f.id);
            if (!e)
                continue;
            if (f.lane < 3) {
                if (f.age == 65) {
                    world->changeEnemyMove(f.id, 13); // pause
                    world->enemyFire(f.id, waitPattern, 1.0f, bulletDraw, 0, 16, 4, 10);
                }
                if (f.age == 185)
                    world->changeEnemyMove(f.id, 14 + f.lane); // leave
            }
            // Aimed straight bullets while it is on the field.
            if (f.age % 25 == 20 && world->ship && e->y > 0.0) {
                const double dir = kPi - std::atan2(world->ship->x - e->x, world->ship->y - e->y);
                if (CshotObject* b = new CshotObject(e->x, e->y, dir, 2.5 + (rng() % 3),
                                                     world->findDrawDefinition(bulletDraw), 0, 1))
                    world->addEnemyBullet(b);
            }
        }
        flights.erase(std::remove_if(flights.begin(), flights.end(),
                                     [this](const Flight& f) { return !world->findEnemy(f.id) && f.age > 2; }),
                      flights.end());
    }
};

int soakFrames() {
    if (const char* v = std::getenv("TBX_SOAK_FRAMES"))
        if (const int n = std::atoi(v); n > 0)
            return n;
    return 20000;
}

} // namespace

TEST_F(Soak, PlaysOnWithoutLeavingAnythingBehind) {
    const int total = soakFrames();
    std::mt19937 rng(20240611u);
    delete world->ship;
    world->ship = new SoakShip();
    world->ship->x = 224.0;
    world->ship->y = 520.0;

    std::vector<Flight> flights;
    int32_t nextId = 1000;
    int moveFor = 0;
    uint8_t dirs[2] = {0, 0};
    int menuSeen = 0, menuWait = -1, retryStep = -1;
    int losses = 0, gameOvers = 0, continuesUsed = 0, retries = 0, kills = 0;
    int32_t lastCombo = 0;
    std::vector<double> blockMs;
    using clk = std::chrono::steady_clock;

    for (int f = 0; f < total; ++f) {
        // The player's keys.
        if (--moveFor <= 0) {
            const uint8_t h[] = {0, plat::DIK_LEFT, plat::DIK_RIGHT};
            const uint8_t v[] = {0, plat::DIK_UP, plat::DIK_DOWN};
            for (uint8_t k : {plat::DIK_LEFT, plat::DIK_RIGHT, plat::DIK_UP, plat::DIK_DOWN})
                harness.input.setKey(k, false);
            dirs[0] = h[rng() % 3];
            dirs[1] = v[rng() % 3];
            for (uint8_t k : dirs)
                if (k)
                    harness.input.setKey(k, true);
            moveFor = 8 + static_cast<int>(rng() % 25);
        }
        harness.input.setKey(plat::DIK_Z, rng() % 10 < 8);
        harness.input.setKey(plat::DIK_X, rng() % 700 == 0);

        // The stage: enemies in lanes and swoops.
        if (f % 40 == 0 && !world->play.held) {
            const int lane = static_cast<int>(rng() % 5);
            const int32_t id = nextId++;
            if (lane < 3)
                world->createEnemy(id, enemyDraw, 0, 10 + lane, 96 + 128 * lane, -40, 30);
            else
                world->createEnemy(id, enemyDraw, 0, lane == 3 ? 17 : 18, lane == 3 ? -60 : 508, 40, 30);
            world->setEnemyDieEvent(id, dieEffect, 20, 0);
            world->setEnemyDieEvent(id, dieDropItems, static_cast<int32_t>(rng() % 7), 1 + static_cast<int32_t>(rng() % 3));
            if (lane >= 3)
                world->enemyFire(id, waitPattern, 1.0f, bulletDraw, 0, 0, 0, 30); // repeats while it lives
            flights.push_back(Flight{id, lane < 3 ? lane : 3, 0});
        }
        steer(flights, rng);

        // The continue menu: continue while any are left, else retry.
        if (hud->continueMenu.opened > menuSeen) {
            menuSeen = hud->continueMenu.opened;
            ++gameOvers;
            hud->hold = true;
            menuWait = 20 + static_cast<int>(rng() % 40);
        }
        if (menuWait > 0 && --menuWait == 0) {
            if (world->play.continues > 0) {
                world->postCommand(continueGame, 0);
                ++continuesUsed;
                hud->hold = false;
            } else {
                retryStep = 0;
                ++retries;
            }
        }
        if (retryStep >= 0) {
            world->postCommand(retryStep < 100 ? retryFade : retryEnd, static_cast<uintptr_t>(retryStep));
            if (++retryStep > 100) {
                retryStep = -1;
                hud->hold = false;
            }
        }

        const int32_t livesBefore = world->play.lives;
        const auto t0 = clk::now();
        ASSERT_TRUE(harness.frame());
        blockMs.push_back(std::chrono::duration<double, std::milli>(clk::now() - t0).count());
        if (world->play.lives < livesBefore && world->play.lives > 0)
            ++losses;
        if (world->play.combo > lastCombo)
            kills += world->play.combo - lastCombo;
        lastCombo = world->play.combo;

        declare(); // again after a retry reloaded the stage
        // A respawned ship is the game's own: the player's takes its place.
        if (world->ship && !dynamic_cast<SoakShip*>(world->ship)) {
            SoakShip* s = new SoakShip();
            s->x = world->ship->x;
            s->y = 520.0;
            delete world->ship;
            world->ship = s;
        }

        ASSERT_GE(world->play.lives, 0) << f;
        ASSERT_GE(world->play.continues, 0) << f;
        ASSERT_EQ(bulletPool.liveCount() + shotPool.liveCount() + itemPool.liveCount(), tbxtest::reachablePooled(*world)) << f;

        if (blockMs.size() == 1000 || f == total - 1) {
            std::vector<double> sorted = blockMs;
            std::sort(sorted.begin(), sorted.end());
            std::printf("soak frames %5d-%5d: median %.3f ms, p99 %.3f ms a frame; %zu enemies, %zu bullets, "
                        "%zu shots, %zu items\n",
                        f + 1 - static_cast<int>(blockMs.size()), f, sorted[sorted.size() / 2],
                        sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], world->enemies.count(),
                        world->enemyBullets.count(), world->shots.count(), world->items.count());
            blockMs.clear();
        }
    }
    std::printf("soak: %d frames, %d lives lost, %d game overs, %d continues, %d retries, %d kills, score %d\n", total,
                losses, gameOvers, continuesUsed, retries, kills, world->play.score);
    if (total >= 20000) { // the run did what it is for
        EXPECT_GT(losses, 0);
        EXPECT_GT(gameOvers, 0);
        EXPECT_GT(continuesUsed, 0);
        EXPECT_GT(retries, 0);
        EXPECT_GT(kills, 0);
    }

    app->requestState(0, 1); // the gaming state is left
    frame();
    for (const CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        EXPECT_EQ(p->liveCount(), 0);
    EXPECT_TRUE(world->commands.empty());
}
