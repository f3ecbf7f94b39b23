// The script timeline as the world records and replays it: slots in the
// order each tick was first recorded, commands in call order within a tick,
// the ticks that never run, a retry that records afresh and replays from
// tick 1, frames that do not tick, ticks of any size, and a tick's
// backgrounds, of which only the last is loaded.
#include "game/world/presentation/CdialogBox.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/ui/IstgUI.h"
#include "game/world/presentation/Cbackground.h"
#include "tests/script/script_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tbxtest::ScriptTest;

// A heads-up display that holds the play while told to.
struct HoldingHud : IstgUI {
    // Static because the display is built through a plain function pointer, which leaves a test no
    // instance to reach.
    static bool hold;
    bool draw() override { return true; }
    // Returning false is what holds the play: while it lasts, frames pass but the tick does not
    // advance.
    bool update() override { return !hold; }
    int32_t onEvent(int32_t, uintptr_t, int32_t, int32_t) override { return 1; }
};
bool HoldingHud::hold = false;
IstgUI* makeHoldingHud() { return new HoldingHud(); }

class Timeline : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The flag outlives each test, so a test that stopped halfway through a hold would
        // otherwise freeze the next one.
        HoldingHud::hold = false;
    }
    // The ids of the enemies in list order.
    std::vector<int32_t> enemyIds() const {
        // New enemies join at the end of the list, so the ids also tell the order in which the
        // creating commands ran.
        std::vector<int32_t> out;
        world->enemies.forEach([&out](CenemyObject* e) { out.push_back(e->id); });
        return out;
    }
};

TEST_F(Timeline, ALaterCallForAnEarlierTickJoinsItsSlotAndTicksRunInCallOrder) {
    // A opens the slot for tick 5 and B the one for tick 3; C finds tick 5 already there and joins
    // it, so the slots stand as 5 with two commands, then 3 with one.
    stageScript(1, "function portal()\n"
                   "  setTick(5) createEnemy(1, -1, 0, -1, 10, 10, 1)\n" // A
                   "  setTick(3) createEnemy(2, -1, 0, -1, 10, 10, 1)\n" // B
                   "  setTick(5) createEnemy(3, -1, 0, -1, 10, 10, 1)\n" // C
                   "end\n");
    enterGaming(); // tick 1
    ASSERT_EQ(world->timeline.ticks.size(), 2u);
    EXPECT_EQ(world->timeline.ticks[0].tick, 5);
    EXPECT_EQ(world->timeline.ticks[0].cmds.size(), 2u);
    EXPECT_EQ(world->timeline.ticks[1].tick, 3);
    frames(2); // tick 3
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{2}));
    frame(); // tick 4
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{2}));
    frame(); // tick 5
    // Tick 3 ran first although its slot is second, so replay goes by tick number and not by slot
    // position. Within tick 5, A still comes before C.
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(Timeline, TicksZeroAndBelowMinusOneNeverRun) {
    stageScript(1, "function portal()\n"
                   "  setTick(0) createEnemy(1, -1, 0, -1, 10, 10, 1)\n"
                   "  setTick(-3) createEnemy(2, -1, 0, -1, 10, 10, 1)\n"
                   "  setTick(-1) createEnemy(3, -1, 0, -1, 10, 10, 1)\n"
                   "  setTick(1) createEnemy(4, -1, 0, -1, 10, 10, 1)\n"
                   "end\n");
    enterGaming();
    frames(20);
    // Enemy 3 leads because tick -1 runs during the load, ahead of tick 1, which makes enemy 4.
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(world->timeline.ticks.size(), 4u) << "the commands that never run stay recorded";
    // No slot was recorded for tick 7, so the call reports false, and the count below shows that
    // asking did not add an empty slot.
    EXPECT_FALSE(world->timeline.runTick(7));
    EXPECT_EQ(world->timeline.ticks.size(), 4u);
}

TEST_F(Timeline, ARetryRecordsAfreshAndReplaysFromTickOne) {
    stageScript(1, "function portal()\n"
                   "  setTick(1) createEnemy(1, -1, 0, -1, 10, 10, 1)\n"
                   "  setTick(3) createEnemy(2, -1, 0, -1, 10, 10, 1)\n"
                   "end\n");
    enterGaming();
    frames(4);
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{1, 2}));
    world->postCommand(retryFade, 50);
    frame(); // the reload: its tick 1 runs here
    EXPECT_EQ(world->play.tick, 1);
    // The reload emptied the field: enemy 2 is gone until its own tick, 3, comes round again two
    // frames later.
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{1}));
    ASSERT_EQ(world->timeline.ticks.size(), 2u);
    EXPECT_EQ(world->timeline.ticks[0].cmds.size(), 1u) << "recorded on top of the last load's commands";
    frames(2);
    EXPECT_EQ(enemyIds(), (std::vector<int32_t>{1, 2}));
}

TEST_F(Timeline, TheTickStandsStillInHeldAndDialogueFramesAndGoesOnAfterThem) {
    // Set before the game is entered, so that the display made for this play is the one that can
    // hold it.
    world->hudFactory = &makeHoldingHud;
    // Enemy t is made at tick t, so the enemy count equals the tick reached and a lost tick would
    // show as a missing id. The dialogue calls stand outside portal and so run with the script's
    // top level.
    stageScript(1, "showDialog(0, 3, 1, 'Stop there.') endDialog()\n"
                   "function portal() for t = 1, 40 do setTick(t) createEnemy(t, -1, 0, -1, 10, 10, 1) end end");
    enterGaming();
    frames(2);
    ASSERT_EQ(world->play.tick, 3);
    HoldingHud::hold = true;
    frames(5);
    EXPECT_EQ(world->play.tick, 3);
    EXPECT_EQ(world->enemies.count(), 3u);
    HoldingHud::hold = false;
    frame();
    EXPECT_EQ(world->play.tick, 4);
    // Tick 4 was only put off by the held frames: its command runs in the first frame after the
    // hold.
    EXPECT_NE(world->findEnemy(4), nullptr);

    // The flag is set directly, which stops the tick without playing a dialogue through; the
    // display no longer holds, so the dialogue alone accounts for the standstill.
    world->dialogBox->active = true; // the dialogue is open
    frames(5);
    EXPECT_EQ(world->play.tick, 4);
    EXPECT_EQ(world->findEnemy(5), nullptr);
    world->dialogBox->active = false;
    frame();
    EXPECT_EQ(world->play.tick, 5);
    EXPECT_NE(world->findEnemy(5), nullptr);
}

TEST_F(Timeline, ATickKeepsEveryCommandRecordedAtIt) {
    // Far more than 128 commands, as many enemies as the field holds.
    static_assert(CgameWorld::maxEnemies > 128, "the tick is to hold more than 128 commands");
    // Taken from the world's own limit, so the test fills the field exactly even if that limit
    // changes.
    const int n = static_cast<int>(CgameWorld::maxEnemies);
    stageScript(1, "function portal() setTick(2) for i = 1, " + std::to_string(n) +
                       " do createEnemy(i, -1, 0, -1, i, 10, 1) end end");
    enterGaming();
    ASSERT_EQ(world->timeline.ticks.size(), 1u);
    EXPECT_EQ(world->timeline.ticks[0].cmds.size(), static_cast<size_t>(n));
    frame();
    ASSERT_EQ(world->enemies.count(), static_cast<size_t>(n));
    // Enemy 129 comes from the first command past 128, and enemy n from the last one recorded.
    EXPECT_NE(world->findEnemy(129), nullptr);
    EXPECT_NE(world->findEnemy(n), nullptr);
    // Ids start at 1 and list positions at 0, so in call order enemy n stands at position n - 1.
    EXPECT_EQ(world->enemies.at(static_cast<size_t>(n) - 1)->id, n);
}

TEST_F(Timeline, DefinitionsRecordedAtTickMinusOneExistBeforeTheFirstFrame) {
    // The files must exist before the stage loads, since the definitions at tick -1 are read
    // during the load.
    tbxtest::WorldTest::spriteDraw("d.ini", "d.png", 8, 8);
    tbxtest::WorldTest::picture("d.png", 16, 8);
    tbxtest::writeFile("m.ini", "[info]\ntype=3\nnodes=1\n[0]\nstate=0\ntick=10\nnext_node=-1\n");
    tbxtest::writeFile("p.xml", "<?xml version=\"1.0\" ?>\n<bulletml><action label=\"top\"><vanish/></action>"
                                "</bulletml>\n");
    // The loadBG call has no setTick of its own and falls under the -1 still in force. Its file is
    // not written, yet a background object is expected after the load.
    stageScript(1, "function portal()\n"
                   "  setTick(-1) createDraw(40, 'd.ini') createMove(41, 'm.ini') createBp(42, 'p.xml')\n"
                   "  loadBG('nothing.ini')\n"
                   "end\n");
    // The stage is loaded directly because enterGaming would also run tick 1, and the definitions
    // could then have come from a frame.
    world->init();
    world->loadStage(1, true);
    EXPECT_NE(world->findDrawDefinition(40), nullptr);
    // The caller owns the instance it gets back, hence the delete below.
    ImoveBehavior* m = world->createMoveInstance(41);
    EXPECT_NE(m, nullptr);
    delete m;
    EXPECT_NE(world->findBulletML(42), nullptr);
    EXPECT_NE(world->background, nullptr);
    EXPECT_EQ(world->play.frame, 0);
    world->clear(true);
    world->releaseStage();
}

TEST_F(Timeline, TenThousandTicksRecordAndReplayOneByOne) {
    // A tick is recorded for every frame; the world replays them in order.
    stageScript(1, "function portal() for t = 1, 10000 do setTick(t) setEnemyScore(t, t) end\n"
                   "  setTick(10000) createEnemy(1, -1, 0, -1, 10, 10, 1) end");
    enterGaming();
    ASSERT_EQ(world->timeline.ticks.size(), 10000u);
    // The second setTick(10000) joins the slot the loop already opened, so the last slot holds a
    // score command and a createEnemy.
    EXPECT_EQ(world->timeline.ticks[9999].cmds.size(), 2u);
    // Starts at 2 because enterGaming has already run tick 1; the timeline is called directly,
    // without a frame for each tick.
    for (int32_t t = 2; t <= 10000; ++t)
        EXPECT_TRUE(world->timeline.runTick(t));
    // Enemy 1 is made by the last command of the last slot, so finding it shows that the replay
    // got to the very end.
    EXPECT_NE(world->findEnemy(1), nullptr);
}

TEST_F(Timeline, OfATicksBackgroundsOnlyTheLastIsLoadedTheRestStayRecorded) {
    // None of these files is written, so a background that is tried leaves an error line with its
    // name, and one that is skipped leaves none.
    stageScript(1, "function portal()\n"
                   "  setTick(-1) loadBG('first.ini') loadBG('second.ini')\n"
                   "  setTick(3) loadBG('third.ini') changeBGSpeed(4) loadBG('fourth.ini') changeBGSpeed(2)\n"
                   "  setTick(4) loadBG('fifth.ini')\n"
                   "end\n");
    tbxtest::LogCapture log;
    enterGaming(); // tick 1
    EXPECT_FALSE(log.contains("first.ini"));
    EXPECT_EQ(log.count("cannot open background file second.ini"), 1);
    frames(2); // tick 3
    EXPECT_FALSE(log.contains("third.ini"));
    EXPECT_EQ(log.count("cannot open background file fourth.ini"), 1);
    ASSERT_NE(world->background, nullptr);
    // Both speed commands run in call order, 4 and then 2, so the later value stands although the
    // background load between them changed nothing in that order.
    EXPECT_EQ(world->background->speed, 2.0f) << "the tick's other commands all run";
    frame(); // tick 4: a tick of its own loads its background
    EXPECT_EQ(log.count("cannot open background file fifth.ini"), 1);
    EXPECT_EQ(at(3).size(), 4u) << "replay skips; it drops nothing";
    // Five backgrounds were recorded but three were tried: second, fourth and fifth.
    EXPECT_EQ(world->reports.backgrounds.count, 3);
}

} // namespace
