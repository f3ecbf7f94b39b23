// BulletML bullets in the world against libbulletml's runner alone.
//
// Rows:
//  - three synthetic patterns, about 4000 bullets each: one that turns its
//    bullet every frame, one that waits, one that spawns children (each of
//    which waits and vanishes; the spawners start at scattered frames, as
//    they would in play), and the three mixed;
//  - play density: the game's own stage patterns (content/bulletml, the
//    stages' and the bosses'), fired again and again by 30 enemies spread
//    over the upper field, every enemy its own pattern every 80 frames at
//    rank 0.3, as the stage scripts fire them; their bullets fly out of the
//    field and are culled.
// Each runs
//  - in the world: enemy bullets of the gaming state (sprite draws with a
//    collision ball, each tested against the ship, carried by their enemies
//    and culled), timed over the world's whole update, heads-up display and
//    all; and again with no ship on the field (nothing to test against),
//    which shows what the collision test costs;
//  - bare: the same patterns through libbulletml's runner with a bullet of
//    four doubles, its children in a plain array, culled at the world's
//    bounds, and nothing else around it.
// The times are the thread's CPU time, so other work on the machine takes
// little from them. The three runs alternate in rounds; a round's figure is
// the median of its frames' nanoseconds per bullet-step (one bullet's turn
// and move; a frame's steps are the bullets at its start), and each column
// prints the median of the rounds with their smallest and largest.
//
// Then one frame of the game at its limits: about 4000 enemy bullets of the
// mix, 4000 player shots and the ship, timed over the world's update and its
// render submission on the recording back end.
//
//   bench_bullets [frames per round] [rounds] [row]     (default 300, 15)
//
// With a row (1 to 5) only that row's world runs are made, for a profiler;
// with its negative (-1 to -5) only its bare runs.
//
// Goals: the world at most 1.3 times the bare runner per bullet-step on the
// mixed and play-density rows, at most 1.5 on every row; the full frame
// under 4 ms.
#include "bench/support/bench_support.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"

#include <bulletmlparser.h>
// (keep)
#include <bulletmlparser-tinyxml.h>
#include <bulletmlrunner.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::clock_type;
using bench::median;

// ---------------------------------------------------------------- the rows

const char* const kSyntheticFiles[3] = {"turn.xml", "wait.xml", "spawn.xml"};
const std::string kSynthetic[3] = {
    "<bulletml><action label=\"top\"><repeat><times>1000000</times><action><changeDirection>"
    "<direction type=\"sequence\">3</direction><term>1</term></changeDirection><wait>1</wait></action></repeat>"
    "</action></bulletml>",
    "<bulletml><action label=\"top\"><wait>1000000</wait></action></bulletml>",
    "<bulletml><action label=\"top\"><wait>$rand * 30</wait><repeat><times>1000000</times><action><wait>30</wait><fire>"
    "<direction type=\"absolute\">$rand * 360</direction><speed>0</speed><bullet><action><wait>20</wait><vanish/>"
    "</action></bullet></fire></action></repeat></action></bulletml>",
};
// The speed each synthetic pattern's root bullets start with.
const double kSyntheticSpeeds[3] = {0.5, 0.0, 0.0};

// The game's own stage patterns.
const char* const kStagePatterns[] = {
    "stage1_aimed.xml",          "stage1_spread.xml",        "stage1_spiral.xml",      "stage1_shell.xml",
    "stage1_ring.xml",           "stage1_boss_fan.xml",      "stage1_boss_spiral.xml", "stage1_boss_rain.xml",
    "stage2_needles.xml",        "stage2_cross.xml",         "stage2_mine.xml",        "stage2_seekers.xml",
    "stage2_split.xml",          "stage2_wall.xml",          "stage2_boss_bloom.xml",  "stage2_boss_fountain.xml",
    "stage2_boss_lattice.xml",   "stage2_boss_needles.xml",  "stage2_boss_storm.xml",
};
constexpr int kStagePatternCount = static_cast<int>(sizeof kStagePatterns / sizeof kStagePatterns[0]);
constexpr int kFirstStageId = 10; // the world's ids of the stage patterns
constexpr int kEnemies = 30;
constexpr int kFireInterval = 80;
constexpr float kRank = 0.3f;

// A 16 by 16 sprite with a small round collision shape, drawn at double size.
const char* const kDrawFile = "[global]\nani=0\ntexture=bench.png\nstateNum=1\n"
                              "[state0]\nx=0\ny=0\nwidth=16\nheight=16\nhotPointX=8\nhotPointY=8\n"
                              "frame=2\nfps=10\nloop=1\nballNum=1\nball0posx=0\nball0posy=0\nball0radius=3\n";
constexpr int kBulletDraw = 200;

constexpr int kBullets = 4000;
constexpr int kWarmFrames = 60;
constexpr double kShipX = 224.0, kShipY = 560.0;

// A row: one synthetic kind (0 to 2), the three mixed (-1) or the stage
// patterns fired by enemies (-2).
constexpr int kMixed = -1, kPlay = -2;

// How many root bullets a synthetic row starts with, so that with the
// children they make the round holds about 4000 bullets (a spawner has two
// thirds of a child alive on average).
int rootsFor(int kind) { return kind == 2 ? 2400 : (kind == kMixed ? 3240 : kBullets); }

// Where root bullet i starts: spread over the upper field, clear of the ship.
void place(int i, double& x, double& y) {
    x = 24.0 + (i * 37) % 400;
    y = 20.0 + (i * 53) % 380;
}

// Which synthetic pattern root bullet i runs.
int kindOf(int kind, int i) { return kind == kMixed ? i % 3 : kind; }

// Where enemy i stands, which stage pattern it fires and in which frames.
void enemyPlace(int i, double& x, double& y) {
    x = 34.0 + (i % 10) * 42.0;
    y = 40.0 + (i / 10) * 70.0;
}
int enemyPattern(int i) { return i % kStagePatternCount; }
bool firesIn(int i, int frame) { return (frame + i * 7) % kFireInterval == 0; }

bool insideCullBounds(double x, double y) { return -64.0 < x && x < 512.0 && -64.0 < y && y < 664.0; }

// ---------------------------------------------------------------- bare

struct bareBullet;

// The library keeps the records of the repeats a runner is inside and never
// frees them when the runner goes; this runner frees them as the game's does,
// so both take their records from the same reused memory (a runner that let
// them leak would get fresh memory, laid out in order, for every round).
class bareRunner : public BulletMLRunner {
public:
    bareRunner(BulletMLParser* p, bareBullet* b, double r) : BulletMLRunner(p), bullet(b), rank(r) {}
    bareRunner(BulletMLState* s, bareBullet* b, double r) : BulletMLRunner(s), bullet(b), rank(r) {}
    ~bareRunner() override { CMyBulletCommand::freeRepeatRecords(impl_); }
    double getBulletDirection() override;
    double getAimDirection() override;
    double getBulletSpeed() override;
    double getDefaultSpeed() override { return 1.0; }
    double getRank() override { return rank; }
    void createSimpleBullet(double direction, double speed) override;
    void createBullet(BulletMLState* state, double direction, double speed) override;
    int getTurn() override;
    void doVanish() override;
    void doChangeDirection(double d) override;
    void doChangeSpeed(double s) override;
    void doAccelX(double sx) override;
    void doAccelY(double sy) override;
    double getBulletSpeedX() override;
    double getBulletSpeedY() override;
    bareBullet* bullet;
    double rank;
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
double bareRunner::getAimDirection() {
    return (3.141592653589793 - std::atan2(kShipX - bullet->x, kShipY - bullet->y)) * 57.29577951308232;
}
double bareRunner::getBulletSpeed() { return bullet->speed; }
int bareRunner::getTurn() { return g_bare->turn; }
void bareRunner::doVanish() { bullet->dead = true; }
void bareRunner::doChangeDirection(double d) { bullet->direction = d * 0.017453292519943295; }
void bareRunner::doChangeSpeed(double s) { bullet->speed = s; }
double bareRunner::getBulletSpeedX() { return std::sin(bullet->direction) * bullet->speed; }
double bareRunner::getBulletSpeedY() { return -std::cos(bullet->direction) * bullet->speed; }
void bareRunner::doAccelX(double sx) {
    const double vy = getBulletSpeedY();
    bullet->direction = std::atan2(sx, -vy);
    bullet->speed = std::sqrt(sx * sx + vy * vy);
}
void bareRunner::doAccelY(double sy) {
    const double vx = getBulletSpeedX();
    bullet->direction = std::atan2(vx, -sy);
    bullet->speed = std::sqrt(vx * vx + sy * sy);
}

std::unique_ptr<bareBullet> bareChild(const bareBullet* parent, double direction, double speed) {
    auto b = std::make_unique<bareBullet>();
    b->x = parent->x;
    b->y = parent->y;
    b->direction = direction * 0.017453292519943295;
    b->speed = speed;
    return b;
}
void bareRunner::createSimpleBullet(double direction, double speed) {
    g_bare->bullets.push_back(bareChild(bullet, direction, speed));
}
void bareRunner::createBullet(BulletMLState* state, double direction, double speed) {
    auto b = bareChild(bullet, direction, speed);
    b->runner = std::make_unique<bareRunner>(state, b.get(), rank);
    g_bare->bullets.push_back(std::move(b));
}

struct patterns {
    BulletMLParser* synthetic[3];
    std::vector<BulletMLParser*> stage;
};

// One bare frame: every bullet's turn and step, then the vanished and the
// culled go.
void bareFrame(bareWorld& w) {
    ++w.turn;
    for (size_t i = 0; i < w.bullets.size(); ++i) {
        bareBullet* b = w.bullets[i].get();
        if (b->runner)
            b->runner->run();
        b->x += std::sin(b->direction) * b->speed;
        b->y -= std::cos(b->direction) * b->speed;
        if (!insideCullBounds(b->x, b->y))
            b->dead = true;
    }
    w.bullets.erase(std::remove_if(w.bullets.begin(), w.bullets.end(), [](const auto& b) { return b->dead; }),
                    w.bullets.end());
}

// One round of the bare runner: warm frames, then timed ones; the median ns
// per bullet-step of the timed frames. The round starts by letting go of the
// last round's bullets, and its array keeps its storage from round to round,
// as the world and its lists do: an array made anew for every round (a large
// allocation) would have the allocator gather its free memory first, and
// lay the library's own small records out in order for the bare rounds alone,
// which the world, whose memory is as its last round left it, never gets.
double bareRound(bareWorld& w, const patterns& p, int kind, int frames) {
    w.bullets.clear();
    w.turn = 0;
    g_bare = &w;
    if (kind != kPlay)
        for (int i = 0; i < rootsFor(kind); ++i) {
            auto b = std::make_unique<bareBullet>();
            place(i, b->x, b->y);
            const int k = kindOf(kind, i);
            b->speed = kSyntheticSpeeds[k];
            b->runner = std::make_unique<bareRunner>(p.synthetic[k], b.get(), 1.0);
            w.bullets.push_back(std::move(b));
        }
    std::vector<double> perStep;
    for (int f = 0; f < kWarmFrames + frames; ++f) {
        if (kind == kPlay)
            for (int i = 0; i < kEnemies; ++i)
                if (firesIn(i, f)) {
                    auto b = std::make_unique<bareBullet>();
                    enemyPlace(i, b->x, b->y);
                    b->runner = std::make_unique<bareRunner>(p.stage[static_cast<size_t>(enemyPattern(i))], b.get(),
                                                             static_cast<double>(kRank));
                    w.bullets.push_back(std::move(b));
                }
        const size_t steps = w.bullets.size();
        const double t0 = bench::threadCpuMs() * 1e6;
        bareFrame(w);
        const double t1 = bench::threadCpuMs() * 1e6;
        if (f >= kWarmFrames && steps > 0)
            perStep.push_back((t1 - t0) / static_cast<double>(steps));
    }
    g_bare = nullptr;
    return median(perStep);
}

// ---------------------------------------------------------------- world

void clearBullets(CgameWorld& world) {
    world.runPendingDeletes();
    world.enemies.deleteAll();
    world.enemyBullets.deleteAll();
    world.shots.deleteAll();
    world.runPendingDeletes();
}

void keepShipSafe(CgameWorld& world) {
    if (world.ship) {
        world.ship->setInvincible(1 << 30);
        world.ship->x = kShipX;
        world.ship->y = kShipY;
    }
}

void addRoots(CgameWorld& world, int kind) {
    for (int i = 0; i < rootsFor(kind); ++i) {
        double x, y;
        place(i, x, y);
        const int k = kindOf(kind, i);
        if (CbulletObject* b =
                world.makeBullet(k + 1, x, y, 0.0, kSyntheticSpeeds[k], kBulletDraw, false, 0, 1, 1.0f))
            world.addEnemyBullet(b);
    }
}

// The enemies of the play row: no draw (nothing to shoot or to touch), no
// move, and more hit points than anything could take.
void addEnemies(CgameWorld& world) {
    for (int i = 0; i < kEnemies; ++i) {
        double x, y;
        enemyPlace(i, x, y);
        world.createEnemy(1 + i, -1, 0, -1, static_cast<int32_t>(x), static_cast<int32_t>(y), 1 << 30);
    }
}

size_t bulletsOf(CgameWorld& world) {
    size_t n = world.enemyBullets.count() + world.shots.count();
    world.enemies.forEach([&n](CenemyObject* e) { n += e->bullets.count(); });
    return n;
}

double worldRound(CgameWorld& world, int kind, int frames, bool withShip, double* population) {
    clearBullets(world);
    if (kind == kPlay)
        addEnemies(world);
    else
        addRoots(world, kind);
    CvanshipObject* ship = world.ship;
    if (!withShip)
        world.ship = nullptr;
    std::vector<double> perStep;
    double bullets = 0;
    for (int f = 0; f < kWarmFrames + frames; ++f) {
        keepShipSafe(world);
        if (kind == kPlay)
            for (int i = 0; i < kEnemies; ++i)
                if (firesIn(i, f))
                    world.enemyFire(1 + i, kFirstStageId + enemyPattern(i), kRank, kBulletDraw, 0, 0, 1, 0);
        const size_t steps = bulletsOf(world);
        const double t0 = bench::threadCpuMs() * 1e6;
        world.update();
        const double t1 = bench::threadCpuMs() * 1e6;
        if (f >= kWarmFrames && steps > 0) {
            perStep.push_back((t1 - t0) / static_cast<double>(steps));
            bullets += static_cast<double>(steps);
        }
    }
    world.ship = ship;
    if (population)
        *population = bullets / frames;
    return median(perStep);
}

// A figure and its ratio columns: the median of the rounds and their range.
void printTime(const bench::Quartiles& q) { std::printf("%6.1f [%5.1f-%5.1f] ", q.median, q.min, q.max); }
void printRatio(const bench::Quartiles& q) { std::printf("%4.2f [%4.2f-%4.2f] ", q.median, q.min, q.max); }

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    const int profiled = argc > 3 ? atoi(argv[3]) : 0;
    const std::string content = TBX_CONTENT_DIR "/bulletml/";
    if (!bench::enterScratchFolder("tbx-bench-bullets"))
        return 1;
    for (int k = 0; k < 3; ++k)
        bench::writeText(kSyntheticFiles[k], kSynthetic[k]);
    bench::writeText("shot.xml", "<bulletml><action label=\"top\"><wait>1000000</wait></action></bulletml>");
    bench::writeText("bench.ini", kDrawFile);

    // The bare runner's own patterns, read by the library alone.
    std::vector<std::unique_ptr<BulletMLParser>> bare;
    std::vector<std::string> stageFiles;
    for (const char* name : kStagePatterns)
        stageFiles.push_back(content + name);
    patterns bareParsers;
    bareWorld bareField;
    bareField.bullets.reserve(16384);
    try {
        for (int k = 0; k < 3; ++k) {
            bare.emplace_back(new BulletMLParserTinyXML(kSyntheticFiles[k]));
            bare.back()->build();
            bareParsers.synthetic[k] = bare.back().get();
        }
        for (const std::string& file : stageFiles) {
            bare.emplace_back(new BulletMLParserTinyXML(file.c_str()));
            bare.back()->build();
            bareParsers.stage.push_back(bare.back().get());
        }
    } catch (const std::exception& e) {
        std::printf("a pattern cannot be read: %s\n", e.what());
        return 1;
    }

    // The game, headless, in its gaming state.
    CgameApp* app = bench::startGaming();
    CgameWorld& world = CgameWorld::instance();
    world.createDraw(kBulletDraw, "bench.ini");
    for (int k = 0; k < 3; ++k)
        world.createBp(k + 1, kSyntheticFiles[k]);
    for (int k = 0; k < kStagePatternCount; ++k)
        world.createBp(kFirstStageId + k, stageFiles[static_cast<size_t>(k)].c_str());
    world.createBp(9, "shot.xml");
    bench::playThroughIntro();

    const int rows[] = {0, 1, 2, kMixed, kPlay};
    if (profiled != 0 && std::abs(profiled) <= 5) {
        for (int r = 0; r < rounds; ++r)
            if (profiled > 0)
                worldRound(world, rows[profiled - 1], frames, true, nullptr);
            else
                bareRound(bareField, bareParsers, rows[-profiled - 1], frames);
        clearBullets(world);
        bench::stopGame(app);
        return 0;
    }

    bench::MachineLoad load;
    std::printf("%d frames a round after %d warm ones, %d rounds; thread CPU time, ns per bullet-step: the median of "
                "the rounds [smallest - largest]\ngoals: world at most 1.3 x bare on the mixed and play rows, at most "
                "1.5 on every row\n",
                frames, kWarmFrames, rounds);
    std::printf("%-26s %8s %-20s %-20s %-17s %-20s %-17s\n", "pattern", "bullets", "bare", "world", "ratio",
                "no ship", "ratio");
    const char* const names[] = {"turns every frame", "waits", "spawns children", "the three mixed",
                                 "play density (stages)"};
    for (int row = 0; row < 5; ++row) {
        const int kind = rows[row];
        std::vector<double> b, w, n, rw, rn;
        double population = 0;
        for (int r = 0; r < rounds; ++r) {
            b.push_back(bareRound(bareField, bareParsers, kind, frames));
            w.push_back(worldRound(world, kind, frames, true, &population));
            n.push_back(worldRound(world, kind, frames, false, nullptr));
            rw.push_back(w.back() / b.back());
            rn.push_back(n.back() / b.back());
        }
        std::printf("%-26s %8.0f ", names[row], population);
        printTime(bench::quartiles(b));
        printTime(bench::quartiles(w));
        printRatio(bench::quartiles(rw));
        printTime(bench::quartiles(n));
        printRatio(bench::quartiles(rn));
        std::printf("\n");
    }

    // One full frame: about 4000 enemy bullets of the mix, 4000 player shots
    // (what the ship's patterns fire: straight shots, rising slowly here so
    // that none leaves the field) and the ship.
    clearBullets(world);
    addRoots(world, kMixed);
    for (int i = 0; i < kBullets; ++i) {
        double x, y;
        place(i, x, y);
        CshotObject* s = new CshotObject(x, y + 2.0, 0.0, 0.01, world.findDrawDefinition(kBulletDraw), 0, 10);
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
                "together %.3f ms (median wall time; goal under 4 ms)\n",
                world.enemyBullets.count(), world.shots.count(), u, r, u + r);
    std::printf("%s\n", load.describe().c_str());

    clearBullets(world);
    bench::stopGame(app);
    return 0;
}
