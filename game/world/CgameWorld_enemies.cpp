// The enemies the stage script makes and drives: creation, the enemy
// operations of the script's commands, enemy fire with its repeats, and the
// background and banner commands.
#include "game/world/CgameWorld.h"

#include "game/script/Cbackground.h"
#include "game/script/CstageTitle.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/moves/ImoveBehavior.h"

CenemyObject* CgameWorld::findEnemy(int32_t id) const {
    return enemies.find([id](const CenemyObject* e) { return e->id == id; });
}

void CgameWorld::createEnemy(int32_t id, int32_t drawId, int32_t seq, int32_t moveId, int32_t x, int32_t y,
                             int32_t hp) {
    CenemyObject* e = new CenemyObject(x, y, drawId, seq);
    e->id = id;
    e->setMoveBehavior(createMoveInstance(moveId));
    e->maxHp = hp;
    e->hp = hp;
    enemies.add(e);
}

void CgameWorld::enemyFire(int32_t enemyId, int32_t patternId, float rank, int32_t drawId, int32_t dx, int32_t dy,
                           int32_t count, int32_t interval) {
    CenemyObject* e = findEnemy(enemyId);
    if (!e)
        return;
    CbulletObject* root =
        CbulletObject::fromPattern(patternId, e->x + dx, e->y + dy, 0.0, 0.0, drawId, false, 0, 1, rank);
    if (root) {
        root->setOwnerEnemy(e);
        e->addBullet(root);
    }
    if (count != 1)
        repeatFires.push_back(repeatFire{count, 1, interval, 0, enemyId, patternId, rank, drawId, dx, dy});
}

void CgameWorld::changeEnemyMove(int32_t enemyId, int32_t moveId) {
    if (CenemyObject* e = findEnemy(enemyId))
        e->setMoveBehavior(moveId == -1 ? nullptr : createMoveInstance(moveId));
}

void CgameWorld::setEnemySimpleMove(int32_t enemyId, float vx, float vy, float ax, float ay) {
    if (CenemyObject* e = findEnemy(enemyId))
        e->setSimpleMove(vx, vy, ax, ay);
}

void CgameWorld::setEnemyDieEvent(int32_t enemyId, int32_t type, int32_t p1, int32_t p2) {
    if (CenemyObject* e = findEnemy(enemyId))
        e->addDieEvent(type, p1, p2);
}

void CgameWorld::setEnemyScore(int32_t enemyId, int32_t value) {
    if (CenemyObject* e = findEnemy(enemyId))
        e->score = value;
}

void CgameWorld::setEnemyAssHp(int32_t enemyId) {
    if (CenemyObject* e = findEnemy(enemyId)) {
        e->boss = true;
        boss = e;
    }
}

void CgameWorld::updateRepeatFire() {
    if (clearing)
        return;
    size_t out = 0;
    for (size_t i = 0; i < repeatFires.size(); ++i) {
        repeatFire r = repeatFires[i];
        CenemyObject* e = findEnemy(r.enemyId);
        bool keep = e != nullptr;
        if (keep) {
            if (r.timer == r.interval) {
                CbulletObject* b = CbulletObject::fromPattern(r.patternId, e->x + r.dx, e->y + r.dy, 0.0, 0.0,
                                                              r.drawId, false, 0, 1, r.rank);
                if (b)
                    addEnemyBullet(b);
                ++r.fired;
                r.timer = 0;
                if (r.fired == r.count)
                    keep = false;
            } else {
                ++r.timer;
            }
        }
        if (keep)
            repeatFires[out++] = r;
    }
    repeatFires.resize(out);
}

void CgameWorld::loadBG(const char* file) {
    if (background) {
        background->release();
        delete background;
    }
    background = new Cbackground();
    background->load(file ? file : "");
}

void CgameWorld::changeBGSpeed(float speed) {
    if (background)
        background->speed = speed;
}

void CgameWorld::showStageTitle(int32_t n) {
    (void)n;
    if (stageTitle)
        stageTitle->start();
}
