/*
 * Simulates one particle emitter: the settings come from a 128-byte record, update ages, moves and
 * emits particles, and render draws them with the given sprite. The emitter's age steers emission:
 * -2 is stopped, -1 runs without end, and from 0 up it counts seconds towards the lifetime, while
 * particles already alive play out in either case. Live particles fill the first particleCount
 * slots without gaps. New ones appear along the line from prevLocation to location, which is why
 * the move methods treat the two with care.
 */
#include "engine/CparticleSystem.h"

#include "engine/Csprite.h"
#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "engine/log.h"
#include "engine/random.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;

// Assembles little-endian bytes one at a time, so alignment and the machine's byte order do not
// matter: 01 02 00 00 gives 513.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

float readF32(const uint8_t* p) {
    const uint32_t bits = readU32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// trunc(255 x v) as the 32 low bits of a two's-complement number, so that
// shifting and summing wrap instead of overflowing.
uint32_t channel(float v) {
    // 0.5 gives 127, and -0.1 gives -25, which becomes 0xFFFFFFE7.
    const double t = std::trunc(255.0 * static_cast<double>(v));
    // Written as a negation because both comparisons are false for a value that is not a number.
    // The limits lie just inside the 64-bit range, which keeps the cast defined.
    if (!(t > -9.2e18 && t < 9.2e18)) // far outside, or not a number
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t)));
}

} // namespace

// Approximates 1 / sqrt(d) for a positive d: the shifted bit pattern gives a first guess and one
// Newton step brings it within a fraction of a percent. For d = 4 the result is about 0.5.
float invSqrt(float d) {
    int32_t i;
    std::memcpy(&i, &d, sizeof i);
    // Unsigned, so that no bit pattern (not a number, a negative zero)
    // overflows.
    const uint32_t bits = 0x5f3759dfu - static_cast<uint32_t>(i >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.4999f * d * y * y);
}

// r must hold the whole record, since the last field ends at byte 127. Bytes 0 to 3 and 29 to 31
// are not read.
void CparticleSystem::decode(const uint8_t* r, particleSystemInfo& in) {
    in.emission = static_cast<int32_t>(readU32(r + 4));
    in.lifetime = readF32(r + 8);
    in.particleLifeMin = readF32(r + 12);
    in.particleLifeMax = readF32(r + 16);
    in.direction = readF32(r + 20);
    in.spread = readF32(r + 24);
    in.relative = r[28] != 0;
    in.speedMin = readF32(r + 32);
    in.speedMax = readF32(r + 36);
    in.gravityMin = readF32(r + 40);
    in.gravityMax = readF32(r + 44);
    in.radialAccelMin = readF32(r + 48);
    in.radialAccelMax = readF32(r + 52);
    in.tangentialAccelMin = readF32(r + 56);
    in.tangentialAccelMax = readF32(r + 60);
    in.sizeStart = readF32(r + 64);
    in.sizeEnd = readF32(r + 68);
    in.sizeVariation = readF32(r + 72);
    in.spinStart = readF32(r + 76);
    in.spinEnd = readF32(r + 80);
    in.spinVariation = readF32(r + 84);
    // The start colour fills bytes 88 to 103 and the end colour 104 to 119; component 3 is alpha.
    for (int c = 0; c < 4; ++c) {
        in.colourStart[c] = readF32(r + 88 + 4 * c);
        in.colourEnd[c] = readF32(r + 104 + 4 * c);
    }
    in.colourVariation = readF32(r + 120);
    in.alphaVariation = readF32(r + 124);
}

CparticleSystem::CparticleSystem(const char* fileName, Csprite* sprite) {
    uint8_t record[particleRecordSize] = {};
    uint32_t n = 0;
    fsFile f;
    if (fileName && fsOpen(&f, fileName)) {
        n = fsRead(&f, record, sizeof record);
        fsClose(&f);
    }
    // A short file is refused as a whole, so the settings are never half decoded.
    if (n == sizeof record)
        decode(record, info);
    else
        // Every field stays 0: fired, such an emitter stops at its first
        // update before it emits anything.
        logPrint("ERROR::PARTICLE::cannot read particle file %s (%u of 128 bytes)\n", fileName ? fileName : "",
                 static_cast<unsigned>(n));
    info.sprite = sprite;
    // Taken once, so the device must have its OS driver before the emitter is built; with none,
    // update works with a step of 0.
    os = VorloDevice::instance()->os;
}

// An age of -1 stays put, because update adds time only to ages from 0 up.
void CparticleSystem::fire() { age = info.lifetime == -1.0f ? -1.0f : 0.0f; }

void CparticleSystem::stop(bool killParticles) {
    age = -2.0f;
    if (killParticles)
        particleCount = 0;
}

// With moveParticles the whole cloud shifts, and prevLocation with it, so the move leaves no
// trail. location is set last because the branches need its old value.
void CparticleSystem::moveTo(float x, float y, bool moveParticles) {
    if (moveParticles) {
        const float dx = x - location.x, dy = y - location.y;
        for (int32_t i = 0; i < particleCount; ++i) {
            particles[i].location.x += dx;
            particles[i].location.y += dy;
        }
        prevLocation.x += dx;
        prevLocation.y += dy;
    } else if (age == -2.0f) {
        prevLocation = vec2{x, y};
    } else {
        // A running emitter keeps its old place as the start of the line: after a move from 0 to
        // 10, the next update spreads new particles between them.
        prevLocation = location;
    }
    location = vec2{x, y};
}

// Setting both points keeps the first particles from trailing in from the former place.
void CparticleSystem::fireAt(float x, float y) {
    prevLocation = location = vec2{x, y};
    fire();
}

// The order matters: an emitter that reaches its lifetime in this step emits nothing more, and new
// particles, made last, first move in the next update.
void CparticleSystem::update() {
    const float dt = os ? os->getDeltaTime() : 0.0f;

    if (age >= 0.0f) {
        age += dt;
        if (age >= info.lifetime)
            age = -2.0f;
    }

    for (int32_t i = 0; i < particleCount; ++i) {
        particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.life) {
            --particleCount;
            // The last particle fills the hole, which avoids shifting the array but changes the
            // order: with three alive and slot 0 expired, slot 2 moves to slot 0.
            p = particles[particleCount];
            --i; // this slot again, now holding the last particle
            continue;
        }
        const float dx = p.location.x - location.x, dy = p.location.y - location.y;
        vec2 n;
        const float d = dx * dx + dy * dy;
        // A particle exactly on the emitter has no outward direction, and invSqrt cannot give one
        // for 0.
        if (d != 0.0f) {
            const float inv = invSqrt(d);
            n = vec2{dx * inv, dy * inv};
        }
        // The tangent is n turned a quarter, (-n.y, n.x). With n = (1, 0), a radial 10 and a
        // tangential 5 give (10, 5).
        const vec2 acc{n.x * p.radialAccel - n.y * p.tangentialAccel, n.y * p.radialAccel + n.x * p.tangentialAccel};
        p.velocity.x += acc.x * dt;
        p.velocity.y += acc.y * dt;
        p.velocity.y += p.gravity * dt;
        p.location.x += p.velocity.x * dt;
        p.location.y += p.velocity.y * dt;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        for (int c = 0; c < 4; ++c)
            p.colour[c] += p.colourDelta[c] * dt;
    }

    if (age != -2.0f) {
        const float needed = static_cast<float>(info.emission) * dt + emissionResidue;
        const float whole = std::trunc(needed);
        // The fraction is carried over, so low rates still emit: 50 a second at 0.016 s needs 0.8
        // and makes none, then 1.6 makes one and keeps 0.6.
        emissionResidue = needed - whole;
        // More than the free slots cannot be made; the rest is lost.
        const int64_t k = whole > 0.0f ? (whole < 1.0e9f ? static_cast<int64_t>(whole) : 1000000000) : 0;
        for (int64_t j = 0; j < k; ++j) {
            if (particleCount >= particleMax)
                break;
            particle& p = particles[particleCount];
            p.age = 0.0f;
            p.life = randomFloat(info.particleLifeMin, info.particleLifeMax);

            // A random point on the emitter's path since the last update, so that a fast move
            // leaves no clumps.
            const float t = randomFloat(0.0f, 1.0f);
            p.location.x = prevLocation.x + (location.x - prevLocation.x) * t;
            p.location.y = prevLocation.y + (location.y - prevLocation.y) * t;
            p.location.x += randomFloat(-2.0f, 2.0f);
            p.location.y += randomFloat(-2.0f, 2.0f);

            // Direction 0 becomes -pi/2, a velocity of (0, -speed). The spread is centred on it: a
            // spread of 1 turns it by -0.5 to 0.5.
            float angle = info.direction - kPi / 2.0f + randomFloat(0.0f, info.spread) - info.spread * 0.5f;
            // Here direction 0 points back along the path. After a move from (0, 0) to (10, 0)
            // atan2 gives pi, the two quarter turns cancel, and the particle flies towards
            // negative x.
            if (info.relative)
                angle += std::atan2(prevLocation.y - location.y, prevLocation.x - location.x) + kPi / 2.0f;
            const float speed = randomFloat(info.speedMin, info.speedMax);
            p.velocity = vec2{std::cos(angle) * speed, std::sin(angle) * speed};

            p.gravity = randomFloat(info.gravityMin, info.gravityMax);
            p.radialAccel = randomFloat(info.radialAccelMin, info.radialAccelMax);
            p.tangentialAccel = randomFloat(info.tangentialAccelMin, info.tangentialAccelMax);

            // The variation sets how far towards the end value a particle may start. From 1 to 3
            // with 0.5, it starts between 1 and 2.
            p.size = randomFloat(info.sizeStart, info.sizeStart + (info.sizeEnd - info.sizeStart) * info.sizeVariation);
            // The rate brings the size to sizeEnd just as the life ends: from 2 to 3 in 4 s is
            // 0.25 a second. Spin and colour work the same way.
            p.sizeDelta = (info.sizeEnd - p.size) / p.life;
            p.spin = randomFloat(info.spinStart, info.spinStart + (info.spinEnd - info.spinStart) * info.spinVariation);
            p.spinDelta = (info.spinEnd - p.spin) / p.life;

            for (int c = 0; c < 3; ++c)
                p.colour[c] = randomFloat(info.colourStart[c],
                                          info.colourStart[c] + (info.colourEnd[c] - info.colourStart[c]) *
                                                                    info.colourVariation);
            p.colour[3] = randomFloat(info.colourStart[3],
                                      info.colourStart[3] + (info.colourEnd[3] - info.colourStart[3]) * info.alphaVariation);
            const float inv = 1.0f / p.life;
            for (int c = 0; c < 4; ++c)
                p.colourDelta[c] = (info.colourEnd[c] - p.colour[c]) * inv;
            ++particleCount;
        }
    }

    // Closes the path, so that an emitter at rest emits around one point instead of along its last
    // move again.
    prevLocation = location;
}

// Packs as alpha, red, green, blue from the top byte down: red 1, green 0.5, blue 0 and alpha 1
// give 0xFFFF7F00.
uint32_t CparticleSystem::packColour(const float colour[4]) {
    return (channel(colour[3]) << 24) + (channel(colour[0]) << 16) + (channel(colour[1]) << 8) + channel(colour[2]);
}

void CparticleSystem::render() {
    Csprite* sprite = info.sprite;
    if (!sprite)
        return;
    // The sprite's colour is overwritten for each particle, so it is saved here for other users of
    // the sprite.
    const uint32_t remembered = sprite->colours[0];
    for (int32_t i = 0; i < particleCount; ++i) {
        const particle& p = particles[i];
        sprite->setColour(packColour(p.colour), -1);
        // The angle is spin times age, so spin acts as a turning speed: 2 at age 0.5 gives an
        // angle of 1.
        sprite->renderEx(p.location.x, p.location.y, p.spin * p.age, p.size, p.size);
    }
    // All four corners take corner 0's colour from before.
    sprite->setColour(remembered, -1);
}
