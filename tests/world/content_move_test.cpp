// The game's own enemy moves (content/move/wave_*.ini), flown from the
// places their notes give: entries stop on the field, the pause holds, the
// exits and swoops take the enemy out of the cull bounds.
#include "game/world/moves/moveFactories.h"
#include "game/world/moves/moveFile.h"
#include "game/world/objects/CgameObject.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct Flyer : CgameObject {
    void update() override {}
    void draw() override {}
    void stopMove() override { stopped = true; }
    bool stopped = false;
};

bool inCullBounds(const Flyer& f) { return -64.0 < f.x && f.x < 512.0 && -64.0 < f.y && f.y < 664.0; }

enum class Ends { StopsAt, Holds, Leaves };

struct MoveCase {
    const char* file;
    double x, y;        // where the enemy is when it takes the move
    Ends ends;
    int within;         // frames
    double endX, endY;  // StopsAt: where; Leaves: the deepest y must reach endY at least
};

const MoveCase kCases[] = {
    {"wave_enter_left.ini", 96, -40, Ends::StopsAt, 100, 96, 150},
    {"wave_enter_centre.ini", 224, -40, Ends::StopsAt, 100, 224, 120},
    {"wave_enter_right.ini", 352, -40, Ends::StopsAt, 100, 352, 150},
    {"wave_pause.ini", 96, 150, Ends::Holds, 120, 0, 0},
    {"wave_leave_left.ini", 96, 150, Ends::Leaves, 80, 0, 0},
    {"wave_leave_right.ini", 352, 150, Ends::Leaves, 80, 0, 0},
    {"wave_leave_up.ini", 224, 120, Ends::Leaves, 80, 0, 0},
    {"wave_swoop_left.ini", -60, 40, Ends::Leaves, 400, 0, 300},
    {"wave_swoop_right.ini", 508, 40, Ends::Leaves, 400, 0, 300},
};

} // namespace

TEST(ContentMoves, BringEnemiesInHoldThemAndTakeThemOut) {
    for (const MoveCase& c : kCases) {
        SCOPED_TRACE(c.file);
        // Move files are read from the working directory, as the game reads them.
        const std::string source = tbxtest::sourcePath(std::string("content/move/") + c.file);
        ASSERT_TRUE(tbxtest::fileExists(source));
        const std::string path = std::string("move/") + c.file;
        tbxtest::writeFile(path, tbxtest::readFile(source));
        const int32_t type = moveFileType(path.c_str());
        moveFactory make = type == 1 ? createFixedMove : type == 2 ? createCurveMove : createWaitMove;
        ASSERT_TRUE(type >= 1 && type <= 3);
        std::unique_ptr<ImoveBehavior> definition(make(path.c_str(), 1));
        std::unique_ptr<ImoveBehavior> move(make("", 1));
        move->copyFrom(definition.get());
        Flyer f;
        f.x = c.x;
        f.y = c.y;
        ASSERT_TRUE(inCullBounds(f));
        move->setOwner(&f);
        move->start(0);
        double deepest = f.y;
        int frames = 0;
        bool ended = false;
        for (; frames < c.within && !ended; ++frames) {
            move->update();
            deepest = std::max(deepest, f.y);
            if (c.ends == Ends::StopsAt) {
                ended = f.stopped;
                EXPECT_TRUE(f.x >= 0.0 && f.x <= 448.0 && f.y > -64.0 && f.y < 600.0) << frames;
            } else if (c.ends == Ends::Holds) {
                EXPECT_EQ(f.x, c.x);
                EXPECT_EQ(f.y, c.y);
            } else {
                ended = !inCullBounds(f);
            }
        }
        if (c.ends == Ends::StopsAt) {
            EXPECT_TRUE(f.stopped) << "still moving after " << frames << " frames at " << f.x << ", " << f.y;
            EXPECT_EQ(f.x, c.endX);
            EXPECT_EQ(f.y, c.endY);
        } else if (c.ends == Ends::Leaves) {
            EXPECT_TRUE(ended) << "still on the field after " << frames << " frames at " << f.x << ", " << f.y;
            EXPECT_GE(deepest, c.endY);
        }
    }
}
