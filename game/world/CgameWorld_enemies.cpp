// The enemies the stage script makes and drives: creation, the enemy
// operations of the script's commands, enemy fire with its repeats, and the
// background, banner, music, sound and portrait commands.
//
// Enemies are found by id through an index beside the enemy list (an id's
// enemies in list order, so the first in the list is the one found, also
// with duplicates): the repeat fire looks its enemy up every frame. The
// field holds at most maxEnemies enemies alive (CgameWorld.h); a creation
// past them makes nothing.
#include "game/world/CgameWorld.h"

#include "game/world/resources/CsoundBank.h"
#include "game/world/presentation/Cbackground.h"
#include "game/world/presentation/CstageTitle.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/moves/ImoveBehavior.h"

#include <algorithm>

CenemyObject* CgameWorld::findEnemy(int32_t id) const {
    auto it = enemyIndex.find(id);
    return it == enemyIndex.end() || it->second.empty() ? nullptr : it->second.front();
}

void CgameWorld::unindexEnemy(CenemyObject* enemy) {
    if (!enemy || !enemy->indexed)
        return;
    enemy->indexed = false;
    auto erase = [this, enemy](decltype(enemyIndex)::iterator it) {
        std::vector<CenemyObject*>& same = it->second;
        auto e = std::find(same.begin(), same.end(), enemy);
        if (e == same.end())
            return false;
        same.erase(e); // keeps the list order of the others
        if (same.empty())
            enemyIndex.erase(it);
        return true;
    };
    auto it = enemyIndex.find(enemy->id);
    if (it != enemyIndex.end() && erase(it))
        return;
    // Its id was changed after it was made: looked for everywhere.
    for (auto i = enemyIndex.begin(); i != enemyIndex.end(); ++i)
        if (erase(i))
            return;
}

void CgameWorld::createEnemy(int32_t id, int32_t drawId, int32_t seq, int32_t moveId, int32_t x, int32_t y,
                             int32_t hp) {
    // The commands that name a refused enemy's id reach whatever enemy of
    // that id is alive, or none: its die events and boss mark are lost.
    if (enemies.count() >= maxEnemies) {
        logOnce(reports.enemiesFull,
                "ERROR::WORLD::the field holds %zu enemies, the most it takes: enemy %d is not made, nor any other "
                "while it holds as many (logged once a stage)\n",
                maxEnemies, id);
        return;
    }
    CenemyObject* e = new CenemyObject(x, y, drawId, seq);
    e->id = id;
    e->setMoveBehavior(createMoveInstance(moveId));
    e->maxHp = hp;
    e->hp = hp;
    enemies.add(e);
    enemyIndex[id].push_back(e);
    e->indexed = true;
}

void CgameWorld::enemyFire(int32_t enemyId, int32_t patternId, float rank, int32_t drawId, int32_t dx, int32_t dy,
                           int32_t count, int32_t interval) {
    CenemyObject* e = findEnemy(enemyId);
    if (!e)
        return;
    // The root bullet hangs on the enemy: it runs the pattern from there,
    // moves with the enemy and is tested against the ship by it. None when
    // the pattern is missing or the bullet pool is empty.
    CbulletObject* root = makeBullet(patternId, e->x + dx, e->y + dy, 0.0, 0.0, drawId, false, 0, 1, rank);
    if (root) {
        root->setOwnerEnemy(e);
        e->addBullet(root);
    }
    if (count == 1)
        return;
    if (repeatFires.size() >= maxRepeatFires) {
        logOnce(reports.repeatFiresFull,
                "ERROR::WORLD::%zu enemy fires repeat already, the most there may be: the fire of enemy %d and "
                "every one after it while as many repeat fire their root bullet only (logged once a stage)\n",
                maxRepeatFires, enemyId);
        return;
    }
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
    CenemyObject* e = findEnemy(enemyId);
    if (!e)
        return;
    if (e->dieEvents.size() >= maxDieEvents) {
        logOnce(reports.dieEventsFull,
                "ERROR::WORLD::enemy %d holds %zu die events, the most an enemy takes: this one (type %d) and every "
                "one after it on a full enemy are not added (logged once a stage)\n",
                enemyId, maxDieEvents, type);
        return;
    }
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
    if (play.clearing)
        return;
    // Records are values: a finished record, or one whose enemy is gone, is
    // dropped by closing the gap (the order of the others is kept).
    size_t out = 0;
    for (size_t i = 0; i < repeatFires.size(); ++i) {
        repeatFire r = repeatFires[i];
        CenemyObject* e = findEnemy(r.enemyId);
        bool keep = e != nullptr;
        if (keep) {
            if (r.timer == r.interval) {
                // A free bullet from where the enemy stands now; none when
                // the pattern is missing or the bullet pool is empty (the
                // repeat still counts).
                CbulletObject* b =
                    makeBullet(r.patternId, e->x + r.dx, e->y + r.dy, 0.0, 0.0, r.drawId, false, 0, 1, r.rank);
                if (b)
                    addEnemyBullet(b);
                if (r.fired < INT32_MAX)
                    ++r.fired;
                r.timer = 0;
                if (r.fired == r.count)
                    keep = false;
            } else if (r.timer < INT32_MAX) {
                ++r.timer;
            }
        }
        if (keep)
            repeatFires[out++] = r;
    }
    repeatFires.resize(out);
}

bool CgameWorld::mayLoad(stageReports::loads& kind, int32_t bound, const char* what, const char* file) {
    if (kind.count < bound) {
        ++kind.count;
        return true;
    }
    logOnce(kind.full,
            "ERROR::WORLD::the stage has loaded %d %s, the most it may: %s and every one after it are not loaded "
            "(logged once a stage)\n",
            bound, what, file);
    return false;
}

void CgameWorld::loadBG(const char* file) {
    const char* name = file ? file : "";
    if (!mayLoad(reports.backgrounds, maxBackgroundLoads, "backgrounds", name))
        return;
    if (background) {
        background->release();
        delete background;
        background = nullptr;
    }
    background = new Cbackground();
    background->load(name);
}

void CgameWorld::changeBGSpeed(float speed) {
    if (background)
        background->speed = speed;
}

void CgameWorld::showStageTitle(int32_t n) {
    (void)n; // the banner shows the stage it was made for
    if (stageTitle)
        stageTitle->start();
}

void CgameWorld::playBGM(const char* file) {
    const char* name = file ? file : "";
    if (mayLoad(reports.music, maxMusicChanges, "pieces of music", name))
        CsoundBank::instance()->playMusic(name);
}

void CgameWorld::loadOtherES(int32_t slot, const char* file) {
    const char* name = file ? file : "";
    if (mayLoad(reports.sounds, maxSoundLoads, "sounds", name))
        CsoundBank::instance()->loadSlot(slot, name);
}

void CgameWorld::createNPC(int32_t id) {
    if (!dialogBox)
        return;
    // A slot reads the same picture whenever it loads: once a stage is
    // enough, whether it was read or not.
    if (id >= 0 && id < CdialogBox::npcSlots) {
        bool& tried = reports.npcTried[id];
        if (tried) {
            logOnce(reports.npcRepeated,
                    "ERROR::WORLD::NPC portrait %d is loaded again: the stage loads each portrait once, this load "
                    "and every later one of a loaded portrait read nothing (logged once a stage)\n",
                    id);
            return;
        }
        tried = true;
    }
    dialogBox->loadNpc(id);
}
