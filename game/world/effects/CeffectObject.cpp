/*
 * Holds one draw from construction to destruction and counts updates until it flags itself dead;
 * it never deletes itself.
 */
#include "game/world/effects/CeffectObject.h"

#include "game/world/CgameWorld.h"
#include "game/world/objects/Cdraw.h"

CeffectObject::CeffectObject(double px, double py, int32_t life, int32_t drawId, int32_t s)
    : seq(s), lifetime(life) {
    id = -1;
    x = px;
    y = py;
    drawInstance = CgameWorld::instance().createDrawInstance(drawId);
    // Sequence 0 leaves the draw as it was created.
    if (seq != 0 && drawInstance)
        drawInstance->setSeq(seq);
}

CeffectObject::~CeffectObject() {
    delete drawInstance;
    drawInstance = nullptr;
}

void CeffectObject::update() {
    if (dead || lifetime == -1)
        return;
    // Counted before the test: lifetime 70 sets dead on the 70th update, 0 on the first.
    ++age;
    if (age >= lifetime)
        dead = true;
}

void CeffectObject::draw() {
    if (drawInstance)
        drawInstance->draw(static_cast<float>(x), static_cast<float>(y));
}
