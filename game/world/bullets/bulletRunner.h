#pragma once
// What a bullet does with its runner, without the library's headers or the
// runner's class: the runner (CMyBulletCommand) is built inside the bullet's
// own storage, runs one turn a frame, takes its bullet out of its list when
// the pattern failed, and is destroyed in place. The bullet holds the runner
// by a pointer to an incomplete class and reaches it only through these.
//
// They are defined beside the runner's own functions (CMyBulletCommand.cpp),
// so that a bullet's turn is one direct call, as a member's would be.
#include <cstddef>

class BulletMLParser;
class BulletMLState;
class CMyBulletCommand;
class CbulletObject;
class CgameWorld;

// The room a runner needs inside a bullet (checked where the runner's size
// is known) and its alignment.
constexpr size_t bulletRunnerRoom = 56;
constexpr size_t bulletRunnerAlign = 8;

// A runner built in room for the bullet, playing in the world: on every
// top-level action of a whole pattern, or on a child's actions handed over
// by a parent's runner (the library takes the state, also when it refuses
// it). None when there is no pattern or the library refused (logged).
CMyBulletCommand* buildBulletRunner(void* room, CgameWorld& world, BulletMLParser* pattern, CbulletObject& bullet,
                                    float rank);
CMyBulletCommand* buildBulletRunner(void* room, CgameWorld& world, BulletMLState* actions, CbulletObject& bullet,
                                    float rank);
// One turn of the pattern. False when it failed (the library threw, or the
// turn ran away): the failure is logged and the runner must not run again.
bool runBulletTurn(CMyBulletCommand& runner);
// Takes the runner's bullet out of its list (deleted by the next command
// pass); nothing when it is out already.
void vanishBullet(CMyBulletCommand& runner);
// Destroys a runner built in a bullet's room; the room stays the bullet's.
void destroyBulletRunner(CMyBulletCommand& runner);
