// The object pools: storage order, reuse, independence, an empty pool, a
// second give-back, and objects still live at exit.
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/objects/objectPools.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Pools : testing::Test {
    void SetUp() override {
        for (CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
            p->reset();
    }
    void TearDown() override {
        for (CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
            p->reset();
    }
};

} // namespace

TEST_F(Pools, TheFirstTakeIsTheLastSlotAndAGiveBackIsTheNextTake) {
    CbulletObject* a = new CbulletObject();
    EXPECT_EQ(static_cast<const void*>(a), bulletPool.slot(objectPoolCapacity - 1));
    CbulletObject* b = new CbulletObject();
    EXPECT_EQ(static_cast<const void*>(b), bulletPool.slot(objectPoolCapacity - 2));
    delete a;
    CbulletObject* c = new CbulletObject();
    EXPECT_EQ(c, a);
    delete b;
    delete c;
    EXPECT_EQ(bulletPool.freeCount(), objectPoolCapacity);
}

TEST_F(Pools, EachClassHasItsOwnPool) {
    CgameObject* shot = new CshotObject(1.0, 2.0, 0.0, 1.0, nullptr, 0, 1);
    CgameObject* item = new CitemObject(3, 4, -1, 1);
    EXPECT_TRUE(shotPool.isLive(shot));
    EXPECT_TRUE(itemPool.isLive(item));
    EXPECT_EQ(bulletPool.liveCount(), 0);
    EXPECT_EQ(shotPool.liveCount(), 1);
    EXPECT_EQ(itemPool.liveCount(), 1);
    // Deleted through the base: each goes back to its own pool.
    delete shot;
    delete item;
    EXPECT_EQ(shotPool.liveCount(), 0);
    EXPECT_EQ(itemPool.liveCount(), 0);
    EXPECT_EQ(bulletPool.freeCount(), objectPoolCapacity);
}

TEST_F(Pools, AnEmptyPoolGivesNoneAndRunsNoConstructor) {
    std::vector<CshotObject*> all;
    for (int i = 0; i < objectPoolCapacity; ++i)
        all.push_back(new CshotObject(0.0, 0.0, 0.0, 0.0, nullptr, 0, 1));
    EXPECT_EQ(shotPool.freeCount(), 0);
    CshotObject* extra = new CshotObject(0.0, 0.0, 0.0, 0.0, nullptr, 0, 1);
    EXPECT_EQ(extra, nullptr);
    delete extra; // deleting none does nothing
    for (CshotObject* s : all)
        delete s;
    EXPECT_EQ(shotPool.freeCount(), objectPoolCapacity);
}

TEST_F(Pools, ASecondGiveBackIsRefusedAndChangesNothing) {
    tbxtest::LogCapture log;
    CitemObject* a = new CitemObject(0, 0, -1, 1);
    delete a;
    const int32_t freeBefore = itemPool.freeCount();
    itemPool.give(a);
    EXPECT_EQ(itemPool.freeCount(), freeBefore);
    EXPECT_TRUE(log.contains("ERROR::WORLD::item pool: refused"));
    // No two users share the slot: the next two takes are different objects.
    CitemObject* b = new CitemObject(0, 0, -1, 1);
    CitemObject* c = new CitemObject(0, 0, -1, 1);
    EXPECT_NE(b, c);
    delete b;
    delete c;
    // A pointer that is no slot at all is refused too.
    int local = 0;
    itemPool.give(&local);
    EXPECT_EQ(log.count("ERROR::WORLD::item pool: refused"), 2);
}

TEST_F(Pools, ObjectsStillLiveAtExitAreDestroyedOnce) {
    // A child leaves objects in all three pools and exits normally; the
    // pools' destructors run at its exit (under the leak checker in the
    // sanitizer build, whose report would make the exit code non-zero).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        new CbulletObject();
        new CshotObject(0.0, 0.0, 0.0, 0.0, nullptr, 0, 1);
        CitemObject* i = new CitemObject(0, 0, -1, 1);
        delete i;
        new CitemObject(0, 0, -1, 1);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
