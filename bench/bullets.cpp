// BulletML bullets in the world against libbulletml's runner alone.
//
// Three real patterns: one that turns its bullet every frame, one that waits,
// one that spawns children (each of which waits and vanishes; the spawners
// start at scattered frames, as they would in play). For each
// pattern alone and for the three mixed, about 4000 bullets run
//  - in the world: free enemy bullets of the gaming state (sprite draws with
//    a collision ball, each tested against the ship), timed over the world's
//    whole update; and again with no ship on the field (nothing to test
//    against, the aim straight down as in the bare program), which shows what
//    the collision test costs;
//  - bare: the same patterns through libbulletml's runner with a bullet of
//    four doubles, its children in a plain array and nothing else around it.
// The three alternate in rounds; each prints nanoseconds per bullet-step (one
// bullet's turn and move; a frame's steps are the bullets at its start) as
// the median of its rounds, and the ratio to the bare runner.
//
// Then one frame of the game at its limits: about 4000 enemy bullets of the
// mix, 4000 player shots and the ship, timed over the world's update and its
// render submission on the recording back end.
//
//   bench_bullets [frames per round] [rounds]     (default 300, 5)
//
// Goals: the world at most 1.3 times the bare runner per bullet-step, and the
// full frame under 4 ms.
#include "bench/support/bench_support.h"
#include "game/frontend/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/ship/CvanshipObject.h"

#include <bulletmlparser.h>
// (keep)
#include <bulletmlparser-tinyxml.h>
#include <bulletmlrunner.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::clock_type;
using bench::median;

const char* const kPatternFiles[3] = {"turn.xml", "wait.xml", "spawn.xml"};
const char* const kPatternNames[3] = {"turns every frame", "waits", "spawns children"};
const std::string kPatterns[3] = {
    "<bulletml><action label=\"top\"><repeat><times>1000000</times><action><changeDirection>"
    "<direction type=\"sequence\">3</direction><term>1</term></changeDirection><wait>1</wait></action></repeat>"
    "</action></bulletml>",
    "<bulletml><action label=\"top\"><wait>1000000</wait></action></bulletml>",
    "<bulletml><action label=\"top\"><wait>$rand * 30</wait><repeat><times>1000000</times><action><wait>30</wait><fire>"
    "<direction type=\"absolute\">$rand * 360</direction><speed>0</speed><bullet><action><wait>20</wait><vanish/>"
    "</action></bullet></fire></action></repeat></action></bulletml>",
};
// The speed each pattern's root bullets start with.
const double kSpeeds[3] = {0.5, 0.0, 0.0};

// A 16 by 16 sprite with a small round collision shape, drawn at double size.
const char* const kDrawFile = "[global]\nani=0\ntexture=bench.png\nstateNum=1\n"
                              "[state0]\nx=0\ny=0\nwidth=16\nheight=16\nhotPointX=8\nhotPointY=8\n"
                              "frame=2\nfps=10\nloop=1\nballNum=1\nball0posx=0\nball0posy=0\nball0radius=3\n";

constexpr int kBullets = 4000;
constexpr int kWarmFrames = 60;

// How many root bullets a round starts with, for one kind of pattern or (-1)
// the three in turn, so that with the children they make the round holds
// about 4000 bullets (a spawner has two thirds of a child alive on average).
int rootsFor(int kind) { return kind == 2 ? 2400 : (kind < 0 ? 3240 : kBullets); }

// Where root bullet i starts: spread over the upper field, clear of the ship.
void place(int i, double& x, double& y) {
    x = 24.0 + (i * 37) % 400;
    y = 20.0 + (i * 53) % 380;
}

// Which pattern root bullet i runs: one kind, or (-1) the three in turn.
int kindOf(int kind, int i) { return kind < 0 ? i % 3 : kind; }

// ---------------------------------------------------------------- bare

struct bareBullet;

class bareRunner : public BulletMLRunner {
public:
    bareRunner(BulletMLParser* p, bareBullet* b) : BulletMLRunner(p), bullet(b) {}
    bareRunner(BulletMLState* s, bareBullet* b) : BulletMLRunner(s), bullet(b) {}
    double getBulletDirection() override;
    double getAimDirection() override { return 180.0; }
    double getBulletSpeed() override;
    double getDefaultSpeed() override { return 1.0; }
    double getRank() override { return 1.0; }
    void createSimpleBullet(double direction, double speed) override;
    void createBullet(BulletMLState* state, double direction, double speed) override;
    int getTurn() override;
    void doVanish() override;
    void doChangeDirection(double d) override;
    void doChangeSpeed(double s) override;
    bareBullet* bullet;
};

struct bareBullet {
    double x = 0, y = 0, direction = 0, speed = 0;
    std::unique_ptr<bareRunner> runner;
    bool dead = false;
};

struct bareWorld {
    std::vector<std::unique_ptr<bareBullet>> bullets;
    int turn = 0;
};
bareWorld* g_bare = nullptr;

double bareRunner::getBulletDirection() { return bullet->direction * 57.29577951308232; }
double bareRunner::getBulletSpeed() { return bullet->speed; }
int bareRunner::getTurn() { return g_bare->turn; }
void bareRunner::doVanish() { bullet->dead = true; }
void bareRunner::doChangeDirection(double d) { bullet->direction = d * 0.017453292519943295; }
void bareRunner::doChangeSpeed(double s) { bullet->speed = s; }
void bareRunner::createSimpleBullet(double direction, double speed) {
    auto b = std::make_unique<bareBullet>();
    b->x = bullet->x;
    b->y = bullet->y;
    b->direction = direction * 0.017453292519943295;
    b->speed = speed;
    g_bare->bullets.push_back(std::move(b));
}
void bareRunner::createBullet(BulletMLState* state, double direction, double speed) {
    auto b = std::make_unique<bareBullet>();
    b->x = bullet->x;
    b->y = bullet->y;
    b->direction = direction * 0.017453292519943295;
    b->speed = speed;
    b->runner = std::make_unique<bareRunner>(state, b.get());
    g_bare->bullets.push_back(std::move(b));
}

// One round of the bare runner: warm frames, then timed ones; the median ns
// per bullet-step of the timed frames.
double bareRound(BulletMLParser* const parsers[3], int kind, int frames) {
    bareWorld w;
    g_bare = &w;
    w.bullets.reserve(16384);
    for (int i = 0; i < rootsFor(kind); ++i) {
        auto b = std::make_unique<bareBullet>();
        place(i, b->x, b->y);
        const int k = kindOf(kind, i);
        b->speed = kSpeeds[k];
        b->runner = std::make_unique<bareRunner>(parsers[k], b.get());
        w.bullets.push_back(std::move(b));
    }
    std::vector<double> perStep;
    for (int f = 0; f < kWarmFrames + frames; ++f) {
        const size_t steps = w.bullets.size();
        const auto t0 = clock_type::now();
        ++w.turn;
        for (size_t i = 0; i < w.bullets.size(); ++i) {
            bareBullet* b = w.bullets[i].get();
            if (b->runner)
                b->runner->run();
            b->x += std::sin(b->direction) * b->speed;
            b->y -= std::cos(b->direction) * b->speed;
        }
        w.bullets.erase(std::remove_if(w.bullets.begin(), w.bullets.end(), [](const auto& b) { return b->dead; }),
                        w.bullets.end());
        const auto t1 = clock_type::now();
        if (f >= kWarmFrames)
            perStep.push_back(bench::ns(t1 - t0) / static_cast<double>(steps));
    }
    g_bare = nullptr;
    return median(perStep);
}

// ---------------------------------------------------------------- world

void clearBullets(CgameWorld& world) {
    world.runPendingDeletes();
    world.enemyBullets.deleteAll();
    world.shots.deleteAll();
}

void keepShipSafe(CgameWorld& world) {
    if (world.ship) {
        world.ship->setInvincible(1 << 30);
        world.ship->x = 224.0;
        world.ship->y = 560.0;
    }
}

void addRoots(CgameWorld& world, int kind) {
    for (int i = 0; i < rootsFor(kind); ++i) {
        double x, y;
        place(i, x, y);
        const int k = kindOf(kind, i);
        if (CbulletObject* b = CbulletObject::fromPattern(k + 1, x, y, 0.0, kSpeeds[k], 200, false, 0, 1, 1.0f))
            world.addEnemyBullet(b);
    }
}

double worldRound(CgameWorld& world, int kind, int frames, bool withShip) {
    clearBullets(world);
    addRoots(world, kind);
    CvanshipObject* ship = world.ship;
    if (!withShip)
        world.ship = nullptr;
    std::vector<double> perStep;
    for (int f = 0; f < kWarmFrames + frames; ++f) {
        keepShipSafe(world);
        const size_t steps = world.enemyBullets.count();
        const auto t0 = clock_type::now();
        world.update();
        const auto t1 = clock_type::now();
        if (f >= kWarmFrames)
            perStep.push_back(bench::ns(t1 - t0) / static_cast<double>(steps));
    }
    world.ship = ship;
    return median(perStep);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    if (!bench::enterScratchFolder("tbx-bench-bullets"))
        return 1;
    for (int k = 0; k < 3; ++k)
        bench::writeText(kPatternFiles[k], kPatterns[k]);
    bench::writeText("shot.xml", "<bulletml><action label=\"top\"><wait>1000000</wait></action></bulletml>");
    bench::writeText("bench.ini", kDrawFile);

    // The bare runner's own patterns, read by the library alone.
    std::vector<std::unique_ptr<BulletMLParser>> bare;
    BulletMLParser* bareParsers[3];
    for (int k = 0; k < 3; ++k) {
        bare.emplace_back(new BulletMLParserTinyXML(kPatternFiles[k]));
        bare.back()->build();
        bareParsers[k] = bare.back().get();
    }

    // The game, headless, in its gaming state.
    CgameApp* app = bench::startGaming();
    CgameWorld& world = CgameWorld::instance();
    world.createDraw(200, "bench.ini");
    for (int k = 0; k < 3; ++k)
        world.createBp(k + 1, kPatternFiles[k]);
    world.createBp(9, "shot.xml");
    bench::playThroughIntro();

    std::printf("about 4000 bullets, %d frames a round after %d warm ones, %d rounds (median ns per bullet-step; "
                "goal: world at most 1.3 x bare)\n",
                frames, kWarmFrames, rounds);
    std::printf("%-20s %10s %10s %8s %10s %8s\n", "pattern", "bare", "world", "ratio", "no ship", "ratio");
    for (int kind = 0; kind <= 3; ++kind) {
        const int k = kind < 3 ? kind : -1;
        std::vector<double> b, w, n;
        for (int r = 0; r < rounds; ++r) {
            b.push_back(bareRound(bareParsers, k, frames));
            w.push_back(worldRound(world, k, frames, true));
            n.push_back(worldRound(world, k, frames, false));
        }
        const double mb = median(b), mw = median(w), mn = median(n);
        std::printf("%-20s %10.1f %10.1f %8.2f %10.1f %8.2f\n", k < 0 ? "the three mixed" : kPatternNames[k], mb, mw,
                    mw / mb, mn, mn / mb);
    }

    // One full frame: about 4000 enemy bullets of the mix, 4000 player shots
    // (what the ship's patterns fire: straight shots, rising slowly here so
    // that none leaves the field) and the ship.
    clearBullets(world);
    addRoots(world, -1);
    for (int i = 0; i < kBullets; ++i) {
        double x, y;
        place(i, x, y);
        CshotObject* s = new CshotObject(x, y + 2.0, 0.0, 0.01, 200, 0, 10);
        if (s) {
            world.addShot(s);
            s->player = true;
        }
    }
    std::vector<double> update, render;
    for (int f = 0; f < kWarmFrames + frames; ++f) {
        keepShipSafe(world);
        const auto t0 = clock_type::now();
        world.update();
        const auto t1 = clock_type::now();
        world.render();
        const auto t2 = clock_type::now();
        if (f >= kWarmFrames) {
            update.push_back(bench::ms(t1 - t0));
            render.push_back(bench::ms(t2 - t1));
        }
    }
    const double u = median(update), r = median(render);
    std::printf("full frame (%zu enemy bullets, %zu shots, the ship): update %.3f ms, render submission %.3f ms, "
                "together %.3f ms (median; goal under 4 ms)\n",
                world.enemyBullets.count(), world.shots.count(), u, r, u + r);

    clearBullets(world);
    bench::stopGame(app);
    return 0;
}
