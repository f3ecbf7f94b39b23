#pragma once
// The enemies' simple mover: a constant acceleration per axis, added after
// each step. Not a move behaviour: no nodes, no file, no end.
class CgameObject;

class ClinearMove {
public:
    // Speeds in pixels per frame, accelerations per frame squared.
    ClinearMove(float speedX, float speedY, float accX, float accY) : vx(speedX), vy(speedY), ax(accX), ay(accY) {}

    // One frame: the owner moves by the speed, then the speed grows by the
    // acceleration. Nothing without an owner.
    void update();
    void setOwner(CgameObject* o) { owner = o; }

    float vx, vy, ax, ay;
    CgameObject* owner = nullptr; // not owned
};
