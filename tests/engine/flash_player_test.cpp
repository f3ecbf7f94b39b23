// The Flash movie player over the movie control, on the steppable clock:
// its states, noticing the end once, the dirty flag and redraw, the white
// transparent clear, loading, looping, quality, and a control that cannot
// be made.
#include "engine/CflashPlayer.h"
#include "platform/movie/movie_control.h"
#include "platform/timer.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/support/swf_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the calls of the end hook, so a test can tell one notice of the end from several or none.
class CountingPlayer : public CflashPlayer {
public:
    void onMovieEnd() override { ++ends; }
    int ends = 0;
};

struct FlashPlayer : ::testing::Test {
    // Declared before the ScopedClock that refers to it, so it is built first and destroyed last.
    plat::SteppableClock clock{0, 0, 1000};
    plat::ScopedClock scoped{clock};
    tbxtest::LogCapture log;
    // Three frames at 10 a second; the square moves 10 pixels a frame.
    const std::string threeFrames = tbxtest::writeMovieFile("three.swf", tbxtest::steppingMovie(3, 0x0A00).file(true));

    // Turns a time on the clock into the step advanceMs() wants: at(299) after at(250) advances
    // 49. The subtraction is unsigned, so times must not go backwards, or the step wraps to a huge
    // one.
    void at(uint32_t ms) { clock.advanceMs(ms - clock.ms()); }
    // Rows lie width() pixels apart, so (15, 5) in a movie 100 wide is index 515.
    static uint32_t pixel(CflashPlayer& p, int32_t x, int32_t y) {
        return p.bits()[static_cast<size_t>(y) * static_cast<size_t>(p.width()) + static_cast<size_t>(x)];
    }
};

} // namespace

TEST_F(FlashPlayer, ThreeFramesAtTenASecondEndAfterThreeTenthsAndPollNoticesItOnce) {
    CountingPlayer p;
    EXPECT_EQ(p.state, 0);
    EXPECT_TRUE(p.dirty);
    p.poll();
    EXPECT_EQ(p.state, 0) << "poll before a load does nothing";
    EXPECT_EQ(p.ends, 0);

    ASSERT_TRUE(p.load(threeFrames, 100, 50, nullptr));
    // With looping off the movie has an end to notice.
    p.setLoop(0);
    EXPECT_EQ(p.state, 1);
    at(250);
    EXPECT_TRUE(p.isPlaying());
    p.poll();
    EXPECT_EQ(p.ends, 0);
    // A frame lasts 100 ms, so three end at 300, and 299 is the last millisecond that still plays.
    at(299);
    p.poll();
    EXPECT_EQ(p.state, 1);
    at(300);
    // Playing stops by the clock alone, before any poll; state 2 and the hook call are checked
    // only after poll() has run.
    EXPECT_FALSE(p.isPlaying());
    p.poll();
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.ends, 1);
    at(5000);
    p.poll();
    p.poll();
    EXPECT_EQ(p.ends, 1) << "the end is noticed once";

    // A new load plays again.
    ASSERT_TRUE(p.load(threeFrames, 100, 50, nullptr));
    EXPECT_EQ(p.state, 1);
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(FlashPlayer, RedrawClearsToTransparentWhiteThenLetsTheControlDraw) {
    CflashPlayer p;
    EXPECT_FALSE(p.redraw()) << "no bitmap before a load";
    EXPECT_TRUE(p.dirty) << "a failed draw stays dirty";
    ASSERT_TRUE(p.load(threeFrames, 100, 50, nullptr));
    p.setLoop(0);
    ASSERT_NE(p.bits(), nullptr);
    EXPECT_EQ(p.width(), 100);
    EXPECT_EQ(p.height(), 50);

    EXPECT_TRUE(p.redraw());
    EXPECT_FALSE(p.dirty);
    // In the first frame the square covers x 0 to 9 and y 0 to 9, so (5, 5) is inside it and (50,
    // 25) outside.
    EXPECT_EQ(pixel(p, 5, 5), 0xFFFF0000u) << "drawn: opaque";
    EXPECT_EQ(pixel(p, 50, 25), 0x00FFFFFFu) << "not drawn: white, alpha 0";
    EXPECT_FALSE(p.redraw()) << "nothing changed";
    // Half way through the first frame's 100 ms, so the poll finds no new picture and the bitmap
    // stays as it is.
    at(50);
    p.poll();
    EXPECT_FALSE(p.redraw()) << "the same frame";

    at(100);
    // The poll comes before the redraw, as it is the step that can notice the second frame and
    // mark the picture dirty.
    p.poll();
    EXPECT_TRUE(p.redraw());
    EXPECT_EQ(pixel(p, 5, 5), 0x00FFFFFFu) << "where the square was is cleared";
    EXPECT_EQ(pixel(p, 15, 5), 0xFFFF0000u);

    // An invalidation, with or without a rectangle, redraws the whole
    // picture over whatever the bitmap held.
    std::fill(p.bitmap.begin(), p.bitmap.end(), 0x12345678u);
    // The clock has not moved, so the invalidation alone brings this redraw, and any pixel it
    // missed would still hold the fill value.
    p.site->invalidate();
    EXPECT_TRUE(p.redraw());
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            // Still the second frame, with the square moved 10 pixels to the right.
            const bool square = x >= 10 && x < 20 && y < 10;
            ASSERT_EQ(pixel(p, x, y), square ? 0xFFFF0000u : 0x00FFFFFFu) << x << "," << y;
        }

    // drawTo draws into any target, clipped to it.
    tbxtest::MoviePicture small(16, 4);
    // The target is smaller than the movie, and its fill differs from both expected colours.
    // Columns 9 and 10 straddle the square's left edge, so they also show that the picture is cut
    // and not scaled.
    small.texels.assign(small.texels.size(), 0xDEADBEEFu);
    EXPECT_TRUE(p.drawTo(small.canvas()));
    EXPECT_EQ(small.at(9, 3), 0x00FFFFFFu);
    EXPECT_EQ(small.at(10, 3), 0xFFFF0000u);
    EXPECT_FALSE(p.drawTo(plat::swf::Canvas{}));
}

TEST_F(FlashPlayer, LoadFailsOnlyWhenTheMovieCannotBePlayed) {
    // The length 15 is given because the text holds zero bytes, which would otherwise end the
    // string early. The header claims 255 bytes, far more than the file has.
    tbxtest::writeFile("broken.swf", std::string("FWS\x08\xFF\x00\x00\x00garbage", 15));
    for (const std::string& path : {std::string("missing.swf"), std::string("broken.swf")}) {
        CountingPlayer p;
        // Cleared in each round, so the single error counted below belongs to this path.
        log.clear();
        EXPECT_FALSE(p.load(path, 100, 50, nullptr)) << path;
        EXPECT_EQ(p.state, 0);
        EXPECT_EQ(p.bits(), nullptr);
        EXPECT_EQ(p.width(), 0);
        EXPECT_FALSE(p.isPlaying());
        EXPECT_EQ(log.count("ERROR::Flash::"), 1) << log.joined();
        EXPECT_NE(log.joined().find(path), std::string::npos);
        // After a failed load these calls must leave the player idle: no end is reported and no
        // picture is drawn.
        p.setQuality(2);
        p.gotoFrame(0);
        p.poll();
        EXPECT_EQ(p.ends, 0);
        EXPECT_FALSE(p.redraw());
    }
}

TEST_F(FlashPlayer, SetLoopLoopsForOneOnly) {
    const struct {
        int32_t value;
        bool loops;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        CflashPlayer p;
        // The clock runs on from round to round, so each load is timed from its own start: 350 is
        // 50 ms past the end of a movie that does not loop.
        const uint32_t start = clock.ms();
        ASSERT_TRUE(p.load(threeFrames, 100, 50, nullptr));
        p.setLoop(c.value);
        at(start + 350);
        EXPECT_EQ(p.isPlaying(), c.loops) << c.value;
    }
}

TEST_F(FlashPlayer, AQualityIndexOutsideTheRangeIsIgnored) {
    CflashPlayer p;
    const std::string file = tbxtest::writeMovieFile("tilted.swf", tbxtest::slantedEdgeMovie().file(false));
    ASSERT_TRUE(p.load(file, 20, 20, nullptr));
    // Counts the pixels that are neither fully opaque nor fully clear, which smoothing leaves
    // along the slanted edge. Time stands still here, so the invalidation is needed to get a
    // redraw at the new quality.
    auto partialEdges = [&] {
        p.site->invalidate();
        EXPECT_TRUE(p.redraw());
        return tbxtest::partialAlphaCount(p.bitmap);
    };
    p.setQuality(0);
    EXPECT_EQ(partialEdges(), 0) << "Low: hard edges";
    // Tried from Low with the largest index last: clamping it to 2 would bring smooth edges and
    // fail the next check.
    for (const int32_t index : {3, -1, 1 << 20})
        p.setQuality(index);
    EXPECT_EQ(partialEdges(), 0) << "still Low";
    p.setQuality(2);
    EXPECT_GT(partialEdges(), 0) << "High: smooth edges";
}

TEST_F(FlashPlayer, WithoutAControlNothingHappensAndNothingPlays) {
    // The player makes its control on construction, so the fault is on just for that. It is off
    // again before load(), which therefore fails for want of a control and not through the fault.
    plat::movieFaults().create = true;
    CountingPlayer p;
    plat::movieFaults().create = false;
    EXPECT_EQ(p.control, nullptr);
    EXPECT_EQ(log.count("ERROR::Flash::the movie control cannot be made\n"), 1);
    EXPECT_FALSE(p.load(threeFrames, 100, 50, nullptr));
    EXPECT_EQ(p.state, 0);
    EXPECT_FALSE(p.isPlaying());
    p.setQuality(1);
    p.gotoFrame(0);
    p.setLoop(1);
    p.poll();
    EXPECT_EQ(p.ends, 0);
    EXPECT_FALSE(p.redraw());
    tbxtest::MoviePicture pic(4, 4);
    EXPECT_FALSE(p.drawTo(pic.canvas()));
}
