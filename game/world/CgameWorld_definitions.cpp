// The stage's definitions: draws, BulletML patterns and moves that the stage
// script declares under ids of its own choosing, their lookups (the first
// declaration of an id wins; kept in an index beside the ordered lists, so a
// lookup does not scan), the making of a bullet on a pattern of the table,
// and the operations that add objects to the world's lists. A BulletML file
// is loaded, screened and its pattern checked, in one call before it joins
// the table (see bulletPatternLoader.h); one that fails is logged and left
// out.
#include "game/world/CgameWorld.h"

#include "engine/ini.h"
#include "engine/log.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/patterns/bulletPatternLoader.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/items/IitemImpl.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/moves/moveFile.h"
#include "game/world/objects/Cdraw.h"

#include <algorithm>

void CgameWorld::createDraw(int32_t id, const char* file) {
    Cdraw* d = new Cdraw(file ? file : "", id, play.shipType);
    drawDefs.push_back(d);
    drawIndex.emplace(id, d);
}

void CgameWorld::createBp(int32_t id, const char* file) {
    const char* name = file ? file : "";
    bulletPatternLoad load = loadBulletPattern(id, name);
    if (!load.pattern) {
        logPrint("ERROR::WORLD::BulletML pattern %d (%s) cannot be read: %s\n", id, name, load.problem.c_str());
        return;
    }
    bulletPattern* p = load.pattern.release();
    bulletPatterns.push_back(p);
    patternIndex.emplace(id, p);
}

void CgameWorld::createMove(int32_t id, const char* file) {
    const char* name = file ? file : "";
    ImoveBehavior* prototype = nullptr;
    auto factory = moveFactories.find(moveFileType(name));
    if (factory != moveFactories.end() && factory->second)
        prototype = factory->second(name, id);
    movePrototypes.push_back(prototype);
    if (prototype)
        moveIndex.emplace(id, prototype);
}

Cdraw* CgameWorld::createDrawInstance(int32_t id) {
    const Cdraw* d = findDrawDefinition(id);
    return d ? new Cdraw(id, *d) : nullptr;
}

const Cdraw* CgameWorld::findDrawDefinition(int32_t id) const {
    auto it = drawIndex.find(id);
    return it == drawIndex.end() ? nullptr : it->second;
}

bulletPattern* CgameWorld::findBulletML(int32_t id) const {
    auto it = patternIndex.find(id);
    return it == patternIndex.end() ? nullptr : it->second;
}

bulletPattern* CgameWorld::findBulletMLOrReport(int32_t id) {
    if (bulletPattern* pattern = findBulletML(id))
        return pattern;
    if (std::find(missingPatternIds.begin(), missingPatternIds.end(), id) == missingPatternIds.end()) {
        missingPatternIds.push_back(id);
        logPrint("ERROR::WORLD::no BulletML pattern has the id %d: its bullets are not made\n", id);
    }
    return nullptr;
}

CbulletObject* CgameWorld::makeBullet(int32_t patternId, double x, double y, double direction, double speed,
                                      int32_t drawId, bool player, int32_t seq, int32_t damage, float rank) {
    bulletPattern* pattern = findBulletMLOrReport(patternId);
    if (!pattern)
        return nullptr;
    CbulletObject* b = new CbulletObject(*this, pattern, findDrawDefinition(drawId), drawId, x, y, direction, speed,
                                         player, seq, damage, rank);
    if (b && !b->runner) {
        delete b;
        return nullptr;
    }
    return b;
}

ImoveBehavior* CgameWorld::createMoveInstance(int32_t id) {
    auto it = moveIndex.find(id);
    if (it == moveIndex.end())
        return nullptr;
    ImoveBehavior* prototype = it->second;
    auto factory = moveFactories.find(prototype->getType());
    if (factory == moveFactories.end() || !factory->second)
        return nullptr;
    ImoveBehavior* instance = factory->second("", id);
    if (instance)
        instance->copyFrom(prototype);
    return instance;
}

IitemImpl* CgameWorld::createItemImpl(int32_t kind) {
    auto it = itemFactories.find(kind);
    return it == itemFactories.end() || !it->second ? nullptr : it->second();
}

void CgameWorld::addShot(CbulletObject* shot) { shots.add(shot); }

void CgameWorld::addEnemyBullet(CbulletObject* bullet) { enemyBullets.add(bullet); }

void CgameWorld::addEffect(CeffectObject* effect) { effects.add(effect); }

void CgameWorld::addItem(CitemObject* item) { items.add(item); }
