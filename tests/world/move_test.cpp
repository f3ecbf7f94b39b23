// Movement behaviours read from move files, driving a small owner object:
// fixed moves step in f32 and end exactly on their destination, curve moves
// follow their circle round through both halves, wait moves count frames;
// node chains, the binary tag, files that name more nodes, or other nodes,
// than they have, typos named in the log, and the game's own move files
// read without a word.
#include "game/world/moves/CcurveMoveBehavior.h"
#include "game/world/moves/CfixedMoveBehavior.h"
#include "game/world/moves/ClinearMove.h"
#include "game/world/moves/CwaitMoveBehavior.h"
#include "game/world/moves/moveFactories.h"
#include "game/world/moves/moveFile.h"
#include "game/world/objects/CgameObject.h"
#include "platform/profile.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An owner that remembers its stopMove calls; a ship or an enemy clears its
// stopped flag when it takes a new move.
struct Owner : CgameObject {
    Owner(double px, double py) {
        x = px;
        y = py;
    }
    void update() override {}
    void draw() override {}
    void stopMove() override {
        ++stops;
        stopped = true;
    }
    int stops = 0;
    bool stopped = false;
};

// A move file of the given type; nodes < 0 leaves the count out. Each body
// is the text of one node section, in order.
const char* writeMove(const char* name, int type, int nodes, const std::vector<std::string>& bodies) {
    std::string text = "[info]\ntype=" + std::to_string(type) + "\n";
    if (nodes >= 0)
        text += "nodes=" + std::to_string(nodes) + "\n";
    for (size_t i = 0; i < bodies.size(); ++i)
        text += "[" + std::to_string(i) + "]\n" + bodies[i] + "\n";
    tbxtest::writeFile(name, text);
    return name;
}

// An instance made the way the world makes one: the factory with an empty
// name, a copy of the definition, the owner, node 0.
template <class Move>
std::unique_ptr<Move> instance(moveFactory factory, const Move& definition, CgameObject& owner) {
    std::unique_ptr<Move> m(static_cast<Move*>(factory("", definition.getId())));
    m->copyFrom(&definition);
    m->setOwner(&owner);
    m->start(0);
    return m;
}

struct Moves : testing::Test {
    void SetUp() override { plat::profileCacheClear(); }
    tbxtest::LogCapture log;
};

} // namespace

TEST_F(Moves, AFixedNodeAcceleratesAndEndsExactlyOnItsDestination) {
    const CfixedMoveBehavior def(
        writeMove("fixed.ini", 1, 1,
                  {"state=3\ndestX=200\ndestY=100\nspeedX=-2\nspeedY=1\naccX=0.5\naccY=0\nnext_node=-1"}),
        5);
    ASSERT_EQ(def.getNodeCount(), 1);
    Owner o(100, 100);
    auto m = instance(createFixedMove, def, o);
    EXPECT_EQ(m->getId(), 5);
    EXPECT_EQ(m->getType(), 1);
    EXPECT_EQ(m->getFileName(), "fixed.ini");
    EXPECT_EQ(o.state, 3);
    EXPECT_EQ(m->getNode(0).speedX, 2.0f); // turned toward the destination
    EXPECT_EQ(def.getNode(0).speedX, -2.0f);

    // 102, 104.5, 107.5, ... 192, then 202 is past 200 and snaps to it.
    std::vector<double> xs;
    while (o.stops == 0 && xs.size() < 40) {
        m->update();
        xs.push_back(o.x);
        // y starts on its destination: one step away and back, in the first update.
        EXPECT_EQ(o.y, 100.0);
    }
    std::vector<double> expected;
    double x = 100.0, v = 2.0;
    while (x + v < 200.0) {
        x += v;
        v += 0.5;
        expected.push_back(x);
    }
    expected.push_back(200.0);
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(xs.size(), 17u);
    EXPECT_EQ(o.stops, 1);
    EXPECT_TRUE(m->hasEnded());

    // An ended chain reads no node and calls nothing, however often it is updated.
    o.x = 10;
    for (int i = 0; i < 5; ++i)
        m->update();
    EXPECT_EQ(o.x, 10.0);
    EXPECT_EQ(o.stops, 1);
}

TEST_F(Moves, AFixedAxisTakesItsSignFromTheDestinationAndMayNeverArrive) {
    const struct {
        const char* name;
        float destX, speedX, accX;
        std::vector<double> xs; // the first updates from x 100
        bool arrives;           // within 100 updates
    } cases[] = {
        {"left of the owner, positive speed", 50, 3, 0, {97, 94, 91}, true},
        {"left, speeding up", 50, -1, 1, {99, 97, 94}, true},
        {"left, a negative acceleration brakes and turns back", 50, -1, -1, {99, 99, 100, 102}, false},
        {"a braking acceleration that turns back", 200, 2, -1, {102, 103, 103, 102, 100}, false},
        {"a start on the destination", 100, 4, 0, {100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::profileCacheClear();
        char body[160];
        std::snprintf(body, sizeof body, "destX=%g\ndestY=0\nspeedX=%g\nspeedY=0\naccX=%g\naccY=0", c.destX,
                      c.speedX, c.accX);
        const CfixedMoveBehavior def(writeMove("axis.ini", 1, 1, {body}), 1);
        Owner o(100, 0);
        auto m = instance(createFixedMove, def, o);
        std::vector<double> xs;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            m->update();
            xs.push_back(o.x);
        }
        EXPECT_EQ(xs, c.xs);
        for (int i = 0; i < 100 && o.stops == 0; ++i)
            m->update();
        EXPECT_EQ(o.stops, c.arrives ? 1 : 0);
        if (c.arrives) {
            EXPECT_EQ(o.x, c.destX);
        }
    }
}

TEST_F(Moves, AChainOfFixedNodesEndsWithStopMoveAndACurveChainOnlyEnds) {
    // Node 0 starts node 1 in the update in which it arrives; node 1's first
    // step comes in the next update.
    const CfixedMoveBehavior fixed(
        writeMove("chain.ini", 1, 2,
                  {"state=1\ndestX=110\ndestY=0\nspeedX=10\nspeedY=0\naccX=0\naccY=0\nnext_node=1",
                   "state=2\ndestX=110\ndestY=20\nspeedX=0\nspeedY=10\naccX=0\naccY=0\nnext_node=-1"}),
        1);
    Owner o(100, 0);
    auto m = instance(createFixedMove, fixed, o);
    EXPECT_EQ(o.state, 1);
    m->update();
    EXPECT_EQ(o.x, 110.0);
    EXPECT_EQ(o.state, 2);
    EXPECT_EQ(m->getCurrentNode(), 1);
    EXPECT_EQ(o.y, 0.0);
    m->update();
    EXPECT_EQ(o.y, 10.0);
    EXPECT_EQ(o.stops, 0);
    m->update();
    EXPECT_EQ(o.y, 20.0);
    EXPECT_EQ(o.stops, 1);
    EXPECT_EQ(m->getCurrentNode(), -1);

    const CcurveMoveBehavior curve(
        writeMove("cchain.ini", 2, 2,
                  {"state=4\ncenterX=0\ncenterY=0\nspeed=0.1\naccSpeed=0\ntick=3\nnext_node=1",
                   "state=5\ncenterX=0\ncenterY=0\nspeed=0.1\naccSpeed=0\ntick=2\nnext_node=-1"}),
        2);
    Owner c(100, 0);
    auto k = instance(createCurveMove, curve, c);
    EXPECT_EQ(c.state, 4);
    for (int i = 0; i < 3; ++i)
        k->update();
    EXPECT_EQ(c.state, 5);
    EXPECT_FALSE(k->isDone());
    k->update();
    k->update();
    EXPECT_TRUE(k->isDone());
    EXPECT_EQ(k->getCurrentNode(), -1);
    const double ex = c.x, ey = c.y;
    for (int i = 0; i < 5; ++i)
        k->update();
    EXPECT_EQ(c.stops, 0);
    EXPECT_EQ(c.x, ex);
    EXPECT_EQ(c.y, ey);
}

TEST_F(Moves, ACurveNodeTurnsByItsGrowingSpeed) {
    const CcurveMoveBehavior def(
        writeMove("curve.ini", 2, 1, {"state=7\ncenterX=100\ncenterY=100\nspeed=0.1\naccSpeed=-0.01\ntick=10"}),
        3);
    Owner o(200, 100);
    auto m = instance(createCurveMove, def, o);
    EXPECT_EQ(m->getNode(0).accSpeed, 0.01f); // the sign of the speed
    EXPECT_EQ(m->getRadius(), 100.0f);
    EXPECT_EQ(o.state, 7);
    m->update();
    EXPECT_EQ(m->getAngle(), 0.1f);
    EXPECT_NEAR(o.x, 100 + 100 * std::cos(0.1), 1e-3);
    EXPECT_NEAR(o.y, 100 + 100 * std::sin(0.1), 1e-3); // clockwise on the screen
    m->update();
    EXPECT_FLOAT_EQ(m->getAngle(), 0.21f);
    EXPECT_NEAR(o.x, 100 + 100 * std::cos(0.21), 1e-3);
    EXPECT_NEAR(o.y, 100 + 100 * std::sin(0.21), 1e-3);
    EXPECT_FLOAT_EQ(m->getAngularSpeed(), 0.12f);
}

TEST_F(Moves, ACurveGoesRoundTheWholeCircleInItsSense) {
    // Through the bottom and the top the owner crosses to the other half of
    // the circle and keeps turning the same way at the same pace.
    for (float speed : {0.1f, -0.1f}) {
        SCOPED_TRACE(speed);
        plat::profileCacheClear();
        const CcurveMoveBehavior def(writeMove("round.ini", 2, 1,
                                               {"centerX=100\ncenterY=100\naccSpeed=0\ntick=70\nspeed=" +
                                                std::to_string(speed)}),
                                     1);
        Owner o(200, 100);
        auto m = instance(createCurveMove, def, o);
        double last = 0.0;
        bool sawLeft = false;
        for (int i = 0; i < 63; ++i) {
            m->update();
            const double dx = o.x - 100, dy = o.y - 100;
            EXPECT_NEAR(std::hypot(dx, dy), 100.0, 0.01) << i;
            const double theta = std::atan2(dy, dx);
            double step = theta - last;
            step -= 2 * M_PI * std::round(step / (2 * M_PI));
            EXPECT_NEAR(step, speed, 1e-3) << i;
            last = theta;
            sawLeft = sawLeft || dx < -99.0;
        }
        EXPECT_TRUE(sawLeft);
    }
}

TEST_F(Moves, ACurveWithoutSpeedStaysOnItsHalfOfTheCircle) {
    const CcurveMoveBehavior def(
        writeMove("half.ini", 2, 1, {"centerX=100\ncenterY=100\nspeed=0\naccSpeed=0.05\ntick=100"}), 1);
    EXPECT_EQ(def.getNode(0).accSpeed, 0.05f); // a speed of 0 keeps the sign
    for (double startX : {200.0, 0.0}) {
        Owner o(startX, 100);
        auto m = instance(createCurveMove, def, o);
        for (int i = 0; i < 60; ++i) {
            m->update();
            EXPECT_EQ(o.x >= 100.0, startX > 100.0) << startX << " " << i;
        }
    }
}

TEST_F(Moves, ACurveStraightAboveItsCentreTakesTheCentreALittleRight) {
    const CcurveMoveBehavior def(
        writeMove("above.ini", 2, 1, {"centerX=100\ncenterY=100\nspeed=0.05\naccSpeed=0\ntick=50"}), 1);
    Owner o(100, 0);
    auto m = instance(createCurveMove, def, o);
    EXPECT_EQ(m->getNode(0).centerX, 100.1f);
    EXPECT_EQ(def.getNode(0).centerX, 100.0f); // the definition keeps its own
    EXPECT_NEAR(m->getRadius(), 100.0f, 1e-3);
    m->update();
    EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
    EXPECT_NEAR(std::hypot(o.x - 100.1, o.y - 100), 100.0, 0.01);
    // Started again from the same point the centre does not move again.
    o.x = 100;
    o.y = 0;
    m->start(0);
    EXPECT_EQ(m->getNode(0).centerX, 100.1f);
}

TEST_F(Moves, AWaitNodeHoldsItsOwnerForItsFrames) {
    const CwaitMoveBehavior def(writeMove("wait.ini", 3, 2, {"state=4\ntick=30\nnext_node=1", "state=6"}), 9);
    Owner o(12, 34);
    auto m = instance(createWaitMove, def, o);
    EXPECT_EQ(m->getType(), 3);
    EXPECT_EQ(o.state, 4);
    for (int i = 0; i < 29; ++i)
        m->update();
    EXPECT_EQ(m->getCurrentNode(), 0);
    m->update();
    EXPECT_EQ(m->getCurrentNode(), 1);
    EXPECT_EQ(o.state, 6);
    EXPECT_FALSE(m->isDone());
    m->update(); // a tick of -1 lasts one frame
    EXPECT_TRUE(m->isDone());
    EXPECT_EQ(o.x, 12.0);
    EXPECT_EQ(o.y, 34.0);
    EXPECT_EQ(o.stops, 0);
}

TEST_F(Moves, ABinaryTaggedFileHasNoNodes) {
    const std::string keys = "[info]\ntype=1\nnodes=1\n[0]\nstate=5\ndestX=300\ndestY=300\n";
    tbxtest::writeFile("tagged.ini", "move_bin\n" + keys);
    tbxtest::writeFile("plain.ini", ";move_bi\n" + keys);
    EXPECT_EQ(CfixedMoveBehavior("plain.ini", 1).getNodeCount(), 1);
    const CfixedMoveBehavior def("tagged.ini", 1);
    EXPECT_EQ(def.getNodeCount(), 0);
    Owner o(1, 2);
    o.state = 77;
    auto m = instance(createFixedMove, def, o);
    EXPECT_EQ(o.state, 77);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST_F(Moves, MovesWithoutNodesEndInTheirFirstUpdate) {
    tbxtest::writeFile("nonodes.ini", "[info]\ntype=1\n[0]\nstate=5\ndestX=300\n");
    for (const char* file : {"nonodes.ini", "missing.ini"}) {
        SCOPED_TRACE(file);
        log.clear();
        const CfixedMoveBehavior fixed(file, 1);
        EXPECT_EQ(fixed.getNodeCount(), 0);
        EXPECT_EQ(log.count("ERROR::WORLD::cannot open move file missing.ini"),
                  std::string(file) == "missing.ini" ? 1 : 0);
        Owner o(1, 2);
        o.state = 77;
        auto m = instance(createFixedMove, fixed, o);
        // Nothing read in start; an owner that clears its flag after start
        // still hears of the end.
        EXPECT_EQ(o.state, 77);
        EXPECT_EQ(o.stops, 0);
        o.stopped = false;
        m->update();
        EXPECT_TRUE(o.stopped);
        m->update();
        EXPECT_EQ(o.stops, 1);
        EXPECT_EQ(o.x, 1.0);

        const CcurveMoveBehavior curve(file, 2);
        auto c = instance(createCurveMove, curve, o);
        EXPECT_FALSE(c->isDone());
        c->update();
        EXPECT_TRUE(c->isDone());
        const CwaitMoveBehavior wait(file, 3);
        auto w = instance(createWaitMove, wait, o);
        w->update();
        EXPECT_TRUE(w->isDone());
        EXPECT_EQ(o.stops, 1);
        EXPECT_EQ(o.state, 77);
    }
}

TEST_F(Moves, NodeCountsAndNextNodesOutsideTheFileAreCut) {
    // Twenty node sections, each leading to the next: only sixteen are read,
    // and the sixteenth, whose next is not read, ends the chain.
    std::vector<std::string> bodies;
    for (int i = 0; i < 20; ++i)
        bodies.push_back("state=" + std::to_string(i) + "\ntick=1\nnext_node=" + std::to_string(i + 1));
    const CwaitMoveBehavior many(writeMove("many.ini", 3, 20, bodies), 1);
    EXPECT_EQ(many.getNodeCount(), moveMaxNodes);
    EXPECT_TRUE(log.contains("ERROR::WORLD::move file many.ini has 20 nodes, only 16 are read"));
    EXPECT_EQ(many.getNode(14).next, 15);
    EXPECT_EQ(many.getNode(15).next, -1);
    Owner o(0, 0);
    auto m = instance(createWaitMove, many, o);
    for (int i = 0; i < 16; ++i)
        m->update();
    EXPECT_EQ(o.state, 15);
    EXPECT_TRUE(m->isDone());

    // A next node the file does not have ends the move as -1 does.
    for (int bad : {2, 16, 99, -7}) {
        SCOPED_TRACE(bad);
        plat::profileCacheClear();
        log.clear();
        const std::string node0 = "destX=10\ndestY=0\nspeedX=10\nspeedY=0\naccX=0\naccY=0\nnext_node=";
        const CfixedMoveBehavior def(writeMove("badnext.ini", 1, 2, {node0 + std::to_string(bad), "destX=0"}), 1);
        EXPECT_EQ(def.getNode(0).next, -1);
        EXPECT_EQ(log.count("next_node " + std::to_string(bad) + " names no node"), 1);
        Owner f(0, 0);
        auto fm = instance(createFixedMove, def, f);
        fm->update();
        EXPECT_EQ(f.x, 10.0);
        EXPECT_EQ(f.stops, 1);
        fm->update();
        EXPECT_EQ(f.stops, 1);
    }
}

TEST_F(Moves, InstancesCopyTheirOwnKindOnly) {
    const CfixedMoveBehavior fixed(writeMove("copy.ini", 1, 1, {"state=8\ndestX=5"}), 4);
    const CwaitMoveBehavior wait(writeMove("copyw.ini", 3, 1, {"state=9\ntick=5"}), 4);
    std::unique_ptr<ImoveBehavior> m(createWaitMove("", 4));
    EXPECT_EQ(moveFileType("copy.ini"), 1);
    EXPECT_EQ(moveFileType("copyw.ini"), 3);
    EXPECT_EQ(moveFileType("none.ini"), 1);
    m->copyFrom(&fixed); // another kind: ignored
    EXPECT_EQ(static_cast<CwaitMoveBehavior*>(m.get())->getNodeCount(), 0);
    m->copyFrom(&wait);
    EXPECT_EQ(static_cast<CwaitMoveBehavior*>(m.get())->getFileName(), "copyw.ini");
    Owner o(0, 0);
    m->setOwner(&o);
    EXPECT_EQ(m->getOwner(), &o);
    m->start(0);
    EXPECT_EQ(o.state, 9);
}

TEST_F(Moves, ALinearMoverStepsThenAccelerates) {
    Owner o(10, 20);
    ClinearMove m(1.0f, -2.0f, 0.5f, 0.25f);
    m.update(); // no owner yet: nothing
    m.setOwner(&o);
    m.update();
    m.update();
    EXPECT_EQ(o.x, 12.5);
    EXPECT_EQ(o.y, 16.25);
}

// A typo in a move file is named in one line (file, section, key) and read
// as it always was: the move still flies what the readers make of it.
TEST_F(Moves, ATypoInAMoveFileIsNamedInOneLineAndReadAsBefore) {
    const std::string fixedNode = "state=1\ndestX=200\ndestY=100\nspeedX=2\nspeedY=1\naccX=0\naccY=0\nnext_node=-1";
    const struct {
        const char* name;
        std::string text;
        const char* line; // after "ERROR::WORLD::move file typo.ini "
        std::function<void(const char* file)> readAsBefore;
    } cases[] = {
        {"a count that is no number", "[info]\ntype=1\nnodes=two\n[0]\n" + fixedNode,
         "[info]: nodes=two is not a number, read as 0",
         [](const char* f) { EXPECT_EQ(CfixedMoveBehavior(f, 1).getNodeCount(), 0); }},
        {"a count below 0", "[info]\ntype=1\nnodes=-3\n[0]\n" + fixedNode,
         "[info]: nodes -3 is below 0, no nodes are read",
         [](const char* f) { EXPECT_EQ(CfixedMoveBehavior(f, 1).getNodeCount(), 0); }},
        {"a letter O for a zero", "[info]\ntype=1\nnodes=1\n[0]\ndestX=2OO\n" + fixedNode,
         "[0]: destX=2OO is not a number, read as 2",
         [](const char* f) { EXPECT_EQ(CfixedMoveBehavior(f, 1).getNode(0).destX, 2.0f); }},
        {"a fraction for a whole number", "[info]\ntype=1\nnodes=1\n[0]\nstate=1.5\n" + fixedNode,
         "[0]: state=1.5 is not a whole number, read as 1",
         [](const char* f) { EXPECT_EQ(CfixedMoveBehavior(f, 1).getNode(0).state, 1); }},
        {"a unit after the ticks", "[info]\ntype=3\nnodes=1\n[0]\ntick=30f\nnext_node=-1",
         "[0]: tick=30f is not a whole number, read as 30",
         [](const char* f) { EXPECT_EQ(CwaitMoveBehavior(f, 1).getNode(0).tick, 30); }},
        {"a word for a speed", "[info]\ntype=2\nnodes=1\n[0]\ncenterX=10\ncenterY=10\nspeed=fast\ntick=5\nnext_node=-1",
         "[0]: speed=fast is not a number, read as 0",
         [](const char* f) { EXPECT_EQ(CcurveMoveBehavior(f, 1).getNode(0).speed, 0.0f); }},
        {"a word for the next node", "[info]\ntype=3\nnodes=1\n[0]\ntick=5\nnext_node=none",
         "[0]: next_node=none is not a number, read as 0",
         [](const char* f) { EXPECT_EQ(CwaitMoveBehavior(f, 1).getNode(0).next, 0); }},
        {"a type that is no number", "[info]\ntype=curve\nnodes=1\n[0]\ntick=5",
         "[info]: type=curve is not a number, read as 0", [](const char* f) { EXPECT_EQ(moveFileType(f), 0); }},
        {"a type that names no kind", "[info]\ntype=7\nnodes=1\n[0]\ntick=5",
         "[info]: type 7 is not 1 (fixed), 2 (curve) or 3 (wait): no move is made of the file",
         [](const char* f) { EXPECT_EQ(moveFileType(f), 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbxtest::writeFile("typo.ini", c.text);
        plat::profileCacheClear();
        log.clear();
        c.readAsBefore("typo.ini");
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{std::string("ERROR::WORLD::move file typo.ini ") + c.line + "\n"}));
    }
}

// The game's own move files, read as the stages read them: not one line.
TEST_F(Moves, TheGamesOwnMoveFilesReadWithoutAWord) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tbxtest::sourcePath("content/move"))) {
        if (entry.path().extension() != ".ini")
            continue;
        const std::string name = "move/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        tbxtest::writeFile(name, tbxtest::readFile(entry.path().string()));
        log.clear();
        const int32_t type = moveFileType(name.c_str());
        ASSERT_TRUE(type >= 1 && type <= 3) << type;
        const moveFactory make = type == 1 ? createFixedMove : type == 2 ? createCurveMove : createWaitMove;
        std::unique_ptr<ImoveBehavior> definition(make(name.c_str(), 1));
        EXPECT_TRUE(log.lines().empty()) << log.joined();
        ++read;
    }
    EXPECT_GE(read, 40);
}
