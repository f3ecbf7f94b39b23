// The stage's definitions and enemy fire: lookups where the first
// declaration of an id wins and a later one reads nothing, moves without a kind, the root bullet that
// hangs on its enemy and the repeats that fly free, their timing, their end,
// the stage-clear fades that stop them and the stage start that drops the
// ones its script made; the background and banner commands with nothing to
// act on.
#include "game/world/presentation/Cbackground.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/presentation/CstageTitle.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"
#include "platform/profile.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tbxtest;

namespace {

// Drives enemy fire through real frames and looks at three lists: the bullets attached to the
// enemy (the roots), the world's free enemy bullets (the repeats), and repeatFires, which holds
// the fires that still have repeats to come.
class Fire : public PlayTest {
protected:
    // The frames (0 the first after the fire) in which free bullets appear,
    // over the frames given.
    std::vector<int> repeatFrames(int32_t count, int32_t interval, int frames) {
        CenemyObject* e = enemy(10, 100, 100, 10);
        world->enemyFire(10, waitPattern, 1.0f, bulletDraw, 0, 0, count, interval);
        EXPECT_EQ(e->bullets.count(), 1u); // the root, attached
        std::vector<int> out;
        // Repeats are seen only as growth of the free list, so nothing may leave that list during
        // the count. Two bullets in one frame would put that frame in the result twice.
        size_t before = world->enemyBullets.count();
        for (int f = 0; f < frames; ++f) {
            frame();
            const size_t now = world->enemyBullets.count();
            for (size_t k = before; k < now; ++k)
                out.push_back(f);
            before = now;
        }
        // A count of 0 or less never ends by itself. Removing the enemy ends it, and the extra
        // frame lets the pass drop the entry, so the next case starts with both lists empty.
        world->removeEnemy(e);
        world->enemyBullets.deleteAll();
        frame();
        EXPECT_TRUE(world->repeatFires.empty());
        return out;
    }
    void move(int32_t id, const std::string& name, const std::string& text) {
        writeFile(name, text);
        // Tests write new move files as they go, so the cache is cleared to have the text just
        // written read.
        plat::profileCacheClear();
        world->createMove(id, name.c_str());
    }
};

// Script commands carry integers only, so a float argument travels as its bit pattern and is
// copied, not converted: 1.0f becomes 0x3F800000, not 1.
int32_t floatBits(float f) {
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

} // namespace

TEST_F(Fire, RepeatsComeEveryIntervalPlusOneFramesUntilTheCountIsReached) {
    struct Case {
        int32_t count, interval;
        std::vector<int> frames;
    };
    // The count includes the root, so 3 gives two repeats and 1 gives none. The first repeat comes
    // in frame number interval, the others interval + 1 apart: with interval 2, frames 2 and 5. A
    // count of 0 or -1 repeats without end, here cut off by the 12 frames watched.
    const Case cases[] = {
        {1, 0, {}},
        {1, 2, {}},
        {3, 0, {0, 1}},
        {3, 2, {2, 5}},
        {2, 4, {4}},
        {0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {0, 2, {2, 5, 8, 11}},
        {-1, 3, {3, 7, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repeatFrames(c.count, c.interval, 12), c.frames) << c.count << " every " << c.interval;
}

TEST_F(Fire, TheRootHangsOnTheEnemyTheRepeatsStartFreeWhereItIsThen) {
    CenemyObject* e = enemy(1, 100, 100, 10);
    // The offset 5, -7 is added to the enemy's position, so the root starts at 105, 93. Count 2
    // with interval 1 leaves a single repeat, due in the second frame.
    world->enemyFire(1, waitPattern, 2.5f, bulletDraw, 5, -7, 2, 1);
    ASSERT_EQ(e->bullets.count(), 1u);
    CbulletObject* root = e->bullets.at(0);
    EXPECT_EQ(root->getOwnerEnemy(), e);
    EXPECT_EQ(root->x, 105.0);
    EXPECT_EQ(root->y, 93.0);
    EXPECT_EQ(root->rank, 2.5f);
    EXPECT_FALSE(root->player);
    EXPECT_EQ(root->damage, 1);
    world->setEnemySimpleMove(1, 3.0f, 0.0f, 0.0f, 0.0f);
    // The enemy moves before the repeat is fired, so both steps of 3 count: 100 + 2 * 3 + 5 = 111.
    frames(2);
    ASSERT_EQ(world->enemyBullets.count(), 1u);
    CbulletObject* repeat = world->enemyBullets.at(0);
    EXPECT_EQ(repeat->getOwnerEnemy(), nullptr);
    EXPECT_EQ(repeat->x, 111.0); // the enemy had moved twice
    EXPECT_EQ(repeat->rank, 2.5f);
    EXPECT_EQ(root->x, 111.0);   // the root was carried
    frame();
    EXPECT_EQ(repeat->x, 111.0); // a repeat stays where it was fired
    // The count of 2 is used up by the root and one repeat, so the entry is gone although the
    // enemy lives on.
    EXPECT_TRUE(world->repeatFires.empty());
}

TEST_F(Fire, ARepeatWhoseEnemyIsGoneEndsAndFireAtNoEnemyDoesNothing) {
    CenemyObject* e = enemy(1, 100, 100, 10);
    // Endless with interval 0: one free bullet in each of the three frames.
    world->enemyFire(1, waitPattern, 1.0f, bulletDraw, 0, 0, 0, 0);
    frames(3);
    EXPECT_EQ(world->enemyBullets.count(), 3u);
    e->hit(*world, 100);
    // The frame after the kill fires no fourth repeat and drops the entry. The three bullets
    // already fired belong to no enemy and stay.
    frame();
    EXPECT_TRUE(world->repeatFires.empty());
    EXPECT_EQ(world->enemyBullets.count(), 3u);

    // No enemy has id 42. Each command that looks an enemy up by id must pass over this without
    // making a repeat or a boss.
    world->enemyFire(42, waitPattern, 1.0f, bulletDraw, 0, 0, 5, 0);
    world->changeEnemyMove(42, 1);
    world->setEnemySimpleMove(42, 1.0f, 1.0f, 0.0f, 0.0f);
    world->setEnemyDieEvent(42, dieEffect, 1, 0);
    world->setEnemyScore(42, 5);
    world->setEnemyAssHp(42);
    EXPECT_TRUE(world->repeatFires.empty());
    EXPECT_EQ(world->boss, nullptr);
}

TEST_F(Fire, NoRepeatIsFiredAndNoTimerRunsWhileTheStageClearFades) {
    enemy(1, 100, 100, 10);
    world->enemyFire(1, waitPattern, 1.0f, bulletDraw, 0, 0, 0, 3);
    frame();
    ASSERT_EQ(world->repeatFires.size(), 1u);
    // The timer counts frames since the fire; with interval 3 the repeat is due in the fourth.
    EXPECT_EQ(world->repeatFires[0].timer, 1);
    world->play.clearing = true;
    frames(10);
    EXPECT_EQ(world->repeatFires[0].timer, 1);
    EXPECT_TRUE(world->enemyBullets.empty());
    world->play.clearing = false;
    // The timer goes on from 1 rather than starting again, so three more frames are just enough
    // for the first repeat.
    frames(3);
    EXPECT_EQ(world->enemyBullets.count(), 1u);
}

TEST_F(Fire, TheFirstDeclarationOfAnIdStandsAndALaterOneReadsNoFile) {
    LogCapture log;
    squareDraw("small.ini", 8);
    world->createDraw(90, "small.ini");
    const size_t draws = world->drawDefs.size();
    // One repeat names a file that exists, the other one that does not. Neither may add a
    // definition, and the second adds no further log line.
    world->createDraw(90, "enemy.ini");
    world->createDraw(90, "missing.ini");
    EXPECT_EQ(world->drawDefs.size(), draws);
    EXPECT_FALSE(log.contains("cannot open draw file missing.ini")) << "the file of a repeated id is not read";
    EXPECT_EQ(log.count("draw definition 90 (enemy.ini) is declared again"), 1);
    EXPECT_EQ(log.count("is declared again"), 1) << "logged once a stage";
    EXPECT_EQ(world->findDrawDefinition(90), world->drawDefs.back());
    // An instance made from the id must have the shape of the first definition. The caller owns
    // the instance and deletes it.
    Cdraw* d = world->createDrawInstance(90);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getShape(), world->drawDefs.back()->getShape());
    delete d;

    const size_t patterns = world->bulletPatterns.size();
    // Patterns follow the same rule as draws: the lookup still gives the first one, and the
    // missing file is never reported as unreadable.
    world->createBp(waitPattern, "missing.xml");
    EXPECT_EQ(world->bulletPatterns.size(), patterns);
    EXPECT_EQ(world->findBulletML(waitPattern), world->bulletPatterns[0]);
    EXPECT_FALSE(log.contains("missing.xml) cannot be read"));
    EXPECT_EQ(log.count("BulletML pattern 1 (missing.xml) is declared again"), 1);
    EXPECT_EQ(world->findBulletML(77), nullptr);

    move(7, "curve.ini", "[info]\ntype=2\nnodes=1\n[0]\nstate=0\ncenterX=0\ncenterY=0\nspeed=0.1\naccSpeed=0\ntick=5\n"
                         "next_node=-1\n");
    const size_t moves = world->movePrototypes.size();
    // The repeat asks for type 1, so the type 2 found on the instance below shows that the first
    // file is still the one in use.
    move(7, "fixed.ini", "[info]\ntype=1\nnodes=1\n[0]\nstate=0\ndestX=0\ndestY=0\nnext_node=-1\n");
    EXPECT_EQ(world->movePrototypes.size(), moves);
    EXPECT_EQ(log.count("move definition 7 (fixed.ini) is declared again"), 1);
    ImoveBehavior* m = world->createMoveInstance(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getType(), 2);
    EXPECT_EQ(m->getId(), 7);
    delete m;
}

TEST_F(Fire, AMoveWithoutAKindIsFixedOneWithAnUnknownKindIsNone) {
    // There is no info section here at all, so the type falls back to 1.
    move(3, "plain.ini", "[0]\nstate=1\ndestX=10\ndestY=10\nnext_node=-1\n");
    ImoveBehavior* m = world->createMoveInstance(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getType(), 1);
    delete m;

    const size_t before = world->movePrototypes.size();
    move(4, "odd.ini", "[info]\ntype=7\nnodes=1\n");
    // An unknown type still takes a place in the list, as a null entry. Code that walks
    // movePrototypes has to allow for that.
    ASSERT_EQ(world->movePrototypes.size(), before + 1);
    EXPECT_EQ(world->movePrototypes.back(), nullptr);
    EXPECT_EQ(world->createMoveInstance(4), nullptr);
    // A later declaration of the same id with a kind is found.
    move(4, "good.ini", "[info]\ntype=3\nnodes=1\n[0]\nstate=0\ntick=5\nnext_node=-1\n");
    // The null entry does not hold the id, unlike a usable first declaration: the lookup passes
    // over it and finds the later one.
    m = world->createMoveInstance(4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getType(), 3);
    delete m;
}

TEST_F(Fire, TheBackgroundAndBannerCommandsDoNothingWithoutTheirObjects) {
    ASSERT_EQ(world->background, nullptr);
    world->changeBGSpeed(3.0f);
    EXPECT_EQ(world->background, nullptr);
    delete world->stageTitle;
    // Set to null after the delete so that the world does not keep a dangling pointer to the
    // banner.
    world->stageTitle = nullptr;
    world->showStageTitle(2);
    world->loadBG("nowhere.ini");
    // A background object is made even though this test writes no such file, so the speed command
    // now has something to act on.
    ASSERT_NE(world->background, nullptr);
    world->changeBGSpeed(3.0f);
    EXPECT_EQ(world->background->speed, 3.0f);
    world->loadBG(nullptr); // replaces it
    // Nothing is expected afterwards; the frames only have to run with what a null name left
    // behind.
    frames(2);
}

// A world of its own: the script's commands of tick -1 run at the stage
// load, before the stage's own start.
class StageStart : public WorldTest {};

TEST_F(StageStart, DropsTheRepeatsThatTheCommandsOfTickMinusOneMade) {
    picture("square.png", 64, 64);
    spriteDraw("enemy.ini", "square.png", 32, 32);
    writeFile("wait.xml", kWaitPattern);
    // The commands are queued before enterGaming, because entering is what runs those of tick -1.
    // They go in the order draw, pattern, enemy, fire, since each needs the ones before it.
    CscriptTimeline& t = world->timeline;
    t.addCommand(-1, cmdCreateDraw, "enemy.ini", 5, 0, 0, 0, 0, 0, 0, 0);
    t.addCommand(-1, cmdCreateBp, "wait.xml", 1, 0, 0, 0, 0, 0, 0, 0);
    t.addCommand(-1, cmdCreateEnemy, "", 1, 5, 0, -1, 100, 100, 10, 0);
    t.addCommand(-1, cmdEnemyFire, "", 1, 1, floatBits(1.0f), 5, 0, 0, 3, 0);
    // The same fire in play does repeat.
    t.addCommand(2, cmdEnemyFire, "", 1, 1, floatBits(1.0f), 5, 0, 0, 3, 0);
    enterGaming();
    CenemyObject* e = world->findEnemy(1);
    ASSERT_NE(e, nullptr);
    // Only the pending repeats are dropped at the start; the enemy and the root attached to it are
    // kept.
    EXPECT_EQ(e->bullets.count(), 1u); // the root of the fire at tick -1
    EXPECT_TRUE(world->repeatFires.empty());
    EXPECT_TRUE(world->enemyBullets.empty());
    frame(); // tick 2: the fire and its first repeat
    // Two roots now, one from each fire. Interval 0 lets the first repeat come in the same frame
    // as its fire.
    EXPECT_EQ(e->bullets.count(), 2u);
    EXPECT_EQ(world->enemyBullets.count(), 1u);
    frame();
    EXPECT_EQ(world->enemyBullets.count(), 2u);
    // Root and two repeats make up the count of 3, so the second fire ends here.
    EXPECT_TRUE(world->repeatFires.empty());
}

TEST_F(StageStart, AnEnemyMadeByATickInPlayRunsItsPassesInThatFrame) {
    picture("square.png", 64, 64);
    spriteDraw("enemy.ini", "square.png", 32, 32);
    world->timeline.addCommand(-1, cmdCreateDraw, "enemy.ini", 5, 0, 0, 0, 0, 0, 0, 0);
    // y = 700 lies past the lower cull edge of 664, so this enemy is made and culled within one
    // frame.
    world->timeline.addCommand(2, cmdCreateEnemy, "", 1, 5, 0, -1, 100, 700, 10, 0); // below the cull bounds
    world->timeline.addCommand(2, cmdCreateEnemy, "", 2, 5, 0, -1, 100, 100, 10, 0);
    world->timeline.addCommand(2, cmdSetEnemySimpleMove, "", 2, floatBits(1.0f), 0, 0, 0, 0, 0, 0);
    enterGaming();
    frame();
    EXPECT_EQ(world->findEnemy(1), nullptr);
    ASSERT_NE(world->findEnemy(2), nullptr);
    // One step of the linear move has already been made in the frame that created the enemy.
    EXPECT_EQ(world->findEnemy(2)->x, 101.0);
}
