// Items: where they start and scatter, the fall, the attraction square, the
// homing and its speed, the ship lost while an item homes in, and the items
// that cannot be shown or collected.
#include "engine/CgxDX9.h"
#include "engine/random.h"
#include "game/world/objects/Cdraw.h"
#include "platform/profile.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tbxtest;

namespace {

class Items : public PlayTest {
protected:
    // An item that does not fall.
    CitemObject* hovering(int32_t x, int32_t y, int32_t kind = item500G) {
        CitemObject* it = new CitemObject(x, y, kind, 1);
        it->fallSpeed = it->fallAccel = it->fallJerk = 0.0f;
        return it;
    }
    // How many quads the item's draw puts out.
    size_t drawnQuads(CitemObject* it) {
        record().clear();
        gx->beginScene(0);
        it->draw();
        gx->endScene();
        return record().draws().size();
    }
};

} // namespace

TEST_F(Items, StartWhereTheyAreDroppedOrScatterByFourPixelsForEachDroppedWithThem) {
    randomSeed(99);
    CitemObject* one = new CitemObject(120, 340, item500G, 1);
    EXPECT_EQ(one->x, 120.0);
    EXPECT_EQ(one->y, 340.0);
    delete one;

    // The fall's three draws come first, then x, then y.
    randomSeed(4242);
    const float speed = randomFloat(-1.5f, -0.2f);
    const float accel = randomFloat(0.01f, 0.02f);
    const float jerk = randomFloat(0.00004f, 0.0002f);
    const int32_t dx = randomInt(-12, 12);
    const int32_t dy = randomInt(-12, 12);
    randomSeed(4242);
    CitemObject* three = new CitemObject(120, 340, item500G, 3);
    EXPECT_EQ(three->fallSpeed, speed);
    EXPECT_EQ(three->fallAccel, accel);
    EXPECT_EQ(three->fallJerk, jerk);
    EXPECT_EQ(three->x, 120.0 + dx);
    EXPECT_EQ(three->y, 340.0 + dy);
    delete three;

    for (int i = 0; i < 200; ++i) {
        CitemObject* it = new CitemObject(120, 340, item500G, 3);
        EXPECT_LE(std::fabs(it->x - 120.0), 12.0);
        EXPECT_LE(std::fabs(it->y - 340.0), 12.0);
        EXPECT_GE(it->fallSpeed, -1.5f);
        EXPECT_LE(it->fallSpeed, -0.2f);
        delete it;
    }
    // Counts no caller passes: the scatter stays within its cap.
    for (int32_t count : {0, -3, INT32_MIN, INT32_MAX}) {
        CitemObject* it = new CitemObject(0, 0, item500G, count);
        EXPECT_LE(std::fabs(it->x), 4.0 * CitemObject::maxScatterCount) << count;
        delete it;
    }
}

TEST_F(Items, RiseFirstThenFallFasterAndFasterStraightDown) {
    placeShip(-1000.0, -1000.0);
    CitemObject* it = new CitemObject(200, 300, item500G, 1);
    it->fallSpeed = -1.0f;
    it->fallAccel = 0.01f;
    it->fallJerk = 0.001f;
    std::vector<double> ys;
    for (int i = 0; i < 40; ++i) {
        it->update();
        ys.push_back(it->y);
        EXPECT_EQ(it->x, 200.0);
    }
    // speed -1 + 0.011, then + 0.012, ...: the accelerations add in f32.
    float speed = -1.0f, accel = 0.01f;
    double y = 300.0;
    for (int i = 0; i < 40; ++i) {
        accel += 0.001f;
        speed += accel;
        y += speed;
        EXPECT_DOUBLE_EQ(ys[static_cast<size_t>(i)], y) << i;
    }
    EXPECT_LT(ys[0], 300.0);
    EXPECT_GT(ys[39], ys[38]);
    delete it;
}

TEST_F(Items, AreDrawnInWithinSixtyFourPixelsOnBothAxesFromTheNextFrame) {
    struct Case {
        double dx, dy;
        bool attracted;
    };
    for (const Case c : {Case{64, 64, true}, Case{-64, -64, true}, Case{64.9, -64.9, true}, Case{65, 0, false},
                         Case{0, -65, false}, Case{-65, 64, false}}) {
        CitemObject* it = hovering(200, 300);
        placeShip(200.0 + c.dx, 300.0 + c.dy);
        it->update();
        EXPECT_EQ(it->attracted, c.attracted) << c.dx << ", " << c.dy;
        EXPECT_EQ(it->x, 200.0); // this frame's motion is still the fall
        it->update();
        EXPECT_EQ(it->x != 200.0, c.attracted);
        delete it;
    }
}

TEST_F(Items, HomeOneAxisAtATimeFasterByATenthEveryFrame) {
    CitemObject* it = hovering(200, 300);
    placeShip(240.0, 298.0); // 40 to the right, 2 above: y stays in the dead zone
    it->update();             // drawn in
    ASSERT_TRUE(it->attracted);
    float speed = 2.0f;
    double x = 200.0;
    for (int i = 0; i < 10; ++i) {
        it->update();
        x += speed;
        speed += 0.1f;
        EXPECT_DOUBLE_EQ(it->x, x) << i;
        EXPECT_EQ(it->y, 300.0);
    }
    EXPECT_EQ(it->homeSpeed, speed);
    EXPECT_LT(it->homeSpeed, 3.0f); // 2.999999 in f32 steps
    EXPECT_GT(it->homeSpeed, 2.9999f);
    // Within 3 pixels on both axes it stands, and the speed still rises.
    it->x = 238.0;
    it->update();
    EXPECT_EQ(it->x, 238.0);
    EXPECT_FLOAT_EQ(it->homeSpeed, speed + 0.1f);
    // Both axes at once when both are far.
    it->x = 200.0;
    it->y = 340.0;
    const float s = it->homeSpeed;
    it->update();
    EXPECT_DOUBLE_EQ(it->x, 200.0 + s);
    EXPECT_DOUBLE_EQ(it->y, 340.0 - s);
    delete it;
}

TEST_F(Items, LosingTheShipWhileHomingFallsOnWithTheMotionFromBefore) {
    CitemObject* it = new CitemObject(200, 300, item500G, 1);
    it->fallSpeed = 0.5f;
    it->fallAccel = 0.02f;
    it->fallJerk = 0.0f;
    world->addItem(it);
    placeShip(230.0, 340.0);
    frames(5); // drawn in, then homing
    ASSERT_TRUE(it->attracted);
    const double y = it->y;
    delete world->ship;
    world->ship = nullptr;
    frame();
    EXPECT_FALSE(it->attracted);
    // The fall goes on from where it was when the homing began.
    const float speed = 0.5f + 0.02f + 0.02f;
    EXPECT_EQ(it->fallSpeed, speed);
    EXPECT_DOUBLE_EQ(it->y, y + static_cast<double>(speed));
}

TEST_F(Items, OfNoKindAreInertAndWithoutADrawAreNeitherShownNorCollected) {
    tbxtest::LogCapture log;
    CitemObject* inert = new CitemObject(224, 560, 9, 1); // on the ship
    EXPECT_EQ(log.count("an item of kind 9"), 1);
    EXPECT_EQ(inert->impl, nullptr);
    EXPECT_EQ(inert->getCollision(), nullptr);
    EXPECT_EQ(drawnQuads(inert), 0u);
    CitemObject* shown = hovering(100, 100);
    EXPECT_EQ(drawnQuads(shown), 1u);
    delete shown;
    world->addItem(inert);
    inert->fallSpeed = 60.0f;
    world->play.score = 0;
    frame();
    EXPECT_EQ(world->play.score, 0);
    EXPECT_TRUE(world->items.contains(inert));
    EXPECT_FALSE(inert->attracted); // nothing to collect: not drawn in
    frame(); // fallen out of the field: culled
    EXPECT_TRUE(world->items.empty());

    // A kind whose draw the stage did not declare.
    world->clear(false);
    CitemObject* blank = new CitemObject(224, 560, item2000G, 1);
    ASSERT_NE(blank->impl, nullptr);
    EXPECT_EQ(blank->impl->getDraw(), nullptr);
    EXPECT_EQ(blank->getCollision(), nullptr);
    EXPECT_EQ(drawnQuads(blank), 0u);
    world->addItem(blank);
    world->updateItems();
    EXPECT_EQ(world->play.score, 0);
    EXPECT_FALSE(blank->attracted);
}

TEST_F(Items, FollowAMoveInsteadOfFalling) {
    tbxtest::writeFile("hold.ini", "[info]\ntype=3\nnodes=1\n[0]\nstate=0\ntick=100\nnext_node=-1\n");
    plat::profileCacheClear();
    world->createMove(3, "hold.ini");
    placeShip(-1000.0, -1000.0);
    CitemObject* it = new CitemObject(200, 300, item500G, 1);
    it->setMoveBehavior(world->createMoveInstance(3));
    ASSERT_NE(it->moveBehavior, nullptr);
    for (int i = 0; i < 10; ++i)
        it->update();
    EXPECT_EQ(it->y, 300.0);
    it->setMoveBehavior(nullptr);
    it->update();
    EXPECT_NE(it->y, 300.0);
    delete it;
}
