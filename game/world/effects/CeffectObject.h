#pragma once
// A purely visual play-field object: an explosion, a hit spark, a pick-up
// or power-up flash. It shows a draw at a fixed place for a number of frames
// and then vanishes; it never moves and never collides. The world's effect
// pass updates it and deletes it once it is dead.
#include "game/world/objects/CgameObject.h"

#include <cstdint>

class Cdraw;

class CeffectObject : public CgameObject {
public:
    // lifetime -1: endless. A draw id without a definition gives an effect
    // that lives its lifetime and draws nothing.
    CeffectObject(double x, double y, int32_t lifetime, int32_t drawId, int32_t seq);
    ~CeffectObject() override;

    void update() override;
    void draw() override;

    Cdraw* drawInstance = nullptr; // owned
    int32_t seq = 0;
    int32_t age = 0;
    int32_t lifetime = 0;
    bool dead = false;
};
