#pragma once
// The small records of the game world: the deferred command and its codes,
// the stage-start checkpoint and a repeating enemy fire. (A loaded BulletML
// pattern's record is the bullets' own: game/world/bullets/patterns/bulletPattern.h.)
#include <cstdint>

// What a deferred world command does; run in order by the world's command
// pass.
enum worldCommandCode : int32_t {
    deleteObject = 0,  // arg: the object
    shakeScreen = 1,   // arg: not read
    shipDestroyed = 2, // arg: 0
    gameOver = 3,      // arg: 0
    introFade = 4,     // arg: step 0 to 49
    introEnd = 5,      // arg: 0
    toTitleFade = 6,   // arg: step 0 to 49
    toTitle = 7,       // arg: 0
    retryFade = 8,     // arg: step 0 to 99
    retryEnd = 9,      // arg: 0
    stageClear = 10,   // arg: 0
    continueGame = 11, // arg: 0
};
constexpr int32_t worldCommandCount = 12;

struct worldCommand {
    int32_t code = 0;
    uintptr_t arg = 0; // an object's address, a fade step, or unused
};

// The game as it stood when the stage started; a retry puts it back.
struct checkpoint {
    int32_t score = 0;
    int32_t lives = 0;
    int32_t bombs = 0;
    int32_t power[3] = {0, 0, 0};
    int32_t continues = 0;
};

// An enemy fire that repeats: count bullets in all, one every interval + 1
// frames after the root bullet.
struct repeatFire {
    int32_t count = 0;
    int32_t fired = 0;
    int32_t interval = 0;
    int32_t timer = 0;
    int32_t enemyId = 0;
    int32_t patternId = 0;
    float rank = 0.0f;
    int32_t drawId = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};
