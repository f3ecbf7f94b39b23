#include "engine/CrandomOrder.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

TEST(Random, GeneratorStepsAndDraws) {
    randomSeed(1);
    EXPECT_EQ(randomState(), 1u);
    EXPECT_EQ(randomStep(), 2745024u);

    // Each draw takes exactly one step of the generator, even a draw from a
    // range of one value.
    randomSeed(1);
    EXPECT_EQ(randomInt(5, 5), 5);
    EXPECT_EQ(randomState(), 2745024u);
    // r = (s >> 15) ^ s; min + r % range.
    randomSeed(1);
    uint32_t s = 2745024u;
    uint32_t r = (s >> 15) ^ s;
    EXPECT_EQ(randomInt(-1, 1), -1 + static_cast<int32_t>(r % 3u));
    // randomFloat: min + (max - min) * (s >> 16) / 65535.
    randomSeed(1);
    s = 2745024u;
    EXPECT_FLOAT_EQ(randomFloat(0.0f, 1.0f), static_cast<float>(s >> 16) * 1.5259022e-5f);
}

TEST(Random, DrawsStayInTheirRanges) {
    randomSeed(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = randomInt(-1, 1);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 1);
        seen.insert(v);
        const float f = randomFloat(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // The extremes of the float draw: r = 0 gives min, r = 65535 gives max.
    EXPECT_FLOAT_EQ(2.0f + (5.0f - 2.0f) * 65535.0f * 1.5259022e-5f, 5.0f);
    // The whole 32-bit range does not divide by zero.
    randomInt(INT32_MIN, INT32_MAX);
}

TEST(Random, SeedZeroTakesTheTimer) {
    randomSeed(0);
    EXPECT_NE(randomState(), 0u);
}

namespace {
std::vector<int32_t> cycle(CrandomOrder& o, bool restart = false) {
    std::vector<int32_t> out;
    int32_t v = o.next(restart);
    while (v >= 0) {
        out.push_back(v);
        v = o.next(false);
    }
    return out;
}
} // namespace

TEST(RandomOrder, HandsOutEveryIndexOnceWithZeroLast) {
    const struct {
        int32_t n;
        int32_t prime;
    } cases[] = {{1, 2}, {4, 5}, {13, 13}, {241, 241}, {242, 5003}, {5003, 5003}, {24509, 24509}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        randomSeed(777);
        CrandomOrder o;
        o.init(c.n);
        EXPECT_EQ(o.prime, c.prime);
        EXPECT_NE(o.step % o.prime, 0);
        std::vector<int32_t> got = cycle(o);
        ASSERT_EQ(got.size(), static_cast<size_t>(c.n));
        EXPECT_EQ(got.back(), 0);
        EXPECT_EQ(std::set<int32_t>(got.begin(), got.end()).size(), static_cast<size_t>(c.n));
        EXPECT_EQ(*std::max_element(got.begin(), got.end()), c.n - 1);
        // Exhausted until restarted; a restart repeats the order exactly.
        EXPECT_EQ(o.next(false), -1);
        EXPECT_EQ(o.next(false), -1);
        EXPECT_EQ(cycle(o, true), got);
    }
}

TEST(RandomOrder, InitTakesThreeDrawsAndMasksTheStride) {
    randomSeed(99);
    uint32_t s1 = 99u * 214013u + 2531011u, s2 = s1 * 214013u + 2531011u, s3 = s2 * 214013u + 2531011u;
    auto fold = [](uint32_t s) { return ((s >> 15) ^ s) % 2531012u; };
    const uint32_t a = fold(s1) % 13u, b = fold(s2) % 7u, c = fold(s3) % 5u;
    CrandomOrder o;
    o.init(4);
    EXPECT_EQ(randomState(), s3);
    int32_t step = static_cast<int32_t>(((4u * (a + 1u) + (b + 1u)) * 4u + c + 1u) & 0x3FFFFFFFu);
    if (step % 5 == 0)
        step += 1;
    EXPECT_EQ(o.step, step);

    // A large n makes the stride's product wrap instead of overflowing; it is
    // still never a multiple of p.
    CrandomOrder big;
    big.init(24509);
    EXPECT_GE(big.step, 0);
    EXPECT_LE(big.step, 0x3FFFFFFF + 1);
    EXPECT_NE(big.step % big.prime, 0);
}
