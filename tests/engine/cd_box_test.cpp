// The reach of a collision shape: it never rejects a pair the exact test
// would hit (swept over the truncation edges of every kind of pair, and for
// shapes given backwards), it rejects pairs a pixel or more beyond, and it
// leaves to the exact test what it cannot decide safely.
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

} // namespace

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
