// The movie control's timeline on the steppable clock: the frame rate's
// fixed point, the end of a movie that does not loop, looping, switching
// the loop while playing, seeking, when it reports a change, quality names,
// and movies that cannot be read.
#include "platform/movie/movie_control.h"
#include "platform/timer.h"
#include "tests/support/scratch.h"
#include "tests/support/swf_fixtures.h"
#include "tools/swfFormat.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using Site = tbxtest::RecordingSite;

// Gives each test a control on a clock that moves when the test advances it. The destructor's body
// runs before the members are destroyed, so the control is deleted while its site and the clock
// still exist.
struct MovieControl : ::testing::Test {
    plat::SteppableClock clock{0, 0, 1000};
    plat::ScopedClock scoped{clock};
    Site site;
    plat::MovieControl* control = plat::MovieControl::create(&site);

    ~MovieControl() override { delete control; }
    // The file's bytes are freed when this returns, so the control must not need them afterwards.
    // A failed assertion here leaves this helper, not the test that called it.
    void load(const swfFormat::movie& m) {
        const std::vector<uint8_t> file = m.file(true);
        ASSERT_TRUE(control->setMovieData(file.data(), file.size(), "m.swf"));
    }
    // Takes a time on the clock, not a step. It can't go back: the unsigned difference would wrap
    // to a huge advance, which the assertion prevents. The control is serviced after the clock has
    // moved, so it acts on the new time.
    void at(uint32_t ms) {
        ASSERT_GE(ms, clock.ms());
        clock.advanceMs(ms - clock.ms());
        control->service();
    }
    // The x of the stepping movie's square in a 100 by 50 picture, or -1.
    int32_t squareX() {
        tbxtest::MoviePicture p(100, 50);
        control->setObjectRects(100, 50);
        control->draw(p.canvas());
        // Scans one row from the left for the first opaque red texel, which is the square's left
        // edge. The square moves 10 to the right with each frame, so frame 2 gives 20.
        for (int32_t x = 0; x < 100; ++x)
            if (p.at(x, 5) == 0xFFFF0000u)
                return x;
        return -1;
    }
};

} // namespace

// The rate's high byte holds whole frames and its low byte 256ths, so 0x0C80 is 12 + 128/256 =
// 12.5. Each pair of cases stands one millisecond before and exactly at a frame change: at 1.5 a
// second, 666 ms is 0.999 frames and 667 ms is 1.0005.
TEST_F(MovieControl, TheFrameRateIsEightDotEightFixedPoint) {
    const struct {
        uint16_t rate;
        uint32_t ms;
        int32_t frame;
    } cases[] = {
        {0x1800, 999, 23},   {0x1800, 1000, 24}, // 24 a second
        {0x0C80, 79, 0},     {0x0C80, 80, 1},    // 12.5 a second: 80 ms a frame
        {0x0180, 666, 0},    {0x0180, 667, 1},   // 1.5 a second
        {0x0001, 255999, 0}, {0x0001, 256000, 1}, // 1/256 a second
    };
    for (const auto& c : cases) {
        // Keeps the start away from time zero, so a control that counted frames from the clock's
        // origin and not from play would fail.
        clock.advanceMs(1000);
        load(tbxtest::steppingMovie(100, c.rate));
        control->setLoop(false);
        const uint32_t start = clock.ms();
        ASSERT_TRUE(control->play());
        // The control isn't serviced here: the frame and the playing state must follow from the
        // clock alone. With 100 frames, no case gets to the end of the movie.
        clock.advanceMs(c.ms);
        EXPECT_TRUE(control->isPlaying());
        EXPECT_EQ(control->currentFrame(), c.frame) << std::hex << c.rate << std::dec << " at " << c.ms;
        EXPECT_EQ(clock.ms() - start, c.ms);
    }
}

TEST_F(MovieControl, AMovieThatDoesNotLoopStopsOnItsLastFrame) {
    // 0x0A00 is 10 frames a second, so three frames last 100 ms each and the movie ends at 300.
    load(tbxtest::steppingMovie(3, 0x0A00));
    control->setLoop(false);
    EXPECT_FALSE(control->isPlaying()) << "not before play";
    EXPECT_EQ(control->currentFrame(), 0);
    ASSERT_TRUE(control->play());
    at(99);
    EXPECT_EQ(control->currentFrame(), 0);
    at(250);
    EXPECT_TRUE(control->isPlaying());
    EXPECT_EQ(control->currentFrame(), 2);
    at(300);
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(control->currentFrame(), 2);
    at(60000);
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(squareX(), 20) << "the last frame stays drawn";
}

TEST_F(MovieControl, ALoopingMovieStartsAgainAndTheLoopCanChangeWhilePlaying) {
    load(tbxtest::steppingMovie(3, 0x0A00));
    EXPECT_TRUE(control->loop()) << "loops unless told otherwise";
    ASSERT_TRUE(control->play());
    at(300);
    EXPECT_TRUE(control->isPlaying());
    EXPECT_EQ(control->currentFrame(), 0);
    EXPECT_EQ(squareX(), 0);
    // 1150 ms is frame 11 counted without looping, and 11 modulo 3 is 2.
    at(1150);
    EXPECT_EQ(control->currentFrame(), 2);

    // Off in the middle of the fifth round's second frame: the movie goes on
    // at its pace from there and ends after its last frame.
    at(1650); // frame 16: 1
    control->setLoop(false);
    EXPECT_EQ(control->currentFrame(), 1);
    // The round under way began at 1500. Its last frame runs from 1700 to 1800, so the stop must
    // fall at 1800, not at once and not a full movie length after the loop was turned off.
    at(1750);
    EXPECT_EQ(control->currentFrame(), 2);
    EXPECT_TRUE(control->isPlaying());
    at(1800);
    EXPECT_FALSE(control->isPlaying());

    // On again before the end of a movie that does not loop.
    ASSERT_TRUE(control->gotoFrame(0));
    // Play starts again at 1800, so 1950 is in frame 1. By 2100 the three frames have passed, and
    // since the loop is on again the movie wraps to frame 0.
    EXPECT_TRUE(control->play());
    at(1950); // frame 1
    control->setLoop(true);
    at(2100);
    EXPECT_TRUE(control->isPlaying());
    EXPECT_EQ(control->currentFrame(), 0);
}

TEST_F(MovieControl, GotoFrameShowsTheFrameAndPlaysOnFromIt) {
    load(tbxtest::steppingMovie(4, 0x0A00));
    control->setLoop(false);
    ASSERT_TRUE(control->play());
    at(50);
    // Seeking while playing gives the target frame its full time from the moment of the seek.
    // Frame 2 is shown from 50 to 150 and frame 3 from 150 to 250, with no second call to play.
    ASSERT_TRUE(control->gotoFrame(2));
    EXPECT_EQ(squareX(), 20);
    at(149);
    EXPECT_EQ(control->currentFrame(), 2);
    at(150);
    EXPECT_EQ(control->currentFrame(), 3);
    at(250);
    EXPECT_FALSE(control->isPlaying());

    // Back to the start of a movie that has ended: shown, not playing until play.
    ASSERT_TRUE(control->gotoFrame(0));
    EXPECT_EQ(squareX(), 0);
    at(1000);
    EXPECT_EQ(control->currentFrame(), 0);
    EXPECT_FALSE(control->isPlaying());
    // The time since the seek doesn't count: playing starts from frame 0 at 1000, so frame 1 comes
    // at 1100.
    EXPECT_TRUE(control->play());
    at(1100);
    EXPECT_EQ(control->currentFrame(), 1);

    // With four frames, 4 is the first index past the end. A refused seek must leave the current
    // frame alone.
    for (const int32_t frame : {-1, 4, 1 << 30})
        EXPECT_FALSE(control->gotoFrame(frame)) << frame;
    EXPECT_EQ(control->currentFrame(), 1);
}

TEST_F(MovieControl, ReportsAChangeOnlyWhenThePictureChanges) {
    swfFormat::movie m = tbxtest::steppingMovie(2, 0x0A00);
    m.showFrame(); // a third frame that changes nothing
    load(m);
    control->setLoop(false);
    EXPECT_GE(site.invalidations, 1);
    control->setObjectRects(100, 50);
    ASSERT_TRUE(control->play());
    // Counted after the rectangles are set and play is called, so reports caused by those don't
    // enter the comparisons below.
    int seen = site.invalidations;
    at(50);
    EXPECT_EQ(site.invalidations, seen) << "the same frame";
    at(100);
    EXPECT_EQ(site.invalidations, seen + 1) << "the square moved";
    seen = site.invalidations;
    // The frame number has moved from 1 to 2, but the added frame draws the same picture, so
    // comparing frame numbers alone would report one change too many.
    at(250);
    EXPECT_EQ(site.invalidations, seen) << "frame 2 is frame 1 again";
    at(400);
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(site.invalidations, seen) << "the end changes nothing";

    EXPECT_TRUE(control->setQuality("Low"));
    EXPECT_EQ(site.invalidations, seen + 1);
    // Setting the quality already in use succeeds, but must not ask for another redraw.
    EXPECT_TRUE(control->setQuality("Low"));
    EXPECT_EQ(site.invalidations, seen + 1) << "the same quality";
}

TEST_F(MovieControl, OnlyTheThreeQualityNamesAreTaken) {
    load(tbxtest::slantedEdgeMovie());
    control->setObjectRects(20, 20);
    // Draws afresh and counts the partly transparent texels. Smoothed edges leave some along the
    // slant; Low must leave none, which shows that the quality reaches the drawing.
    auto partialEdges = [&] {
        tbxtest::MoviePicture pic(20, 20);
        control->draw(pic.canvas());
        return tbxtest::partialAlphaCount(pic.texels);
    };
    EXPECT_GT(partialEdges(), 0) << "High by default";
    EXPECT_TRUE(control->setQuality("Low"));
    EXPECT_EQ(partialEdges(), 0);
    // Names are compared with case, so "high" is refused although "High" is a quality.
    for (const char* name : {"Best", "high", "", "AutoHigh"})
        EXPECT_FALSE(control->setQuality(name)) << name;
    EXPECT_EQ(partialEdges(), 0) << "the last quality kept";
    EXPECT_TRUE(control->setQuality("Medium"));
    EXPECT_GT(partialEdges(), 0);
}

TEST_F(MovieControl, AMovieThatCannotBeReadLeavesNoMovieAndOneLogLine) {
    std::vector<uint8_t> good = tbxtest::steppingMovie(3, 0x0A00).file(false);
    const std::string cutPath =
        tbxtest::writeMovieFile("cut.swf", std::vector<uint8_t>(good.begin(), good.begin() + 40));
    const std::string emptyPath = tbxtest::writeMovieFile("empty.swf", {});
    ASSERT_EQ(mkdir("folder.swf", 0755), 0);
    const std::string missing = "/nonexistent/logo.swf";
    // The first two expect the whole log line; the others expect just its ending, because their
    // paths depend on where the scratch files are.
    const struct {
        std::string path;
        const char* line;
    } cases[] = {
        {missing, "ERROR::Flash::cannot read the movie \"/nonexistent/logo.swf\": No such file or directory\n"},
        {"folder.swf", "ERROR::Flash::cannot read the movie \"folder.swf\": not a file\n"},
        {emptyPath, "cannot be played: the file is too short"},
        {cutPath, "cannot be played: the file is cut short"},
    };
    for (const auto& c : cases) {
        // A good movie is loaded and playing before each failure, so the test shows that a failed
        // load removes the old movie and doesn't leave it running.
        load(tbxtest::steppingMovie(3, 0x0A00));
        ASSERT_TRUE(control->play());
        site.lines.clear();
        const int seen = site.invalidations;
        control->setMovie(c.path);
        ASSERT_EQ(site.lines.size(), 1u) << c.path;
        EXPECT_NE(site.lines[0].find(c.line), std::string::npos) << site.lines[0];
        // Searching backwards from position 0 can match nowhere but at the start, so this checks
        // the prefix.
        EXPECT_EQ(site.lines[0].rfind("ERROR::Flash::", 0), 0u);
        EXPECT_GT(site.invalidations, seen) << "the old movie is gone from the picture";
        EXPECT_FALSE(control->hasMovie());
        EXPECT_FALSE(control->isPlaying());
        EXPECT_FALSE(control->play());
        EXPECT_FALSE(control->gotoFrame(0));
        // Without a movie, these calls must simply return.
        control->setLoop(false);
        control->setLoop(true);
        control->service();
        tbxtest::MoviePicture p(10, 10);
        control->setObjectRects(10, 10);
        // Drawing without a movie counts as success and leaves all 100 texels transparent white.
        EXPECT_TRUE(control->draw(p.canvas()));
        EXPECT_EQ(p.texels, std::vector<uint32_t>(100, 0x00FFFFFFu));
    }
    // A whole file reads.
    control->setMovie(tbxtest::writeMovieFile("good.swf", good));
    EXPECT_TRUE(control->hasMovie());
    EXPECT_EQ(control->frameCount(), 3);
}

TEST(MovieControlFaults, AControlThatCannotBeMadeIsNull) {
    Site site;
    plat::movieFaults().create = true;
    EXPECT_EQ(plat::MovieControl::create(&site), nullptr);
    // The fault switch is shared by the whole program, so it has to be cleared before the next
    // create, or later tests would get no control either. The check above is an EXPECT, which lets
    // this line run even when it fails.
    plat::movieFaults().create = false;
    plat::MovieControl* c = plat::MovieControl::create(&site);
    EXPECT_NE(c, nullptr);
    delete c;
    EXPECT_EQ(plat::MovieControl::create(nullptr), nullptr);
}
