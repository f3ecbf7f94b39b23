// The stage's definitions: draws, BulletML patterns and moves that the stage
// script declares under ids of its own choosing, their lookups (the first
// declaration of an id wins; kept in an index beside the ordered lists, so a
// lookup does not scan), and the operations that add objects to the world's
// lists.
#include "game/world/CgameWorld.h"

#include "engine/ini.h"
#include "engine/log.h"
#include "game/world/bullets/CbulletObject.h"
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

#include <exception>

void CgameWorld::createDraw(int32_t id, const char* file) {
    Cdraw* d = new Cdraw(file ? file : "", id, shipType);
    drawDefs.push_back(d);
    drawIndex.emplace(id, d);
}

void CgameWorld::createBp(int32_t id, const char* file) {
    bulletPattern* p = new bulletPattern();
    p->id = id;
    p->file = file ? file : "";
    BulletMLParser* parser = new BulletMLParserTinyXML(p->file.c_str());
    try {
        parser->build();
    } catch (const std::exception& e) {
        logPrint("ERROR::WORLD::BulletML pattern %d (%s) cannot be read: %s\n", id, p->file.c_str(), e.what());
        delete parser;
        delete p;
        return;
    } catch (...) {
        logPrint("ERROR::WORLD::BulletML pattern %d (%s) cannot be read\n", id, p->file.c_str());
        delete parser;
        delete p;
        return;
    }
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
