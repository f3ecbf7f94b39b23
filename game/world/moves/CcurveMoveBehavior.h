#pragma once
// A curve move (type 2): each node turns the owner around a centre for a
// number of frames, on the circle of the radius it starts at, by an angular
// speed that grows by an angular acceleration every frame (positive speeds
// turn clockwise on the screen). The arc is followed through its slope, so
// the owner switches between the circle's left and right halves as it passes
// the top and the bottom; with speed 0 it never switches.
//
// Node keys of the move file: "state", "centerX", "centerY", "speed",
// "accSpeed" (its sign is made that of "speed"), "tick" (frames; 1 or less
// lasts one frame) and "next_node" (-1 ends the move). A curve move ends by
// staying done; it never calls the owner's stopMove.
#include "game/world/moves/CnodeMove.h"

struct curveMoveNode {
    int32_t state = -1;
    float centerX = -1.0f, centerY = -1.0f;
    float speed = -1.0f;    // radians per frame
    float accSpeed = -1.0f; // radians per frame, per frame
    int32_t tick = -1;
    int32_t next = -1;
};

// A start may move a node's centre or flip its acceleration's sign.
class CcurveMoveBehavior : public CnodeMove<curveMoveNode, CcurveMoveBehavior> {
public:
    CcurveMoveBehavior(const char* file, int32_t id) : CnodeMove(file, id, moveTypeCurve) {}

    void start(int32_t node) override;
    void update() override;
    bool isDone() const { return phase_ == phase::done; }
    float getAngle() const { return angle_; }
    float getRadius() const { return radius_; }
    float getAngularSpeed() const { return angularSpeed_; }

    static void readNode(CiniReader& ini, const char* section, curveMoveNode& n);

private:
    float slope_ = 0.0f;
    float radius_ = 0.0f;
    float angle_ = 0.0f; // radians
    bool leftSide_ = false;
    float angularSpeed_ = 0.0f;
    int32_t ticks_ = 0;
};
