// The stage's definitions: draws, BulletML patterns and moves that the stage
// script declares under ids of its own choosing, their lookups (the first
// declaration of an id wins; kept in an index beside the ordered lists, so a
// lookup does not scan), the making of a bullet on a pattern of the table,
// and the operations that add objects to the world's lists. A BulletML file
// is loaded, screened and its pattern checked, in one call before it joins
// the table (see bulletPatternLoader.h); one that fails is logged and left
// out.
//
// Each table reads at most its bound of files a stage (CgameWorld.h), and a
// declaration of an id that a lookup finds already reads none: a script's
// loop that declares without end costs at most the bound's files. Either
// refusal is logged once a stage for each table.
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
#include <cstdarg>
#include <cstdio>

namespace {

// What a declaration of the table's kind is called in the log.
struct tableNames {
    const char* one;  // "draw definition"
    const char* many; // "draw definitions"
};
const tableNames kTableNames[] = {
    {"draw definition", "draw definitions"},
    {"BulletML pattern", "BulletML patterns"},
    {"move definition", "move definitions"},
};

} // namespace

void CgameWorld::logOnce(bool& logged, const char* format, ...) {
    if (logged)
        return;
    logged = true;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logPrint("%s", line);
}

bool CgameWorld::mayDeclare(definitionTable table, bool declaredAlready, size_t read, size_t bound, int32_t id,
                            const char* file) {
    stageReports::declarations& r = reports.tables[table];
    const tableNames& names = kTableNames[table];
    if (declaredAlready) {
        logOnce(r.repeated,
                "ERROR::WORLD::%s %d (%s) is declared again: the first declaration stands and this one loads "
                "nothing (logged once a stage)\n",
                names.one, id, file);
        return false;
    }
    if (read >= bound) {
        logOnce(r.full,
                "ERROR::WORLD::the stage declares more than %zu %s: %s %d (%s) and every one after it load nothing "
                "(logged once a stage)\n",
                bound, names.many, names.one, id, file);
        return false;
    }
    return true;
}

void CgameWorld::createDraw(int32_t id, const char* file) {
    const char* name = file ? file : "";
    if (!mayDeclare(drawTable, findDrawDefinition(id) != nullptr, drawDefs.size(), maxDrawDefs, id, name))
        return;
    Cdraw* d = new Cdraw(name, id, play.shipType);
    drawDefs.push_back(d);
    drawIndex.emplace(id, d);
}

void CgameWorld::createBp(int32_t id, const char* file) {
    const char* name = file ? file : "";
    if (!mayDeclare(patternTable, findBulletML(id) != nullptr, reports.patternFilesRead, maxBulletPatterns, id, name))
        return;
    // A file refused counts as read: it cost its reading all the same.
    ++reports.patternFilesRead;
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
    // A none entry (a type without a kind) takes its place in the table, so
    // it counts toward the bound; no lookup finds it, so a later declaration
    // of its id is read.
    if (!mayDeclare(moveTable, moveIndex.count(id) != 0, movePrototypes.size(), maxMovePrototypes, id, name))
        return;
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
    if (std::find(missingPatternIds.begin(), missingPatternIds.end(), id) != missingPatternIds.end())
        return nullptr;
    if (missingPatternIds.size() < maxMissingPatternsLogged) {
        missingPatternIds.push_back(id);
        logPrint("ERROR::WORLD::no BulletML pattern has the id %d: its bullets are not made\n", id);
    } else {
        logOnce(reports.missingPatternsCut,
                "ERROR::WORLD::no BulletML pattern has the id %d, nor %zu other ids asked for: their bullets are not "
                "made, and further such ids are not logged this stage\n",
                id, maxMissingPatternsLogged);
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

bool CgameWorld::effectRoom() {
    if (effects.count() < maxEffects)
        return true;
    logOnce(reports.effectsFull,
            "ERROR::WORLD::the field shows %zu effects, the most it takes: no more are made while it shows as many "
            "(logged once a stage)\n",
            maxEffects);
    return false;
}

void CgameWorld::addEffect(CeffectObject* effect) {
    if (!effect)
        return;
    if (!effectRoom()) {
        delete effect;
        return;
    }
    effects.add(effect);
}

void CgameWorld::addItem(CitemObject* item) { items.add(item); }
