#pragma once
// A particle emitter: up to 500 particles made at the emitter's place at a
// steady rate, each moving under its own speed, gravity, radial and
// tangential acceleration, changing size, spin and colour linearly over its
// life, and all drawn with one shared sprite. The emitter is described by one
// 128-byte little-endian ".psi" record (see tools/psiFormat.h). Time is the OS
// driver's time step; random values come from the engine's generator.
//
// A ".psi" file that is missing or shorter than 128 bytes is logged and gives
// an emitter that never emits.
#include "engine/vec2.h"

#include <cstddef>
#include <cstdint>

class Csprite;
class Ios;

// The record in memory; its first field holds the emitter's sprite.
struct particleSystemInfo {
    Csprite* sprite = nullptr;
    int32_t emission = 0; // particles per second
    float lifetime = 0.0f; // seconds of emission after fire; exactly -1: until stopped
    float particleLifeMin = 0.0f;
    float particleLifeMax = 0.0f;
    float direction = 0.0f; // radians, 0 up, clockwise
    float spread = 0.0f;    // full width of the emission cone
    bool relative = false;  // direction relative to the emitter's movement
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float gravityMin = 0.0f;
    float gravityMax = 0.0f;
    float radialAccelMin = 0.0f;
    float radialAccelMax = 0.0f;
    float tangentialAccelMin = 0.0f;
    float tangentialAccelMax = 0.0f;
    float sizeStart = 0.0f;
    float sizeEnd = 0.0f;
    float sizeVariation = 0.0f;
    float spinStart = 0.0f;
    float spinEnd = 0.0f;
    float spinVariation = 0.0f;
    float colourStart[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // red, green, blue, alpha
    float colourEnd[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float colourVariation = 0.0f;
    float alphaVariation = 0.0f;
};

struct particle {
    vec2 location;
    vec2 velocity;
    float gravity = 0.0f;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    float spin = 0.0f;
    float spinDelta = 0.0f;
    float size = 0.0f;
    float sizeDelta = 0.0f;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // red, green, blue, alpha
    float colourDelta[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float age = 0.0f;
    float life = 0.0f;
};

constexpr int32_t particleMax = 500;
constexpr size_t particleRecordSize = 128;

class CparticleSystem {
public:
    // Reads the record through the pack file system; the sprite stays the
    // caller's and must outlive the emitter.
    CparticleSystem(const char* fileName, Csprite* sprite);
    CparticleSystem(const CparticleSystem&) = delete;
    CparticleSystem& operator=(const CparticleSystem&) = delete;

    // Decodes a 128-byte record field by field (the sprite slot is skipped).
    static void decode(const uint8_t* record, particleSystemInfo& info);

    void fire();
    void stop(bool killParticles);
    void moveTo(float x, float y, bool moveParticles);
    void fireAt(float x, float y);
    void update();
    void render();

    // The ARGB value of a particle's colour: each channel times 255,
    // truncated, shifted into place and summed (not clamped: a channel
    // outside 0 to 1 carries into its neighbour).
    static uint32_t packColour(const float colour[4]);

    particleSystemInfo info;
    Ios* os = nullptr;
    float age = -2.0f; // -2 stopped, -1 emitting without end, else seconds since fire
    float emissionResidue = 0.0f;
    vec2 prevLocation;
    vec2 location;
    int32_t particleCount = 0;
    particle particles[particleMax];
};

// The one-step inverse square root approximation of the emitters.
float invSqrt(float d);
