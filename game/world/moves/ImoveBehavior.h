#pragma once
// Scripted movement of play-field objects. A move is a chain of numbered
// nodes read from a move file (a straight accelerated move to a point, an
// arc around a centre, or a pause); the stage script loads moves as
// definitions under ids of its own, and every object that moves that way
// gets its own instance, an empty behaviour of the same kind that copies the
// definition (copyFrom). The owner calls update once per frame while it lets
// the behaviour steer it; the behaviour writes the owner's position and, as
// each node starts, the owner's state (the clip or sequence it shows).
//
// Only a fixed move tells its owner that it has ended (stopMove); curve and
// wait moves end by staying done.
#include <cstdint>

class CgameObject;

// A move file describes at most this many nodes.
constexpr int32_t moveMaxNodes = 16;

// The kinds, as a move file's "type" names them.
enum : int32_t {
    moveTypeFixed = 1,
    moveTypeCurve = 2,
    moveTypeWait = 3,
};

class ImoveBehavior {
public:
    ImoveBehavior(int32_t id, int32_t type) : id_(id), type_(type) {}
    ImoveBehavior(const ImoveBehavior&) = delete;
    ImoveBehavior& operator=(const ImoveBehavior&) = delete;
    virtual ~ImoveBehavior() = default;

    // Begins node n. A node the move does not have is not read: the move
    // then ends in its next update.
    virtual void start(int32_t node) = 0;
    // One frame.
    virtual void update() = 0;
    // Copies the file name and the node table of a definition of the same
    // kind (another kind is ignored) and makes node 0 current.
    virtual void copyFrom(const ImoveBehavior* prototype) = 0;

    // The owner is not owned; it must be set before start.
    virtual void setOwner(CgameObject* owner) { owner_ = owner; }
    virtual int32_t getId() const { return id_; }
    virtual int32_t getType() const { return type_; }
    CgameObject* getOwner() const { return owner_; }

protected:
    int32_t id_;
    int32_t type_;
    CgameObject* owner_ = nullptr;
};
