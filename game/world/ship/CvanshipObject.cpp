// For now the ship enters along its move and then stands still under the
// player; its controls, weapons, bombs and pictures come with the ship's
// own work.
#include "game/world/ship/CvanshipObject.h"

#include "game/world/CgameWorld.h"
#include "game/world/moves/ImoveBehavior.h"

CvanshipObject::CvanshipObject() {
    id = -1;
    lives = CgameWorld::instance().lives;
    bombs = 3;
    reset();
    hitShape.addRect(-2.0f, -2.0f, 2.0f, 2.0f);
}

CvanshipObject::~CvanshipObject() {
    delete moveBehavior;
    moveBehavior = nullptr;
}

void CvanshipObject::reset() {
    x = 224.0;
    y = 620.0;
    moveStopped = false;
    invincible = 120;
    slow = false;
    charge = 0;
    charged = false;
    state = 0;
    burstRunning = false;
    burstQueued = false;
    lastBurstFrame = 0;
    weapon0Count = 0;
    weapon2Count = 0;
    weapon0Interval = 8;
    weapon1Interval = 8;
    weapon2Interval = 4;
    setMoveBehavior(CgameWorld::instance().createMoveInstance(0));
}

void CvanshipObject::setMoveBehavior(ImoveBehavior* behavior) {
    delete moveBehavior;
    moveBehavior = behavior;
    if (!behavior)
        return;
    behavior->setOwner(this);
    behavior->start(0);
    moveStopped = false;
}

void CvanshipObject::update() {
    if (invincible > 0)
        --invincible;
    if (moveBehavior && !moveStopped)
        moveBehavior->update();
}

void CvanshipObject::draw() {}
void CvanshipObject::hit() {}
void CvanshipObject::addPower(int32_t) {}
void CvanshipObject::addLife() {}
void CvanshipObject::addBomb() {}
void CvanshipObject::fire() {}
void CvanshipObject::switchWeapon() {}
void CvanshipObject::updateBurst() {}
void CvanshipObject::stop() {}

void CvanshipObject::setUpType(float speedOfType, const int32_t damage[3][4], const char* picture) {
    (void)picture;
    shipSpeed = speedOfType;
    for (int w = 0; w < 3; ++w)
        for (int l = 0; l < 4; ++l)
            damageTable[w][l] = damage[w][l];
}

namespace {
constexpr int32_t kDamage0[3][4] = {{10, 14, 18, 22}, {8, 10, 12, 14}, {8, 9, 10, 11}};
constexpr int32_t kDamage1[3][4] = {{10, 18, 26, 34}, {8, 9, 10, 11}, {8, 9, 10, 11}};
constexpr int32_t kDamage2[3][4] = {{10, 14, 18, 22}, {8, 9, 10, 11}, {8, 10, 12, 14}};
} // namespace

CvanshipType0::CvanshipType0() { setUpType(2.75f, kDamage0, "0vanship.png"); }
void CvanshipType0::bomb() {}
CvanshipType1::CvanshipType1() { setUpType(2.5f, kDamage1, "1vanship.png"); }
void CvanshipType1::bomb() {}
CvanshipType2::CvanshipType2() { setUpType(3.0f, kDamage2, "2vanship.png"); }
void CvanshipType2::bomb() {}
