// The same game played twice in one process, each time in a harness of its
// own, with the same ship and the same seeded bot: the second play is the
// first again, frame for frame, well past the stage's first patterns that
// draw random numbers. What one test leaves in a process-wide generator
// must not change the play of the next.
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "tests/support/game_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tbxtest;

namespace {

// Frames of stage 1, past its gunships' spirals and its reefs' shells, whose
// patterns draw random numbers.
constexpr int32_t kFrames = 3000;

std::vector<std::string> playOnce() {
    std::vector<std::string> trace;
    GameHarness harness;
    GameDriver driver(harness, 99u);
    driver.start();
    if (!driver.toTitle() || !driver.startGame(0))
        return trace;
    const CgameWorld& w = CgameWorld::instance();
    for (int32_t f = 0; f < kFrames && driver.play(); ++f) {
        double bx = 0.0, by = 0.0;
        size_t bullets = 0;
        auto add = [&](const CbulletObject* b) {
            bx += b->x;
            by += b->y;
            ++bullets;
        };
        w.enemyBullets.forEach(add);
        w.enemies.forEach([&](const CenemyObject* e) { e->bullets.forEach(add); });
        trace.push_back(std::to_string(w.play.frame) + ": score " + std::to_string(w.play.score) + ", " +
                        std::to_string(w.enemies.count()) + " enemies, " + std::to_string(bullets) +
                        " bullets about " + std::to_string(bx) + "," + std::to_string(by) + ", ship " +
                        (w.ship ? std::to_string(w.ship->x) + "," + std::to_string(w.ship->y) : std::string("none")));
    }
    return trace;
}

} // namespace

TEST(Replay, TheSameGameInAFreshHarnessPlaysTheSameFrameForFrame) {
    linkContent();
    const std::vector<std::string> first = playOnce();
    ASSERT_EQ(first.size(), static_cast<size_t>(kFrames));
    const std::vector<std::string> second = playOnce();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]) << "the plays part at frame " << i << " of play";
}
