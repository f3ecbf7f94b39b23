/*
 * Checks the particle emitter from its 128-byte file record to the quads it draws. A typical test
 * encodes a record, writes it to a file, constructs an emitter from it, fires it, sets the time
 * step on the OS driver and calls update(), which reads that step. No frame loop runs, so time
 * passes just as the test says. The emitter's age tells its state: -2 is stopped, -1 is running
 * without end, and from 0 up it is the time run so far. The drawing tests add a recording graphics
 * driver and read back the quads of render().
 */
#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "engine/VorloDevice.h"
#include "engine/random.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gx.h"
#include "tests/support/scratch.h"
#include "tools/psiFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// Lowest byte first: 0x01020304 at offset 4 becomes 04 03 02 01. The string must already hold the
// four bytes, which are overwritten in place.
void putU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putF32(std::string& s, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(s, at, v);
}

// The device with only its (headless) OS driver, whose time step the test sets.
class Particles : public tbxtest::GameTest {
protected:
    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver);
        ASSERT_NE(CosWin32::current(), nullptr);
        step(1.0f / 60.0f);
    }
    // Stays in force for each later update() until set again, as no frame loop runs to overwrite
    // it.
    void step(float dt) { CosWin32::current()->deltaTime = dt; }
    // An emitter from a record written to a file.
    CparticleSystem* make(const psiFormat::record& r) {
        // The constructor reads the file at once, so the next call can overwrite it. The caller
        // deletes the emitter.
        tbxtest::writeFile("p.psi", psiFormat::encode(r));
        return new CparticleSystem("p.psi", nullptr);
    }
    // Emits the given number a second until stopped; the particles start without speed and live 10
    // s. An emission of 0 lets a test fill the slots by hand.
    static psiFormat::record steady(int32_t emission) {
        psiFormat::record r;
        r.emission = emission;
        r.lifetime = -1.0f;
        r.lifeMin = r.lifeMax = 10.0f;
        r.speedMin = r.speedMax = 0.0f;
        return r;
    }

    VorloDevice* device = nullptr;
};

} // namespace

TEST_F(Particles, RecordIsReadFieldByFieldAtItsOffsets) {
    // Every field holds its own value, padding and the sprite slot hold junk.
    std::string rec(128, '\xEE');
    // The first four bytes are the sprite slot; the pointer must come from the constructor's
    // argument and not from here.
    putU32(rec, 0, 0xABABABABu);
    putU32(rec, 4, 0x01020304u);
    // Each float is 1000 plus its offset, so the one at 32 is 1032 and a field read from a wrong
    // place shows which. Offset 28 is left out, being the single byte of the relative flag.
    for (size_t at = 8; at < 128; at += 4)
        if (at != 28)
            putF32(rec, at, 1000.0f + static_cast<float>(at));
    rec[28] = 1;
    tbxtest::writeFile("particle//fixture.psi", rec + "trailing bytes are not read");
    int sprite = 0;
    CparticleSystem ps("particle//fixture.psi", reinterpret_cast<Csprite*>(&sprite));
    const particleSystemInfo& in = ps.info;
    EXPECT_EQ(in.sprite, reinterpret_cast<Csprite*>(&sprite));
    EXPECT_EQ(in.emission, 0x01020304);
    // In file order from offset 8, four bytes apart; the null is the flag at 28. Thirty entries
    // end at 128, so an entry left out fails the check on the final offset.
    const float* fields[] = {&in.lifetime,       &in.particleLifeMin,    &in.particleLifeMax,    &in.direction,
                             &in.spread,         nullptr,                &in.speedMin,           &in.speedMax,
                             &in.gravityMin,     &in.gravityMax,         &in.radialAccelMin,     &in.radialAccelMax,
                             &in.tangentialAccelMin, &in.tangentialAccelMax, &in.sizeStart,      &in.sizeEnd,
                             &in.sizeVariation,  &in.spinStart,          &in.spinEnd,            &in.spinVariation,
                             &in.colourStart[0], &in.colourStart[1],     &in.colourStart[2],     &in.colourStart[3],
                             &in.colourEnd[0],   &in.colourEnd[1],       &in.colourEnd[2],       &in.colourEnd[3],
                             &in.colourVariation, &in.alphaVariation};
    size_t at = 8;
    for (const float* f : fields) {
        if (f) {
            EXPECT_EQ(*f, 1000.0f + static_cast<float>(at)) << "offset " << at;
        }
        at += 4;
    }
    EXPECT_EQ(at, 128u);
    EXPECT_TRUE(in.relative);
    // The emitter starts stopped and empty.
    EXPECT_EQ(ps.age, -2.0f);
    EXPECT_EQ(ps.particleCount, 0);
    EXPECT_EQ(ps.location.x, 0.0f);
}

TEST_F(Particles, WriterAndReaderAgree) {
    psiFormat::record r;
    r.emission = -7;
    r.lifetime = 2.5f;
    r.direction = 1.25f;
    r.relative = true;
    r.tangentialMax = -3.0f;
    r.endColour[3] = 0.125f;
    r.alphaVariation = 0.75f;
    const std::string bytes = psiFormat::encode(r);
    ASSERT_EQ(bytes.size(), 128u);
    particleSystemInfo in;
    CparticleSystem::decode(reinterpret_cast<const uint8_t*>(bytes.data()), in);
    EXPECT_EQ(in.emission, -7);
    EXPECT_EQ(in.lifetime, 2.5f);
    EXPECT_EQ(in.direction, 1.25f);
    EXPECT_TRUE(in.relative);
    EXPECT_EQ(in.tangentialAccelMax, -3.0f);
    EXPECT_EQ(in.colourEnd[3], 0.125f);
    EXPECT_EQ(in.alphaVariation, 0.75f);
    EXPECT_EQ(in.sizeStart, 1.0f);
}

TEST_F(Particles, MissingOrShortFileGivesAnInertEmitter) {
    tbxtest::writeFile("short.psi", psiFormat::encode(steady(1000)).substr(0, 127));
    for (const char* name : {"none.psi", "short.psi"}) {
        tbxtest::LogCapture log;
        CparticleSystem ps(name, nullptr);
        EXPECT_TRUE(log.contains(std::string("ERROR::PARTICLE::cannot read particle file ") + name)) << name;
        // Firing must not bring it to life: ten updates later it holds no particles and is
        // stopped.
        ps.fireAt(10, 10);
        for (int i = 0; i < 10; ++i)
            ps.update();
        EXPECT_EQ(ps.particleCount, 0) << name;
        EXPECT_EQ(ps.age, -2.0f) << name;
    }
}

// The fraction left over is kept for the next update: 30 a second is 0.5 an update, so the sums
// 0.5, 1, 1.5, 2, 2.5, 3 give 0, 1, 1, 2, 2, 3 particles.
TEST_F(Particles, EmissionPerTimeStepCarriesFractions) {
    const struct {
        int32_t emission;
        std::vector<int> counts; // after each of six updates of 1/60 s
    } cases[] = {
        {60, {1, 2, 3, 4, 5, 6}},
        {30, {0, 1, 1, 2, 2, 3}},
        {0, {0, 0, 0, 0, 0, 0}},
        {-60, {0, 0, 0, 0, 0, 0}},
    };
    step(1.0f / 60.0f);
    for (const auto& c : cases) {
        CparticleSystem* ps = make(steady(c.emission));
        ps->fire();
        EXPECT_EQ(ps->age, -1.0f);
        std::vector<int> counts;
        for (int i = 0; i < 6; ++i) {
            ps->update();
            counts.push_back(ps->particleCount);
        }
        EXPECT_EQ(counts, c.counts) << c.emission;
        EXPECT_GT(ps->emissionResidue, -1.0f);
        EXPECT_LT(ps->emissionResidue, 1.0f);
        delete ps;
    }
}

TEST_F(Particles, AtMost500AndTheLostOnesAreSpent) {
    psiFormat::record r = steady(100000);
    CparticleSystem* ps = make(r);
    ps->fire();
    step(0.1f); // 10000 wanted
    ps->update();
    EXPECT_EQ(ps->particleCount, particleMax);
    // Of the 10000 wanted, 500 fit and the other 9500 are dropped instead of waiting in the
    // residue.
    EXPECT_LT(ps->emissionResidue, 1.0f);
    ps->update();
    EXPECT_EQ(ps->particleCount, particleMax);
    // Once some die, emission goes on.
    for (int i = 0; i < 100; ++i)
        ps->particles[i].age = 100.0f;
    step(0.0001f); // 10 wanted
    ps->update();
    // 500 - 100 + 10 = 410. The dead have to go before new ones are made, or the full emitter
    // would have no room for the 10; and had the lost ones been kept back, all hundred free slots
    // would have filled.
    EXPECT_EQ(ps->particleCount, particleMax - 100 + 10);
    delete ps;
}

// A step of 0.1 s at 100 a second makes 10. The emitter's age is tested before it emits, so a
// lifetime of 0.25 gives two batches, and these outlive the emitter: the count stays at 20.
TEST_F(Particles, LifetimeOfTheEmitter) {
    const struct {
        float lifetime;
        std::vector<int> counts;
        float ageAfter;
    } cases[] = {
        {-1.0f, {10, 20, 30, 40}, -1.0f}, // until stopped
        {0.0f, {0, 0, 0, 0}, -2.0f},      // stops at its first update, before emitting
        {-0.5f, {0, 0, 0, 0}, -2.0f},
        {0.25f, {10, 20, 20, 20}, -2.0f}, // ages 0.1, 0.2, then 0.3 stops it
    };
    for (const auto& c : cases) {
        psiFormat::record r = steady(100);
        r.lifetime = c.lifetime;
        CparticleSystem* ps = make(r);
        ps->fire();
        step(0.1f);
        std::vector<int> counts;
        for (int i = 0; i < 4; ++i) {
            ps->update();
            counts.push_back(ps->particleCount);
        }
        EXPECT_EQ(counts, c.counts) << c.lifetime;
        EXPECT_EQ(ps->age, c.ageAfter) << c.lifetime;
        delete ps;
    }
}

TEST_F(Particles, ParticlesDieAtTheirLifeAndStopKillsOrLetsLive) {
    psiFormat::record r = steady(10);
    r.lifeMin = r.lifeMax = 0.25f;
    CparticleSystem* ps = make(r);
    ps->fire();
    step(0.1f);
    ps->update(); // one made
    ASSERT_EQ(ps->particleCount, 1);
    // With false the emission ends and the living particles run out their 0.25 s; with true, used
    // below, they are removed at once.
    ps->stop(false);
    ps->update(); // age 0.1
    ps->update(); // 0.2
    EXPECT_EQ(ps->particleCount, 1);
    ps->update(); // 0.3: gone
    EXPECT_EQ(ps->particleCount, 0);

    ps->fire();
    for (int i = 0; i < 2; ++i)
        ps->update();
    EXPECT_EQ(ps->particleCount, 2);
    ps->stop(true);
    EXPECT_EQ(ps->particleCount, 0);
    EXPECT_EQ(ps->age, -2.0f);

    // A particle that dies is replaced in its slot by the last live one.
    ps->fire();
    for (int i = 0; i < 3; ++i)
        ps->update();
    ASSERT_EQ(ps->particleCount, 3);
    ps->stop(false);
    ps->particles[0].age = 1.0f; // dies at the next update
    ps->particles[2].location.x = 777.0f;
    // A slot does not stay with one particle: an index or reference kept across update() may name
    // another one afterwards.
    ps->update();
    EXPECT_EQ(ps->particleCount, 2);
    EXPECT_FLOAT_EQ(ps->particles[0].location.x, 777.0f + ps->particles[0].velocity.x * 0.1f);
    delete ps;
}

// Emission 1 and a step of 1 s make one particle. The expected fields are computed from the same
// random numbers, drawn beforehand from the same seed, so a change in the order or number of draws
// breaks the test.
TEST_F(Particles, RandomDrawsPerParticleInOrder) {
    psiFormat::record r;
    r.emission = 1;
    r.lifetime = -1.0f;
    r.lifeMin = 1.0f;
    r.lifeMax = 3.0f;
    r.direction = 0.5f;
    r.spread = 0.4f;
    r.speedMin = 10.0f;
    r.speedMax = 20.0f;
    r.gravityMin = 1.0f;
    r.gravityMax = 2.0f;
    r.radialMin = 3.0f;
    r.radialMax = 5.0f;
    r.tangentialMin = -7.0f;
    r.tangentialMax = -6.0f;
    r.sizeStart = 1.0f;
    r.sizeEnd = 3.0f;
    r.sizeVariation = 0.5f;
    r.spinStart = 2.0f;
    r.spinEnd = 6.0f;
    r.spinVariation = 0.25f;
    const float start[4] = {0.1f, 0.2f, 0.3f, 0.4f}, end[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    for (int c = 0; c < 4; ++c) {
        r.startColour[c] = start[c];
        r.endColour[c] = end[c];
    }
    r.colourVariation = 0.5f;
    r.alphaVariation = 1.0f;
    CparticleSystem* ps = make(r);
    ps->moveTo(100.0f, 50.0f, false); // stopped: no streak from (0, 0)
    ps->fire();
    step(1.0f);

    randomSeed(4242);
    std::vector<float> u;
    for (int i = 0; i < 15; ++i)
        u.push_back(randomFloat(0.0f, 1.0f));
    const uint32_t after = randomState();
    randomSeed(4242);
    ps->update();
    ASSERT_EQ(ps->particleCount, 1);
    EXPECT_EQ(randomState(), after); // fifteen draws a particle
    const particle& p = ps->particles[0];
    auto in = [&](int i, float a, float b) { return a + (b - a) * u[i]; };
    const float tol = 1e-4f;
    EXPECT_NEAR(p.life, in(0, 1, 3), tol);
    // u[1] places the particle on the (empty) trail, u[2] and u[3] jitter it.
    EXPECT_NEAR(p.location.x, 100.0f + in(2, -2, 2), tol);
    EXPECT_NEAR(p.location.y, 50.0f + in(3, -2, 2), tol);
    // Direction 0 is up while angle 0 points right, hence the quarter turn taken off. The spread
    // lies half on each side: 0.4 around a direction of 0.5 gives 0.3 to 0.7.
    const float angle = 0.5f - kPi / 2 + in(4, 0, 0.4f) - 0.2f;
    const float speed = in(5, 10, 20);
    EXPECT_NEAR(p.velocity.x, std::cos(angle) * speed, 1e-3);
    EXPECT_NEAR(p.velocity.y, std::sin(angle) * speed, 1e-3);
    EXPECT_NEAR(p.gravity, in(6, 1, 2), tol);
    EXPECT_NEAR(p.radialAccel, in(7, 3, 5), tol);
    EXPECT_NEAR(p.tangentialAccel, in(8, -7, -6), tol);
    // The variation is how far from start towards end the first value may lie: the size tops out
    // at 1 + (3 - 1) x 0.5 = 2, and the spin below at 2 + (6 - 2) x 0.25 = 3.
    EXPECT_NEAR(p.size, in(9, 1, 2), tol);
    // Change per second that brings the size to its end value just when the life is over: a size
    // of 1.5 with a life of 2 s grows by 0.75.
    EXPECT_NEAR(p.sizeDelta, (3.0f - p.size) / p.life, tol);
    EXPECT_NEAR(p.spin, in(10, 2, 3), tol);
    EXPECT_NEAR(p.spinDelta, (6.0f - p.spin) / p.life, tol);
    EXPECT_NEAR(p.colour[0], in(11, 0.1f, 0.5f), tol);
    EXPECT_NEAR(p.colour[1], in(12, 0.2f, 0.5f), tol);
    EXPECT_NEAR(p.colour[2], in(13, 0.3f, 0.5f), tol);
    EXPECT_NEAR(p.colour[3], in(14, 0.4f, 0.6f), tol); // alpha variation 1: the whole way
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(p.colourDelta[c], (end[c] - p.colour[c]) / p.life, tol) << c;
    EXPECT_EQ(p.age, 0.0f);
    delete ps;
}

TEST_F(Particles, MovingTheEmitter) {
    psiFormat::record r = steady(0);
    CparticleSystem* ps = make(r);
    // Stopped: the previous place follows, so the next emission does not
    // streak from the old place.
    ps->moveTo(30, 40, false);
    EXPECT_EQ(ps->prevLocation.x, 30.0f);
    EXPECT_EQ(ps->location.y, 40.0f);
    // Emitting: the previous place is the old one.
    ps->fire();
    ps->moveTo(50, 40, false);
    EXPECT_EQ(ps->prevLocation.x, 30.0f);
    EXPECT_EQ(ps->location.x, 50.0f);
    ps->update();
    EXPECT_EQ(ps->prevLocation.x, 50.0f);
    // Moving the particles with it.
    ps->particleCount = 2;
    ps->particles[0].location = vec2{1, 2};
    ps->particles[1].location = vec2{3, 4};
    // The move is (60 - 50, 30 - 40) = (10, -10), added to each particle: x 1 becomes 11, y 4
    // becomes -6. The previous place comes along too, unlike in a plain move while emitting.
    ps->moveTo(60, 30, true);
    EXPECT_EQ(ps->particles[0].location.x, 11.0f);
    EXPECT_EQ(ps->particles[1].location.y, -6.0f);
    EXPECT_EQ(ps->prevLocation.x, 60.0f);
    EXPECT_EQ(ps->prevLocation.y, 30.0f);
    // fireAt: both places, particles stay.
    ps->fireAt(5, 6);
    EXPECT_EQ(ps->prevLocation.x, 5.0f);
    EXPECT_EQ(ps->location.y, 6.0f);
    EXPECT_EQ(ps->particleCount, 2);
    EXPECT_EQ(ps->particles[0].location.x, 11.0f);
    delete ps;
}

// Y grows downwards, so up is a velocity of -100 in y. The angle is the direction less a quarter
// turn: a direction of pi/2 gives angle 0 and so (100, 0).
TEST_F(Particles, DirectionZeroIsUpAndAQuarterTurnIsRight) {
    for (const float dir : {0.0f, kPi / 2}) {
        psiFormat::record r = steady(1);
        r.direction = dir;
        r.speedMin = r.speedMax = 100.0f;
        CparticleSystem* ps = make(r);
        ps->fireAt(200, 200);
        step(1.0f);
        ps->update();
        ASSERT_EQ(ps->particleCount, 1);
        const vec2 v = ps->particles[0].velocity;
        if (dir == 0.0f) {
            EXPECT_NEAR(v.x, 0.0f, 1e-3);
            EXPECT_NEAR(v.y, -100.0f, 1e-3);
        } else {
            EXPECT_NEAR(v.x, 100.0f, 1e-3);
            EXPECT_NEAR(v.y, 0.0f, 1e-3);
        }
        delete ps;
    }
}

TEST_F(Particles, RadialAndTangentialAccelerationAndGravity) {
    psiFormat::record r = steady(0);
    CparticleSystem* ps = make(r);
    ps->fireAt(0, 0);
    ps->particleCount = 1;
    particle& p = ps->particles[0];
    p.life = 10.0f;
    p.location = vec2{10, 0}; // right of the emitter
    p.radialAccel = 2.0f;     // away from the emitter: +x
    p.tangentialAccel = 3.0f; // clockwise on screen (y down): +y
    p.gravity = 5.0f;
    step(0.5f);
    ps->update();
    // (The direction comes from the approximate inverse square root.)
    EXPECT_NEAR(p.velocity.x, 2.0f * 0.5f, 5e-3);
    EXPECT_NEAR(p.velocity.y, (3.0f + 5.0f) * 0.5f, 5e-3);
    // The position uses the velocity of this same step: 10 + 1 x 0.5 = 10.5, where the old
    // velocity of 0 would leave it at 10.
    EXPECT_NEAR(p.location.x, 10.0f + p.velocity.x * 0.5f, 1e-5);
    // A particle on the emitter has no direction from it.
    p.location = vec2{0, 0};
    p.velocity = vec2{0, 0};
    // Radial and tangential acceleration drop out at distance 0, leaving gravity alone: 5 x 0.5 =
    // 2.5.
    ps->update();
    EXPECT_EQ(p.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 2.5f);
    delete ps;
}

// Each channel is scaled by 255, cut towards zero and shifted into place, and the four are added
// without masking, so an excess runs into the next channel: 0.5 gives 127.5 and so 0x7F, 1.5 gives
// 0x17E, and a blue of -0.1 takes away 25. NaN counts as 0 in its channel.
TEST(ParticleMath, ColourPackingCarriesAndNeverOverflows) {
    const struct {
        float rgba[4];
        uint32_t argb;
    } cases[] = {
        {{1, 1, 1, 1}, 0xFFFFFFFFu},
        {{0, 0, 0, 0}, 0x00000000u},
        {{0.5f, 0.25f, 0.125f, 1}, 0xFF7F3F1Fu},
        // 255 x 1.5 = 382 in red carries one into alpha.
        {{1.5f, 0, 0, 0}, 0x017E0000u},
        // A negative blue borrows from green.
        {{0, 0.5f, -0.1f, 1}, 0xFF007F00u - 25u},
        {{0, 0, 0, 2.0f}, 0xFE000000u}, // 510 << 24 wraps
        {{0, 0, 0, 1.0e20f}, 0x00000000u}, // far outside: nothing
        {{NAN, 0, 0, 1}, 0xFF000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CparticleSystem::packColour(c.rgba), c.argb)
            << c.rgba[0] << " " << c.rgba[1] << " " << c.rgba[2] << " " << c.rgba[3];
}

TEST(ParticleMath, InverseSquareRootIsClose) {
    for (float d : {0.01f, 1.0f, 2.0f, 100.0f, 12345.0f, 1.0e8f}) {
        const float exact = 1.0f / std::sqrt(d);
        // Dividing by the exact value makes the tolerance relative. For 1.0e8 the result is
        // 0.0001, and an absolute 0.002 would accept even 0.
        EXPECT_NEAR(invSqrt(d) / exact, 1.0f, 2e-3) << d;
    }
}

// ------------------------------------------------------------------ drawing
namespace {

// Its SetUp replaces that of Particles, which sets a time step, so a test that calls update() has
// to call step() first.
class ParticleDrawing : public Particles, public tbxtest::RecordingGx {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(harness, device, true));
        texture = gx->createTexture(32, 32);
        sprite = new Csprite(texture, 0, 0, 32, 32);
        sprite->hotX = sprite->hotY = 16.0f;
        sprite->quad.blend = 0;
    }
    void TearDown() override {
        delete sprite;
        gx->freeTexture(texture);
    }
    std::vector<gxQuad> drawn(CparticleSystem& ps) {
        return drawnBy([&] { ps.render(); });
    }

    gxTexture texture = 0;
    Csprite* sprite = nullptr;
};

} // namespace

TEST_F(ParticleDrawing, EveryParticleIsTheSharedSpriteInItsOwnColour) {
    tbxtest::writeFile("p.psi", psiFormat::encode(steady(0)));
    // The emitter draws with the sprite but does not own it: the fixture deletes it.
    CparticleSystem ps("p.psi", sprite);
    ps.particleCount = 2;
    particle& a = ps.particles[0];
    a.location = vec2{100, 50};
    a.size = 0.5f;
    a.spin = 0.0f;
    a.colour[0] = 1.0f; // red
    a.colour[3] = 1.0f;
    particle& b = ps.particles[1];
    b.location = vec2{10, 20};
    b.size = 2.0f;
    b.spin = 2.0f;
    b.age = kPi / 4; // turned by spin x age = pi/2
    b.colour[2] = 0.5f;
    b.colour[3] = 0.5f;
    sprite->setColour(0x11223344u, 0);
    sprite->setColour(0x55667788u, 2);

    const auto quads = drawn(ps);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(rec().draws().size(), 1u); // one sprite: one run
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quads[0].v[k].colour, 0xFFFF0000u) << k;
        EXPECT_EQ(quads[1].v[k].colour, 0x7F00007Fu) << k;
    }
    // Half size about the hot spot: 16 by 16 around (100, 50).
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 92.0f);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 42.0f);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 108.0f);
    // Twice the size, a quarter turn: corner 0 (-32, -32) lands at (10 + 32, 20 - 32).
    EXPECT_NEAR(quads[1].v[0].x, 42.0f, 1e-3);
    EXPECT_NEAR(quads[1].v[0].y, -12.0f, 1e-3);

    // Afterwards every corner has corner 0's former colour.
    for (int k = 0; k < 4; ++k) {
        // Drawing writes the particles' colours into the shared sprite and then spreads corner 0's
        // old colour; the 0x55667788 of corner 2 is lost. Separate corner colours have to be set
        // anew after render().
        EXPECT_EQ(sprite->colours[k], 0x11223344u) << k;
        EXPECT_EQ(sprite->quad.v[k].colour, 0x11223344u) << k;
    }
    // No particles: nothing drawn, the colour still spread.
    ps.stop(true);
    sprite->setColour(0xFFFFFFFFu, 1);
    EXPECT_TRUE(drawn(ps).empty());
    EXPECT_EQ(sprite->colours[1], 0x11223344u);
}

TEST_F(ParticleDrawing, AnEmitterFiredAndRunFor500ParticlesDrawsThemAll) {
    psiFormat::record r = steady(1000);
    r.speedMin = 10;
    r.speedMax = 50;
    r.spread = 2 * kPi;
    tbxtest::writeFile("p.psi", psiFormat::encode(r));
    CparticleSystem ps("p.psi", sprite);
    ps.fireAt(224, 300);
    step(0.1f);
    // Each update wants 1000 x 0.1 = 100, so the fifth fills the 500 slots and the sixth finds no
    // room; with a life of 10 s none has died.
    for (int i = 0; i < 6; ++i)
        ps.update();
    EXPECT_EQ(ps.particleCount, particleMax);
    EXPECT_EQ(drawn(ps).size(), static_cast<size_t>(particleMax));
}
