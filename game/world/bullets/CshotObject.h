#pragma once
// A straight bullet without a runner: what a pattern fires when the bullet
// it fires has no actions of its own. It flies along its direction.
//
// Straight shots take their storage from the shot pool.
#include "game/world/bullets/CbulletObject.h"

class CshotObject final : public CbulletObject {
public:
    CshotObject() = default;
    // Direction in radians. It draws with the draw definition (none: it is
    // not drawn and meets nothing), and carries that definition's id.
    CshotObject(double x, double y, double direction, double speed, const Cdraw* draw, int32_t seq, int32_t damage);
    ~CshotObject() override = default;

    void update() override;
    CenemyObject* getOwnerEnemy() override { return nullptr; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;
};
