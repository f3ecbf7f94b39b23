// Collision shapes: the pair tests with their truncations and quirks, and
// the reach of a shape (cdBox), which never rejects a pair the exact test
// would hit (swept over the truncation edges of every kind of pair, and for
// shapes given backwards), rejects pairs a pixel or more beyond, and leaves
// to the exact test what it cannot decide safely.
#include "engine/CcdShape.h"
#include "engine/cdBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

CcdShape rect(float x1, float y1, float x2, float y2) {
    CcdShape s;
    s.addRect(x1, y1, x2, y2);
    return s;
}

CcdShape ball(float x, float y, int32_t radius) {
    CcdShape s;
    s.addBall(x, y, radius);
    return s;
}

struct HitCase {
    std::string name;
    CcdShape a;
    float ax, ay;
    CcdShape b;
    float bx, by;
    bool hits;
};

// The test as the world's passes make it: the shapes' boxes first, the
// exact test only for a pair whose boxes overlap.
bool boxedHit(const CcdShape& a, float ax, float ay, const CcdShape& b, float bx, float by) {
    return cdBox::of(a).mayMeet(ax, ay, cdBox::of(b), bx, by) && a.hit(b, bx, by, ax, ay);
}

} // namespace

// Every case is asked both ways round: the tests are symmetric, whichever set
// asks; and through the boxes first, as the world asks, with the same answer.
TEST(CcdShape, PairTestsTruncateAndKeepTheirQuirks) {
    const std::vector<HitCase> cases = {
        // Rectangles: twice the distance of the centres, truncated, strictly
        // below the sum of the widths.
        {"10x10 side by side, centres 10.0 apart", rect(0, 0, 10, 10), 0, 0, rect(0, 0, 10, 10), 10.0f, 0, false},
        {"10x10 centres 9.9 apart (19.8 -> 19)", rect(0, 0, 10, 10), 0, 0, rect(0, 0, 10, 10), 9.9f, 0, true},
        {"10x10 centres 10.4 apart (20.8 -> 20)", rect(0, 0, 10, 10), 0, 0, rect(0, 0, 10, 10), 10.4f, 0, false},
        {"10x10 centres 9.9 apart vertically", rect(0, 0, 10, 10), 0, 0, rect(0, 0, 10, 10), 0, 9.9f, true},
        {"10x10 touching corners", rect(0, 0, 10, 10), 0, 0, rect(0, 0, 10, 10), 10.0f, 10.0f, false},
        {"small rectangle inside a large one", rect(0, 0, 100, 100), 0, 0, rect(40, 40, 42, 42), 0, 0, true},
        {"10x10 apart in y only", rect(0, 0, 10, 10), 0, 0, rect(0, 0, 10, 10), 0, 30.0f, false},

        // Ball against rectangle: the centre near exactly one edge.
        {"r5 centre 5.9 below a 40x40 rectangle", ball(20, 45.9f, 5), 0, 0, rect(0, 0, 40, 40), 0, 0, true},
        {"r5 centre 6.0 below a 40x40 rectangle", ball(20, 46.0f, 5), 0, 0, rect(0, 0, 40, 40), 0, 0, false},
        {"r5 centre 5.9 above a 40x40 rectangle", ball(20, -5.9f, 5), 0, 0, rect(0, 0, 40, 40), 0, 0, true},
        {"r5 centre 5 left of a 40x40 rectangle", ball(-5.0f, 20, 5), 0, 0, rect(0, 0, 40, 40), 0, 0, true},
        {"r5 centre 5 right of a 40x40 rectangle", ball(45.0f, 20, 5), 0, 0, rect(0, 0, 40, 40), 0, 0, true},
        {"r5 below the rectangle but beyond its widened x extent", ball(46.0f, 44, 5), 0, 0, rect(0, 0, 40, 40), 0,
         0, false},
        {"r5 beyond the bottom right corner, near the right edge only", ball(45.5f, 44, 5), 0, 0,
         rect(0, 0, 40, 40), 0, 0, true},
        {"r2 at the centre of a 100x100 rectangle", ball(50, 50, 2), 0, 0, rect(0, 0, 100, 100), 0, 0, false},
        {"r100 centred on a 10x10 rectangle", ball(5, 5, 100), 0, 0, rect(0, 0, 10, 10), 0, 0, false},
        {"r3 two beyond the right edge and two above the top", ball(12, -2, 3), 0, 0, rect(0, 0, 10, 10), 0, 0,
         true},
        {"ball moved onto the rectangle's edge by its offset", ball(0, 0, 5), 20.0f, 43.0f, rect(0, 0, 40, 40), 0, 0,
         true},

        // Balls: a square test, inclusive.
        {"r3 and r4 centres 7 apart in x and in y", ball(0, 0, 3), 0, 0, ball(7, 7, 4), 0, 0, true},
        {"r3 and r4 centres 7.9 apart (7.9 -> 7)", ball(0, 0, 3), 0, 0, ball(7.9f, 0, 4), 0, 0, true},
        {"r3 and r4 centres 8 apart", ball(0, 0, 3), 0, 0, ball(8, 0, 4), 0, 0, false},
        {"r3 and r4 at the same place", ball(0, 0, 3), 5.0f, 5.0f, ball(0, 0, 4), 5.0f, 5.0f, true},

        // Empty sets hit nothing and nothing hits them.
        {"empty against a rectangle", CcdShape(), 0, 0, rect(-10, -10, 10, 10), 0, 0, false},
        {"empty against a ball", CcdShape(), 0, 0, ball(0, 0, 10), 0, 0, false},
        {"empty against empty", CcdShape(), 0, 0, CcdShape(), 0, 0, false},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(c.a.hit(c.b, c.bx, c.by, c.ax, c.ay), c.hits) << c.name;
        EXPECT_EQ(c.b.hit(c.a, c.ax, c.ay, c.bx, c.by), c.hits) << c.name << " (other way round)";
        EXPECT_EQ(boxedHit(c.a, c.ax, c.ay, c.b, c.bx, c.by), c.hits) << c.name << " (boxes first)";
        EXPECT_EQ(boxedHit(c.b, c.bx, c.by, c.a, c.ax, c.ay), c.hits) << c.name << " (boxes first, other way round)";
    }
}

TEST(CcdShape, AnyMemberPairHits) {
    // Only the last member of each set meets the other set's last member.
    CcdShape ship;
    ship.addBall(-100, -100, 1);
    ship.addRect(-200, -200, -190, -190);
    ship.addRect(0, 0, 4, 4);
    CcdShape enemy;
    enemy.addRect(500, 500, 510, 510);
    enemy.addBall(300, 300, 2);
    enemy.addBall(0, 2, 1); // on the left edge of the ship's rectangle
    EXPECT_TRUE(enemy.hit(ship, 10, 10, 10, 10));
    EXPECT_TRUE(ship.hit(enemy, 10, 10, 10, 10));
    // Moving either set away ends it.
    EXPECT_FALSE(enemy.hit(ship, 10, 10, 40, 10));
    EXPECT_FALSE(ship.hit(enemy, 10, 10, 10, 40));
}

TEST(CcdShape, SingleMemberQueriesMoveThisSetOnly) {
    CcdShape s = rect(0, 0, 10, 10);
    s.addBall(100, 0, 3);
    // The rectangle moved by (20, 0) meets a rectangle lying at 25..35.
    EXPECT_TRUE(s.hitRect(cdRect{25, 0, 35, 10}, 20, 0));
    EXPECT_FALSE(s.hitRect(cdRect{25, 0, 35, 10}, 0, 0));
    // The ball moved by (0, 50) sits 2 below the bottom edge of 90..110 x 40..48.
    EXPECT_FALSE(s.hitRect(cdRect{90, 40, 110, 48}, 0, 0));
    EXPECT_TRUE(s.hitRect(cdRect{90, 40, 110, 48}, 0, 50));
    // hitBall: the ball given lies where it is; this set's members move.
    EXPECT_TRUE(s.hitBall(cdBall{105, 50, 2}, 0, 50));
    EXPECT_TRUE(s.hitBall(cdBall{5, 62, 2}, 0, 50)); // 2 below the moved rectangle
    EXPECT_FALSE(s.hitBall(cdBall{5, 62, 2}, 0, 0));
}

TEST(CcdShape, CopiesAreIndependent) {
    CcdShape a = rect(0, 0, 10, 10);
    a.addBall(0, 0, 5);
    CcdShape b = a;
    b.addBall(50, 50, 1);
    a.rects.clear();
    EXPECT_EQ(a.rects.size(), 0u);
    EXPECT_EQ(a.balls.size(), 1u);
    ASSERT_EQ(b.rects.size(), 1u);
    EXPECT_EQ(b.balls.size(), 2u);
    EXPECT_FLOAT_EQ(b.rects[0].x2, 10.0f);
    EXPECT_EQ(b.balls[1].radius, 1);
}

TEST(CdBox, NeverRejectsAPairTheExactTestHits) {
    // Pairs of every kind, the second swept across the first's edges in
    // steps that land on both sides of every whole-pixel truncation.
    struct Pair {
        std::string name;
        CcdShape a, b;
    };
    CcdShape mixed = rect(-8, -3, 8, 3);
    mixed.addBall(0, -10, 2);
    const std::vector<Pair> pairs = {
        {"rectangle, rectangle", rect(-5, -5, 5, 5), rect(-2, -2, 2, 2)},
        {"ball, rectangle", ball(0, 0, 5), rect(-20, -20, 20, 20)},
        {"small ball, small rectangle", ball(0, 0, 1), rect(-2, -2, 2, 2)},
        {"ball, ball", ball(0, 0, 3), ball(0, 0, 4)},
        {"rectangle given backwards", rect(5, 5, -5, -5), rect(-15, -15, 15, 15)},
        {"negative radius", ball(0, 0, -3), ball(0, 0, 6)},
        {"parts off centre", mixed, ball(3, 1, 3)},
    };
    for (const Pair& p : pairs) {
        const cdBox ba = cdBox::of(p.a), bb = cdBox::of(p.b);
        int hits = 0;
        for (float dx = -40.0f; dx <= 40.0f; dx += 0.05f)
            for (float dy = -40.0f; dy <= 40.0f; dy += 0.45f) {
                // Placed in the field, as the objects are.
                const float ax = 200.25f, ay = 300.5f;
                if (!p.a.hit(p.b, ax + dx, ay + dy, ax, ay))
                    continue;
                ++hits;
                ASSERT_TRUE(ba.mayMeet(ax, ay, bb, ax + dx, ay + dy)) << p.name << " at " << dx << ", " << dy;
                ASSERT_TRUE(bb.mayMeet(ax + dx, ay + dy, ba, ax, ay)) << p.name << " at " << dx << ", " << dy;
            }
        EXPECT_GT(hits, 0) << p.name << ": the sweep crosses the hits";
    }
}

TEST(CdBox, NeverRejectsARandomPairTheExactTestHits) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-30.0f, 30.0f), size(0.0f, 20.0f), place(-40.0f, 40.0f);
    std::uniform_int_distribution<int32_t> radius(-2, 12), parts(0, 3);
    auto shape = [&]() {
        CcdShape s;
        for (int i = parts(rng); i > 0; --i) {
            const float x = coord(rng), y = coord(rng);
            s.addRect(x, y, x + size(rng), y + size(rng));
        }
        for (int i = parts(rng); i > 0; --i)
            s.addBall(coord(rng), coord(rng), radius(rng));
        return s;
    };
    int hits = 0;
    for (int i = 0; i < 200000; ++i) {
        const CcdShape a = shape(), b = shape();
        const float ax = 224.0f + place(rng), ay = 300.0f + place(rng);
        const float bx = ax + place(rng), by = ay + place(rng);
        if (!a.hit(b, bx, by, ax, ay))
            continue;
        ++hits;
        ASSERT_TRUE(cdBox::of(a).mayMeet(ax, ay, cdBox::of(b), bx, by)) << "pair " << i;
    }
    EXPECT_GT(hits, 1000);
}

TEST(CdBox, RejectsPairsBeyondItsPixelAndLeavesTheRestToTheExactTest) {
    const cdBox bullet = cdBox::of(ball(0, 0, 3)), ship = cdBox::of(rect(-2, -2, 2, 2));
    struct Case {
        const char* name;
        float bx, by;
        bool may;
    };
    // The ball's reach is 4 from its centre, the rectangle's 3: boxes touch
    // at 7.
    const Case cases[] = {
        {"far away", 300.0f, 100.0f, false},
        {"touching boxes", 207.0f, 500.0f, true},
        {"just beyond", 207.01f, 500.0f, false},
        {"below, just beyond", 200.0f, 507.01f, false},
        {"on top", 200.0f, 500.0f, true},
        {"a position beyond the box test's extent", 1e6f, 500.0f, true},
        {"a position that is not a number", NAN, 500.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bullet.mayMeet(c.bx, c.by, ship, 200.0f, 500.0f), c.may) << c.name;

    // Shapes the box test does not decide reach everywhere; an empty one
    // reaches nowhere.
    const cdBox huge = cdBox::of(rect(-1e9f, 0, 1e9f, 1)), odd = cdBox::of(ball(NAN, 0, 1));
    const cdBox far = cdBox::of(rect(0, 0, 1, 1e6f)), empty = cdBox::of(CcdShape());
    for (const cdBox& b : {huge, odd, far})
        EXPECT_TRUE(b.mayMeet(0, 0, ship, 400.0f, 400.0f));
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty.mayMeet(0, 0, ship, 0, 0));
    EXPECT_FALSE(ship.mayMeet(0, 0, empty, 0, 0));
    EXPECT_FALSE(empty.mayMeet(0, 0, huge, 0, 0));
}
