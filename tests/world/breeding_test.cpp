// Bullets that fire copies of themselves on their first turn: a pass visits
// the copies born during it only up to the bound of births, so the frame
// ends; the rest are visited from the next pass on, first in the list. With
// the bullets culled as fast as they are born, this is what would otherwise
// run for ever: every cull frees a pool slot for the next copy. Copies that
// fire without a wait are held by the frame's bound of pattern work.
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/objects/objectPools.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace tbxtest;

namespace {

// A bullet that, at every visit, fires a copy of itself where it stands
// into its own kind of list and then steps out of the field, so the pass
// culls it (and deletes it). Each is numbered in its id, in the order of
// birth.
class BreedingBullet : public CbulletObject {
public:
    BreedingBullet(double px, double py, bool isPlayer) {
        setUp(px, py, 0.0, 0.0, CgameWorld::instance().findDrawDefinition(bulletDraw), bulletDraw, isPlayer, 0, 1,
              1.0f);
        id = born++;
    }
    void update() override {
        ++visits;
        if (firstVisited < 0)
            firstVisited = id;
        if (BreedingBullet* copy = new BreedingBullet(x, y, player)) {
            if (player) {
                CgameWorld::instance().addShot(copy);
            } else if (CenemyObject* e = getOwnerEnemy()) {
                copy->setOwnerEnemy(e);
                e->addBullet(copy);
            } else {
                CgameWorld::instance().addEnemyBullet(copy);
            }
            lastBorn = copy;
        }
        x += 1000.0; // out of the field: culled at once
    }
    static size_t visits;
    static int32_t born;
    static int32_t firstVisited; // -1 until a visit after it is reset
    static BreedingBullet* lastBorn;
};
size_t BreedingBullet::visits = 0;
int32_t BreedingBullet::born = 0;
int32_t BreedingBullet::firstVisited = -1;
BreedingBullet* BreedingBullet::lastBorn = nullptr;
static_assert(sizeof(BreedingBullet) == sizeof(CbulletObject), "fits a bullet slot");

enum class Kind { attached, free, shot };

struct BreedCase {
    const char* name;
    Kind kind;
};
const BreedCase kBreedCases[] = {
    {"an enemy's bullets", Kind::attached},
    {"the free enemy bullets", Kind::free},
    {"the player's shots", Kind::shot},
};

// The breeding pattern as a stage author writes it.
const char* const kBreedingPattern =
    "<?xml version=\"1.0\" ?>\n"
    "<bulletml>\n"
    "<action label=\"top\"><fire><bulletRef label=\"b\"/></fire></action>\n"
    "<bullet label=\"b\"><action><repeat><times>9999</times><action>\n"
    "<fire><direction type=\"sequence\">37</direction><speed>1</speed><bulletRef label=\"b\"/></fire><wait>1</wait>\n"
    "</action></repeat></action></bullet>\n"
    "</bulletml>\n";

constexpr int32_t kBreedingId = 7;

class Breeding : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        BreedingBullet::visits = 0;
        BreedingBullet::lastBorn = nullptr;
        recordingShip()->flight.invincible = 1 << 30;
        world->ship->x = 224.0;
        world->ship->y = 560.0;
    }

    // The pattern loaded under kBreedingId and fired once by a new enemy 1
    // standing at (x, 300); none when either failed.
    CenemyObject* fireFromEnemyAt(const std::string& pattern, int32_t x, LogCapture& log) {
        writeFile("breed.xml", pattern);
        world->createBp(kBreedingId, "breed.xml");
        if (!world->findBulletML(kBreedingId)) {
            ADD_FAILURE() << log.joined();
            return nullptr;
        }
        CenemyObject* e = enemy(1, x, 300, 1 << 30);
        if (e)
            world->enemyFire(1, kBreedingId, 1.0f, bulletDraw, 0, 0, 1, 0);
        return e;
    }

    // The list the case's bullets live in.
    const CobjectList<CbulletObject>& listOf(Kind kind, CenemyObject* e) const {
        return kind == Kind::attached ? e->bullets : (kind == Kind::shot ? world->shots : world->enemyBullets);
    }
};

} // namespace

TEST_F(Breeding, APassVisitsAtMostTheBoundOfBirthsAndTheNextPassGoesOnWithTheRest) {
    for (const BreedCase& c : kBreedCases) {
        SCOPED_TRACE(c.name);
        BreedingBullet::visits = 0;
        CenemyObject* e = enemy(1, 300, 100, 10);
        BreedingBullet* first = new BreedingBullet(300.0, 100.0, c.kind == Kind::shot);
        if (c.kind == Kind::attached) {
            first->setOwnerEnemy(e);
            e->addBullet(first);
        } else if (c.kind == Kind::shot) {
            world->addShot(first);
        } else {
            world->addEnemyBullet(first);
        }
        const CobjectList<CbulletObject>& list = listOf(c.kind, e);

        frame();
        // The bullet there at the start and the bound of its copies: the
        // last copy born waits, alone in the list.
        EXPECT_EQ(BreedingBullet::visits, 1 + maxBirthsPerPass);
        ASSERT_EQ(list.count(), 1u);
        BreedingBullet* waiting = BreedingBullet::lastBorn;
        EXPECT_TRUE(list.contains(waiting));
        EXPECT_DOUBLE_EQ(waiting->x, 300.0); // not yet moved
        EXPECT_LE(list.slots(), 2 + maxBirthsPerPass);

        // The next pass starts with it (and culls it), and stops at the
        // bound again.
        const int32_t waitingNumber = waiting->id;
        BreedingBullet::firstVisited = -1;
        frame();
        EXPECT_EQ(BreedingBullet::visits, 2 * (1 + maxBirthsPerPass));
        EXPECT_EQ(BreedingBullet::firstVisited, waitingNumber);
        ASSERT_EQ(list.count(), 1u);
        EXPECT_EQ(BreedingBullet::lastBorn->id, waitingNumber + static_cast<int32_t>(1 + maxBirthsPerPass));
        EXPECT_LE(list.slots(), 2 + maxBirthsPerPass);

        world->runPendingDeletes();
        world->enemies.deleteAll();
        world->shots.deleteAll();
        world->enemyBullets.deleteAll();
        EXPECT_EQ(bulletPool.liveCount(), 0);
    }
}

TEST_F(Breeding, AnEnemyNearTheCullEdgeFiringCopiesOfItselfEndsEveryFrameWithTheListsBounded) {
    // The enemy, 32 pixels inside the right edge of the cull bounds, drifts
    // toward it (still inside after the last frame): every attached bullet
    // visited is carried by its move, a copy born in the visit too, so a line
    // of copies marches out of the bounds within one pass, and from there on
    // every copy is born outside them and culled at once, giving its slot to
    // the next.
    LogCapture log;
    CenemyObject* e = fireFromEnemyAt(kBreedingPattern, 480, log);
    ASSERT_NE(e, nullptr);
    world->setEnemySimpleMove(1, 0.05f, 0.0f, 0.0f, 0.0f);

    // Every frame ends, and every pass leaves its list with the objects still
    // live (at most the bullet and shot pools' 2 x 4000), the holes of those
    // at its start that left (as many again at most) and of the births it
    // visited (the bound).
    const size_t pooled = 2 * static_cast<size_t>(objectPoolCapacity);
    const size_t bound = 2 * pooled + maxBirthsPerPass;
    size_t mostSlots = 0;
    for (int f = 0; f < 600; ++f) {
        frame();
        ASSERT_TRUE(world->enemies.contains(e)) << "frame " << f;
        mostSlots = std::max({mostSlots, e->bullets.slots(), world->enemyBullets.slots()});
        ASSERT_LE(e->bullets.slots(), bound) << "frame " << f;
        ASSERT_LE(world->enemyBullets.slots(), bound) << "frame " << f;
    }
    // It bred as far as the pool lets it.
    EXPECT_GT(mostSlots, static_cast<size_t>(objectPoolCapacity) / 2);
    world->clear(true);
    world->runPendingDeletes();
    EXPECT_EQ(bulletPool.liveCount(), 0);
    EXPECT_EQ(shotPool.liveCount(), 0);
}

// The same pattern firing without a wait: every turn of every copy fires
// thousands, so the frame's turns together would make hundreds of millions
// of callbacks. The frame ends at its bound of pattern work (the turn that
// crosses it finishes), the turns past it wait for the next frame, which
// starts its count anew, and the deferral is logged once.
TEST_F(Breeding, CopiesFiredWithoutAWaitEndEachFrameAtItsBoundOfPatternWork) {
    std::string pattern = kBreedingPattern;
    pattern.replace(pattern.find("<wait>1</wait>"), 14, "<wait>0</wait>");
    pattern.replace(pattern.find("9999"), 4, "6378");
    LogCapture log;
    ASSERT_NE(fireFromEnemyAt(pattern, 224, log), nullptr);

    const int64_t most = CMyBulletCommand::frameCallBudget + CMyBulletCommand::callBudget;
    int deferredFrames = 0;
    for (int f = 0; f < 20; ++f) {
        frame();
        ASSERT_EQ(world->patternWork.frame, world->play.frame) << "frame " << f;
        ASSERT_LE(world->patternWork.calls, most) << "frame " << f;
        deferredFrames += world->patternWork.calls >= CMyBulletCommand::frameCallBudget;
    }
    EXPECT_GT(deferredFrames, 10);
    EXPECT_EQ(log.count("the turns left in the frame wait for the next"), 1) << log.joined();
    world->clear(true);
    world->runPendingDeletes();
    EXPECT_EQ(bulletPool.liveCount(), 0);
}
