#pragma once
// The base of every object on the play field: the player ship, enemy bullets
// and player shots, enemies, items and effects. The world updates, draws and
// tests its objects through these operations without knowing their class,
// and deletes them through the virtual destructor (pooled classes then give
// their storage back to their pool).
//
// Positions are play-field pixels (0 to 448 across, 0 to 600 down, y down);
// a direction is in radians, 0 pointing up and growing clockwise, so a step
// is x += sin(direction) * speed, y -= cos(direction) * speed.
#include <cstdint>

class CcdShape;
class ImoveBehavior;

class CgameObject {
public:
    CgameObject() = default;
    CgameObject(const CgameObject&) = delete;
    CgameObject& operator=(const CgameObject&) = delete;
    virtual ~CgameObject() = default;

    // One frame of the object.
    virtual void update() = 0;
    // Draws the object into the play field's render target at (x, y).
    virtual void draw() = 0;
    // Takes a movement behaviour; the base ignores it (and does not free it).
    virtual void setMoveBehavior(ImoveBehavior* behavior) { (void)behavior; }
    virtual void resumeMove() {}
    virtual void stopMove() {}
    // The object's collision shape in its own coordinates, or none.
    virtual const CcdShape* getCollision() { return nullptr; }

    // What every frame of every object reads comes first (a bullet's pass
    // reads its first cache lines only).
    double x = 0.0;
    double y = 0.0;
    double direction = 0.0; // bullets and shots
    double speed = 0.0;     // bullets and shots: pixels per frame
    // The list the object is in (a CobjectList), and its place there; kept
    // by the list, so that leaving a list takes constant time.
    const void* listOwner = nullptr;
    int32_t listIndex = -1;

    int32_t id = -1;
    int32_t maxHp = 0;      // enemies
    int32_t hp = 0;         // enemies
    // The clip or sequence a movement behaviour asks for when a move node
    // starts; the ship keeps its current clip here.
    int32_t state = 0;
};
