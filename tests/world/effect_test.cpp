// Effects: their lifetime, their first clip, a draw id without a definition,
// and the world's effect pass that deletes the dead and the far away.
#include "engine/CgxDX9.h"
#include "engine/Csprite.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/objects/Cdraw.h"
#include "tests/world/world_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test runs in gaming with one three-clip draw declared under id 40. Id 41 is left
// undeclared, so an effect asking for it has nothing to show.
class Effects : public tbxtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        picture("fx.png", 64, 16);
        spriteDraw("fx.ini", "fx.png", 8, 8, 3);
        enterGaming();
        world->createDraw(40, "fx.ini");
    }
};

} // namespace

TEST_F(Effects, LiveTheirLifetimeOrForever) {
    struct Case {
        int32_t lifetime, deadAfter;
    };
    // A lifetime of 0 behaves like 1: the effect still gets one update and is dead after it.
    for (const Case c : {Case{1, 1}, Case{70, 70}, Case{0, 1}}) {
        CeffectObject e(10.0, 10.0, c.lifetime, 40, 0);
        for (int i = 1; i <= c.deadAfter; ++i) {
            // Checked before each update, so an effect that dies early fails here just as one that
            // dies late fails below.
            EXPECT_FALSE(e.dead) << c.lifetime << " before update " << i;
            e.update();
        }
        EXPECT_TRUE(e.dead) << c.lifetime;
    }
    CeffectObject endless(10.0, 10.0, -1, 40, 0);
    for (int i = 0; i < 10000; ++i)
        endless.update();
    EXPECT_FALSE(endless.dead);
    // An endless effect does not count its age at all, so there is nothing to overflow however
    // long it runs.
    EXPECT_EQ(endless.age, 0);
}

TEST_F(Effects, StartOnTheirClipAndWithoutADefinitionDrawNothing) {
    CeffectObject first(10.0, 10.0, 5, 40, 0);
    CeffectObject third(10.0, 10.0, 5, 40, 2);
    ASSERT_NE(first.drawInstance, nullptr);
    const Csprite* a = first.drawInstance->getSprite();
    const Csprite* c = third.drawInstance->getSprite();
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->clip, 0);
    EXPECT_EQ(c->clip, 2);
    EXPECT_FLOAT_EQ(c->quad.v[0].u * static_cast<float>(c->texWidth), 32.0f); // clip 2 starts 2 * 16 texels on

    // Without a drawing the lifetime still runs, so such an effect is dead after its three updates
    // like any other.
    CeffectObject none(10.0, 10.0, 3, 41, 2);
    EXPECT_EQ(none.drawInstance, nullptr);
    record().clear();
    gx->beginScene(0);
    none.draw();
    gx->endScene();
    EXPECT_TRUE(record().draws().empty());
    for (int i = 0; i < 3; ++i)
        none.update();
    EXPECT_TRUE(none.dead);
}

TEST_F(Effects, TheEffectPassDeletesTheDeadAndTheFarAway) {
    world->addEffect(new CeffectObject(100.0, 100.0, 2, 40, 0));  // dies in its second update
    world->addEffect(new CeffectObject(100.0, 100.0, -1, 40, 0)); // stays
    // The right edge is exclusive: x = 512 is out, 511.9 is in. Being far away counts even for an
    // endless effect.
    world->addEffect(new CeffectObject(512.0, 100.0, -1, 40, 0)); // outside the cull bounds
    world->addEffect(new CeffectObject(511.9, 663.9, -1, 40, 0)); // just inside
    world->updateEffects();
    // The far one goes in the first pass; the one with lifetime 2 has had one update and goes in
    // the second.
    EXPECT_EQ(world->effects.count(), 3u);
    world->updateEffects();
    EXPECT_EQ(world->effects.count(), 2u);
    // Compacted before indexing, so the two survivors sit at 0 and 1 in the order they were added.
    world->effects.compact();
    EXPECT_EQ(world->effects.at(0)->lifetime, -1);
    EXPECT_EQ(world->effects.at(1)->x, 511.9);
}
