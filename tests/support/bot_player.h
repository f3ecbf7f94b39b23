#pragma once
// A seeded player for whole-game tests and soaks: each frame it reads the
// play field (the ship, the free and attached enemy bullets) and holds the
// keys a careful player would: it steers away from the bullets that will come
// nearest in the next frames, wanders towards a target that changes now and
// then, taps the shot key for burst after burst, and bombs when a bullet is
// about to hit. Outside play (no ship, or the ship still entering) it lets go
// of the direction keys. Its own generator keeps the game's unchanged. When
// it aims, its wandering follows the boss, or else the enemy above it nearest
// to its column, as a player lines up under what they shoot at. A reckless
// bot does the opposite of dodging: it flies into the nearest bullet and
// neither shoots nor bombs, for tests that want the ship's lives lost.
#include <cstdint>

class CgameWorld;

namespace plat {
class ScriptedInput;
}

namespace tbxtest {

class BotPlayer {
public:
    explicit BotPlayer(uint32_t seed) : state_(seed ? seed : 1u) {}

    // Sets the keys for the next frame from the world as it stands.
    void step(const CgameWorld& world, plat::ScriptedInput& input);
    // Lets go of every key the bot uses.
    void release(plat::ScriptedInput& input);

    bool bombs = true; // bombs when a hit is near
    bool shoots = true;
    bool aims = false; // wanders under the enemies instead of anywhere
    bool reckless = false;
    int32_t bombsUsed = 0;
    int32_t frames = 0;

private:
    uint32_t next();
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    // The nearest approach of any bullet to the ship moved by (mx, my) a
    // frame, over the next few frames.
    float danger(const CgameWorld& world, float mx, float my) const;
    // The nearest approach of any bullet at all, wherever it is.
    float nearestBullet(const CgameWorld& world, float mx, float my) const;

    uint32_t state_;
    float targetX_ = 224.0f;
    float targetY_ = 500.0f;
    float aimOffset_ = 0.0f;
    int32_t targetFrames_ = 0;
};

} // namespace tbxtest
