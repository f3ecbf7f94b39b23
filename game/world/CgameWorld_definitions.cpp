// The stage's definitions: draws, BulletML patterns and moves that the stage
// script declares under ids of its own choosing, their lookups (the first
// declaration of an id wins; kept in an index beside the ordered lists, so a
// lookup does not scan), and the operations that add objects to the world's
// lists. A BulletML file is screened and its pattern checked before it joins
// the table (see bulletPatternCheck.h); one that fails is logged and left out.
#include "game/world/CgameWorld.h"

#include "engine/ini.h"
#include "engine/log.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/bulletPatternCheck.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/items/IitemImpl.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/moves/moveFile.h"
#include "game/world/objects/Cdraw.h"

// The library's parser header must come before its TinyXML parser's.
#include <bulletmlparser.h>
// (keep)
#include <bulletmlerror.h>
#include <bulletmlparser-tinyxml.h>

#include <algorithm>
#include <exception>
#include <string>

void CgameWorld::createDraw(int32_t id, const char* file) {
    Cdraw* d = new Cdraw(file ? file : "", id, shipType);
    drawDefs.push_back(d);
    drawIndex.emplace(id, d);
}

void CgameWorld::createBp(int32_t id, const char* file) {
    bulletPattern* p = new bulletPattern();
    p->id = id;
    p->file = file ? file : "";
    // The library reads the file itself and trusts it: it is screened first,
    // and the pattern the library built is checked before it may run.
    std::string problem;
    BulletMLParser* parser = nullptr;
    if (screenBulletMLFile(p->file.c_str(), problem)) {
        bool built = false;
        prepareBulletMLNumbers();
        try {
            parser = new BulletMLParserTinyXML(p->file.c_str());
            parser->build();
            built = true;
        } catch (const std::exception& e) {
            problem = e.what();
        } catch (...) {
            problem = "unknown error";
        }
        // Also after a read that threw: the parser is deleted only once
        // every number in it is its own.
        if (parser && !takeBackUnreadNumbers(*parser) && built) {
            problem = "a number cannot be read";
            built = false;
        }
        if (built && !checkBulletMLPattern(*parser, problem))
            built = false;
        if (!built) {
            delete parser;
            parser = nullptr;
        }
    }
    if (!parser) {
        logPrint("ERROR::WORLD::BulletML pattern %d (%s) cannot be read: %s\n", id, p->file.c_str(), problem.c_str());
        delete p;
        return;
    }
    pruneBulletMLPattern(*parser);
    boundBulletMLNumbers(*parser);
    p->parser = parser;
    bulletPatterns.push_back(p);
    patternIndex.emplace(id, parser);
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

BulletMLParser* CgameWorld::findBulletML(int32_t id) const {
    auto it = patternIndex.find(id);
    return it == patternIndex.end() ? nullptr : it->second;
}

BulletMLParser* CgameWorld::findBulletMLOrReport(int32_t id) {
    if (BulletMLParser* parser = findBulletML(id))
        return parser;
    if (std::find(missingPatternIds.begin(), missingPatternIds.end(), id) == missingPatternIds.end()) {
        missingPatternIds.push_back(id);
        logPrint("ERROR::WORLD::no BulletML pattern has the id %d: its bullets are not made\n", id);
    }
    return nullptr;
}

void CgameWorld::reportPatternFailure(const BulletMLParser* parser, const char* what) {
    for (bulletPattern* p : bulletPatterns) {
        if (p->parser != parser)
            continue;
        if (!p->failureLogged)
            logPrint("ERROR::WORLD::BulletML pattern %d (%s) failed in play: %s; its bullets vanish\n", p->id,
                     p->file.c_str(), what ? what : "");
        p->failureLogged = true;
        return;
    }
    logPrint("ERROR::WORLD::a BulletML pattern failed in play: %s; its bullets vanish\n", what ? what : "");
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
