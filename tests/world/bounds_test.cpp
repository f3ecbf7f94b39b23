// What a stage's script may have the world build is bounded: each definition
// table reads at most its bound of files a stage (refused pattern files and
// a move's none entries count), the field holds at most its bound of enemies
// alive and of effects, an enemy its bound of die events, the world its bound
// of repeating fires, and a stage loads at most its bound of backgrounds,
// music pieces and extra sounds and each NPC portrait once. What a bound
// refuses is not made and is logged once a stage, the stage's clear starting
// the count and the log again.
#include "engine/CgxDX9.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/objectPools.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/resources/CsoundBank.h"
#include "platform/profile.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace tbxtest;

namespace {

class Bounds : public PlayTest {};

struct tableCase {
    const char* name;
    size_t bound;
    const char* many;      // as the log line names the table
    const char* floodFile; // what the flood declares
    const char* goodFile;  // a file the table reads well
    std::function<void(CgameWorld&, int32_t, const char*)> declare;
    std::function<bool(CgameWorld&, int32_t)> found;
};

void writeTableFiles() {
    writeFile("odd.ini", "[info]\ntype=7\nnodes=1\n");
    writeFile("wait_move.ini", "[info]\ntype=3\nnodes=1\n[0]\nstate=0\ntick=5\nnext_node=-1\n");
    plat::profileCacheClear();
}

TEST_F(Bounds, EachDefinitionTableReadsItsBoundOfFilesAStageAndNoMore) {
    const tableCase cases[] = {
        {"draws", CgameWorld::maxDrawDefs, "draw definitions", "enemy.ini", "bullet.ini",
         [](CgameWorld& w, int32_t id, const char* f) { w.createDraw(id, f); },
         [](CgameWorld& w, int32_t id) { return w.findDrawDefinition(id) != nullptr; }},
        // A pattern file that is refused counts: it was read all the same.
        {"patterns", CgameWorld::maxBulletPatterns, "BulletML patterns", "missing.xml", "wait.xml",
         [](CgameWorld& w, int32_t id, const char* f) { w.createBp(id, f); },
         [](CgameWorld& w, int32_t id) { return w.findBulletML(id) != nullptr; }},
        // So does a move's none entry (a type without a kind).
        {"moves", CgameWorld::maxMovePrototypes, "move definitions", "odd.ini", "wait_move.ini",
         [](CgameWorld& w, int32_t id, const char* f) { w.createMove(id, f); },
         [](CgameWorld& w, int32_t id) {
             ImoveBehavior* m = w.createMoveInstance(id);
             delete m;
             return m != nullptr;
         }},
    };
    writeTableFiles();
    for (const tableCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::string full = std::string("the stage declares more than 1024 ") + c.many;
        for (int stage = 1; stage <= 2; ++stage) {
            world->clear(false); // a stage of its own: the tables are empty
            for (size_t i = 0; i < c.bound; ++i)
                c.declare(*world, 10000 + static_cast<int32_t>(i), c.floodFile);
            EXPECT_EQ(log.count(full), stage - 1) << "the bound is not reached before its last file";
            c.declare(*world, 9000, c.goodFile);
            c.declare(*world, 9001, c.goodFile);
            EXPECT_FALSE(c.found(*world, 9000)) << "a declaration past the bound loads nothing";
            EXPECT_FALSE(c.found(*world, 9001));
            EXPECT_EQ(log.count(full), stage) << "logged once a stage";
            EXPECT_EQ(log.count(full + ": " + std::string(c.many).substr(0, std::strlen(c.many) - 1) +
                                " 9000 (" + c.goodFile + ") and every one after it load nothing"),
                      stage);
        }
        // A new stage reads its declarations again.
        world->clear(false);
        c.declare(*world, 9000, c.goodFile);
        EXPECT_TRUE(c.found(*world, 9000));
    }
}

TEST_F(Bounds, ADeclarationOfAnIdAlreadyFoundIsLoggedOnceAStage) {
    LogCapture log;
    for (int stage = 1; stage <= 2; ++stage) {
        world->clear(false);
        world->createDraw(90, "enemy.ini");
        for (int i = 0; i < 3; ++i)
            world->createDraw(90, "bullet.ini");
        world->createBp(waitPattern, "wait.xml");
        world->createBp(waitPattern, "wait.xml");
        EXPECT_EQ(world->drawDefs.size(), 1u);
        EXPECT_EQ(world->bulletPatterns.size(), 1u);
        EXPECT_EQ(log.count("is declared again"), 2 * stage) << "once a stage for each table";
    }
    // Declared again, an id does not count toward the bound.
    EXPECT_EQ(world->reports.patternFilesRead, 1u);
}

TEST_F(Bounds, TheFieldHoldsItsBoundOfEnemiesAndARefusedOnesCommandsReachNoneOfIt) {
    LogCapture log;
    for (int32_t i = 0; i < static_cast<int32_t>(CgameWorld::maxEnemies); ++i)
        ASSERT_NE(enemy(1 + i, 20 + i % 400, 20 + i / 400 * 40, 30), nullptr) << i;
    const std::string full =
        "the field holds " + std::to_string(CgameWorld::maxEnemies) + " enemies, the most it takes";

    EXPECT_EQ(enemy(5000, 100, 100), nullptr);
    EXPECT_EQ(enemy(5001, 100, 100), nullptr);
    EXPECT_EQ(world->enemies.count(), CgameWorld::maxEnemies);
    EXPECT_EQ(log.count(full), 1) << "logged once a stage";
    EXPECT_EQ(log.count(full + ": enemy 5000 is not made"), 1);
    // The commands that name the refused id find nothing: no boss, no fire.
    world->setEnemyAssHp(5000);
    world->setEnemyDieEvent(5000, dieStageClear, 0, 0);
    world->enemyFire(5000, waitPattern, 1.0f, bulletDraw, 0, 0, 0, 0);
    EXPECT_EQ(world->boss, nullptr);
    EXPECT_TRUE(world->repeatFires.empty());
    // A refused enemy whose id a live one has: its commands reach that one.
    EXPECT_EQ(enemy(1, 300, 300), nullptr);
    world->setEnemyScore(1, 7);
    EXPECT_EQ(world->findEnemy(1)->score, 7);
    EXPECT_EQ(world->findEnemy(1)->x, 20.0);

    // A kill makes room for one more.
    world->findEnemy(2)->hit(*world, 1000);
    EXPECT_NE(enemy(5002, 100, 100), nullptr);
    EXPECT_EQ(enemy(5003, 100, 100), nullptr);
    frames(2);
    EXPECT_EQ(world->enemies.count(), CgameWorld::maxEnemies);
    EXPECT_EQ(log.count(full), 1);

    // The next stage starts the count and the log again.
    world->clear(false);
    for (int32_t i = 0; i <= static_cast<int32_t>(CgameWorld::maxEnemies); ++i)
        enemy(1 + i, 20 + i % 400, 20 + i / 400 * 40, 30);
    EXPECT_EQ(world->enemies.count(), CgameWorld::maxEnemies);
    EXPECT_EQ(log.count(full), 2);
}

TEST_F(Bounds, IdsWithoutAPatternAreLoggedUpToTheirBoundThenOnceForTheRest) {
    LogCapture log;
    CenemyObject* e = enemy(1, 100, 100);
    ASSERT_NE(e, nullptr);
    for (int32_t id = 100; id < 100 + static_cast<int32_t>(CgameWorld::maxMissingPatternsLogged) + 50; ++id)
        for (int k = 0; k < 2; ++k)
            world->enemyFire(1, id, 1.0f, bulletDraw, 0, 0, 1, 0);
    EXPECT_EQ(log.count("no BulletML pattern has the id"), static_cast<int>(CgameWorld::maxMissingPatternsLogged) + 1);
    EXPECT_EQ(log.count("no BulletML pattern has the id 100:"), 1);
    EXPECT_EQ(log.count("no BulletML pattern has the id 132, nor 32 other ids asked for"), 1);
    EXPECT_EQ(e->bullets.count(), 0u);
    world->clear(false);
    enemy(1, 100, 100);
    world->enemyFire(1, 100, 1.0f, bulletDraw, 0, 0, 1, 0);
    EXPECT_EQ(log.count("no BulletML pattern has the id 100:"), 2) << "a new stage logs afresh";
}

TEST_F(Bounds, AnEnemyHoldsItsBoundOfDieEventsAndTheFieldItsBoundOfEffects) {
    LogCapture log;
    CenemyObject* e = enemy(1, 200, 200, 1);
    for (size_t i = 0; i < CgameWorld::maxDieEvents + 5; ++i)
        world->setEnemyDieEvent(1, dieEffect, bulletDraw, 0);
    EXPECT_EQ(e->dieEvents.size(), CgameWorld::maxDieEvents);
    EXPECT_EQ(log.count("die events, the most an enemy takes"), 1);
    // Other enemies fill the field with effects up to its bound, killed
    // together by a bomb: the die events past the bound make none.
    const size_t perEnemy = CgameWorld::maxDieEvents;
    const size_t enemiesNeeded = CgameWorld::maxEffects / perEnemy + 1;
    for (size_t k = 0; k < enemiesNeeded; ++k) {
        const int32_t id = 2 + static_cast<int32_t>(k);
        enemy(id, 20 + static_cast<int32_t>(k) * 10, 100, 1);
        for (size_t i = 0; i < perEnemy; ++i)
            world->setEnemyDieEvent(id, dieEffect, bulletDraw, 0);
    }
    EXPECT_EQ(log.count("die events, the most an enemy takes"), 1) << "logged once a stage";
    world->damageAllEnemies(10);
    EXPECT_EQ(world->effects.count(), CgameWorld::maxEffects);
    EXPECT_FALSE(world->effectRoom());
    world->addEffect(new CeffectObject(10, 10, 5, bulletDraw, 0)); // refused and deleted
    EXPECT_EQ(world->effects.count(), CgameWorld::maxEffects);
    EXPECT_EQ(log.count("effects, the most it takes"), 1);
    // Once they have lived their 70 frames, effects are made again.
    frames(72);
    EXPECT_TRUE(world->effects.empty());
    EXPECT_TRUE(world->effectRoom());
}

TEST_F(Bounds, ADropThePoolCannotGiveIsLoggedOnceAStage) {
    LogCapture log;
    for (int32_t id = 1; id <= 3; ++id) {
        CenemyObject* e = enemy(id, 200, 300, 1);
        world->setEnemyDieEvent(id, dieDropItems, item500G, 2 * objectPoolCapacity);
        e->hit(*world, 1);
    }
    EXPECT_EQ(world->items.count(), static_cast<size_t>(objectPoolCapacity));
    EXPECT_EQ(log.count("the item pool gave"), 1);
}

TEST_F(Bounds, FiresRepeatUpToTheirBoundPastItTheyFireTheirRootOnly) {
    LogCapture log;
    CenemyObject* e = enemy(1, 200, 100);
    const size_t extra = 3;
    for (size_t i = 0; i < CgameWorld::maxRepeatFires + extra; ++i)
        world->enemyFire(1, waitPattern, 1.0f, bulletDraw, 0, 0, 0, 1000);
    EXPECT_EQ(world->repeatFires.size(), CgameWorld::maxRepeatFires);
    EXPECT_EQ(e->bullets.count(), CgameWorld::maxRepeatFires + extra) << "every fire has its root";
    EXPECT_EQ(log.count("enemy fires repeat already, the most there may be"), 1);
    // A fire that ends makes room for one more.
    world->repeatFires.front().count = 2;
    world->repeatFires.front().interval = 0;
    frame();
    EXPECT_EQ(world->repeatFires.size(), CgameWorld::maxRepeatFires - 1);
    world->enemyFire(1, waitPattern, 1.0f, bulletDraw, 0, 0, 0, 1000);
    EXPECT_EQ(world->repeatFires.size(), CgameWorld::maxRepeatFires);
}

TEST_F(Bounds, AStageLoadsItsBoundOfBackgroundsMusicAndSoundsThenNoMore) {
    struct Case {
        const char* what;
        int32_t bound;
        const char* full;
        std::function<void(CgameWorld&)> load;
        // What the last load left, which a refused one leaves as it was.
        std::function<const void*(CgameWorld&)> loaded;
    };
    const Case cases[] = {
        {"backgrounds", CgameWorld::maxBackgroundLoads, "backgrounds, the most it may",
         [](CgameWorld& w) { w.loadBG("missing_bg.ini"); }, [](CgameWorld& w) -> const void* { return w.background; }},
        {"music", CgameWorld::maxMusicChanges, "pieces of music, the most it may",
         [](CgameWorld& w) { w.playBGM("missing.MP3"); },
         [](CgameWorld&) -> const void* {
             CsoundBank* bank = CsoundBank::instance();
             return bank->currentMusic < 0 ? nullptr : bank->music[bank->currentMusic];
         }},
        {"sounds", CgameWorld::maxSoundLoads, "sounds, the most it may",
         [](CgameWorld& w) { w.loadOtherES(4, "missing.wav"); },
         [](CgameWorld&) -> const void* { return CsoundBank::instance()->extra[4]; }},
    };
    CsoundBank::instance()->load(); // on the program's sound driver
    ASSERT_NE(CsoundBank::instance()->snd, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        for (int stage = 1; stage <= 2; ++stage) {
            world->clear(false);
            for (int32_t i = 0; i < c.bound; ++i)
                c.load(*world);
            const void* last = c.loaded(*world);
            ASSERT_NE(last, nullptr);
            c.load(*world);
            c.load(*world);
            EXPECT_EQ(c.loaded(*world), last) << "a load past the bound changes nothing";
            EXPECT_EQ(log.count(c.full), stage) << "logged once a stage";
        }
    }
}

TEST_F(Bounds, EachNpcPortraitIsLoadedOnceAStage) {
    LogCapture log;
    picture("npcChar3.png", 16, 16);
    const int32_t live = gx->liveTextures;
    world->createNPC(3);
    const gxTexture first = world->dialogBox->npcTextures[3];
    ASSERT_NE(first, 0u);
    world->createNPC(3);
    world->createNPC(3);
    EXPECT_EQ(world->dialogBox->npcTextures[3], first) << "loaded once";
    EXPECT_EQ(gx->liveTextures, live + 1);
    EXPECT_EQ(log.count("NPC portrait 3 is loaded again"), 1);
    // A portrait whose picture is missing is not read again either.
    world->createNPC(5);
    world->createNPC(5);
    EXPECT_EQ(log.count("npcChar5.png"), 1) << log.joined();
    // Slots outside the box do nothing, as ever.
    world->createNPC(-1);
    world->createNPC(10);
    // The next stage loads its portraits again.
    world->clear(false);
    EXPECT_EQ(world->dialogBox->npcTextures[3], 0u);
    world->createNPC(3);
    EXPECT_NE(world->dialogBox->npcTextures[3], 0u);
}

} // namespace
