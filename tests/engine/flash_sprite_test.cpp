// The Flash sprite over the graphics driver's recording back end: the
// movie's rows copied at the texture's own row distance, texels beyond the
// movie and frames without a change left alone, the program's folder, a
// second open, release and open again, and textures or controls that cannot
// be made. Last, the game's own logo movie as the logo state plays it.
#include "engine/CflashPlayer.h"
#include "engine/CflashSprite.h"
#include "engine/CgxDX9.h"
#include "engine/Csprite.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/movie/movie_control.h"
#include "platform/movie/swf_movie.h"
#include "platform/program_path.h"
#include "platform/timer.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/support/swf_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Differs from the stepping movie's red, its transparent white and a cleared texel's 0, so a texel
// that still holds it was not written.
constexpr uint32_t kMarker = 0xA5A5A5A5u;

// Runs sprites on a device with the OS and graphics drivers alone, with the movie's time under the
// test's control.
struct FlashSprite : tbxtest::GameTest {
    plat::SteppableClock clock{0, 0, 1000};
    plat::ScopedClock scoped{clock};
    VorloDevice* device = nullptr;
    CgxDX9* gx = nullptr;
    tbxtest::LogCapture log;
    std::string threeFrames;

    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver | tbxtest::gxDriver);
        gx = CgxDX9::current();
        ASSERT_NE(gx->getD3DDevice(), nullptr);
        threeFrames = tbxtest::writeMovieFile("three.swf", tbxtest::steppingMovie(3, 0x0A00).file(true));
    }
    // A test's local sprite is destroyed before this runs, so a count above 0 means a texture
    // outlived both release() and the destructor.
    void TearDown() override {
        EXPECT_EQ(gx->liveTextures, 0);
    }
    // Times are absolute and must not decrease within a test, as the difference is unsigned.
    void at(uint32_t ms) { clock.advanceMs(ms - clock.ms()); }

    // The texture's texels, read back whole.
    std::vector<uint32_t> texels(gxTexture t) {
        // Reads w * h texels in one run, which relies on rows lying exactly textureWidth() texels
        // apart. The copy is taken before the unlock, since the pointer is good only while the
        // texture is locked.
        const int32_t w = gx->textureWidth(t), h = gx->textureHeight(t);
        const uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
        EXPECT_NE(p, nullptr);
        std::vector<uint32_t> out(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
        gx->unlockTexture(t);
        return out;
    }
    void write(gxTexture t, int32_t x, int32_t y, uint32_t value) {
        uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
        ASSERT_NE(p, nullptr);
        p[static_cast<size_t>(y) * static_cast<size_t>(gx->textureWidth(t)) + static_cast<size_t>(x)] = value;
        gx->unlockTexture(t);
    }
};

} // namespace

// The graphics driver is already set on construction; player, sprite and texture wait for open(),
// so setLoop(), update() and release() have to cope without them.
TEST_F(FlashSprite, BeforeOpenItIsNotPlayingAndSetLoopDoesNothing) {
    CflashSprite s;
    EXPECT_EQ(s.gx, gx);
    EXPECT_FALSE(s.isPlaying());
    s.setLoop(true);
    s.setLoop(false);
    s.update();
    EXPECT_EQ(s.player, nullptr);
    EXPECT_EQ(s.sprite, nullptr);
    EXPECT_EQ(s.texture, 0u);
    s.release();
}

TEST_F(FlashSprite, CopiesTheMovieAtTheTexturesRowDistanceAndLeavesTheRestAlone) {
    CflashSprite s;
    s.open(threeFrames.c_str(), 100, 50);
    s.setLoop(false);
    ASSERT_NE(s.texture, 0u);
    // 100 by 50 becomes 128 by 64, so a texture row is 28 texels longer than a movie row.
    const int32_t pitch = gx->textureWidth(s.texture);
    ASSERT_EQ(pitch, 128) << "the driver rounds the texture up";
    ASSERT_EQ(gx->textureHeight(s.texture), 64);
    ASSERT_NE(s.sprite, nullptr);
    EXPECT_EQ(s.sprite->texture, s.texture);
    EXPECT_EQ(s.sprite->srcW, 100);
    EXPECT_EQ(s.sprite->srcH, 50);
    // open() starts the movie but copies no picture; the first update() does that.
    std::vector<uint32_t> t = texels(s.texture);
    EXPECT_EQ(t, std::vector<uint32_t>(t.size(), 0u)) << "cleared when made";
    EXPECT_TRUE(s.isPlaying());

    // Marks right of and below the movie.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 128; ++x)
            if (x >= 100 || y >= 50)
                write(s.texture, x, y, kMarker);
    s.update();
    t = texels(s.texture);
    const uint32_t* movie = s.player->bits();
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            // The same texel has two indexes: row 1 starts at 128 in the texture and at 100 in the
            // player's bitmap. A copy that used one distance for both would shear the picture and
            // run into the marks.
            const uint32_t got = t[static_cast<size_t>(y) * 128 + static_cast<size_t>(x)];
            if (x >= 100 || y >= 50)
                ASSERT_EQ(got, kMarker) << x << "," << y;
            else
                ASSERT_EQ(got, movie[static_cast<size_t>(y) * 100 + static_cast<size_t>(x)]) << x << "," << y;
        }
    EXPECT_EQ(t[5 * 128 + 5], 0xFFFF0000u);
    EXPECT_EQ(t[25 * 128 + 50], 0x00FFFFFFu) << "the bitmap's fourth byte is the texel's alpha";

    // A frame without a change leaves the texture alone; the next frame of
    // the movie is copied.
    write(s.texture, 50, 25, kMarker);
    // At 50 ms the first frame still shows. The mark lies inside the movie's area, so its survival
    // proves that update() copied nothing.
    at(50);
    s.update();
    EXPECT_EQ(texels(s.texture)[25 * 128 + 50], kMarker);
    // The second frame overwrites the mark, and the square moves from columns 0 to 9 to columns 10
    // to 19.
    at(100);
    s.update();
    t = texels(s.texture);
    EXPECT_EQ(t[25 * 128 + 50], 0x00FFFFFFu);
    EXPECT_EQ(t[5 * 128 + 15], 0xFFFF0000u);
    EXPECT_EQ(t[5 * 128 + 5], 0x00FFFFFFu);

    at(300);
    // update() also polls the player, which is how its state gets to 2 at the end of the movie.
    s.update();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.player->state, 2);
    s.release();
}

TEST_F(FlashSprite, NamesAreReadFromTheProgramsFolder) {
    // The test program's own folder.
    namespace fs = std::filesystem;
    const std::string folder = plat::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Compared as places on disk and not as text, because the two paths may be spelled
    // differently, for instance by the trailing slash.
    EXPECT_TRUE(fs::equivalent(folder, std::string(TBX_BINARY_DIR) + "/tests"));

    EXPECT_EQ(CflashSprite::moviePath("/abs/logo.swf"), "/abs/logo.swf");
    EXPECT_EQ(CflashSprite::moviePath("logo.swf"), folder + "logo.swf");
    EXPECT_EQ(CflashSprite::moviePath("C:\\logo.swf"), folder + "C:\\logo.swf") << "no drive letters here";
    // A null name counts as an empty one and gives the folder itself.
    EXPECT_EQ(CflashSprite::moviePath(nullptr), folder);
    const std::string longName(600, 'n'); // longer than any fixed path buffer
    EXPECT_EQ(CflashSprite::moviePath(longName.c_str()), folder + longName);

    // A blue movie beside the program, a red one of the same name in the
    // working directory: the blue one shows.
    const std::string name = "flash_sprite_test_" + std::to_string(getpid()) + ".swf";
    // Same size and shape, so the colour alone tells which of the two files was opened.
    swfFormat::movie blue(100, 50, 0x0A00), red(100, 50, 0x0A00);
    tbxtest::defineRect(blue, 1, 0, 0, 100, 50, 0xFF0000FFu);
    tbxtest::defineRect(red, 1, 0, 0, 100, 50, 0xFFFF0000u);
    for (swfFormat::movie* m : {&blue, &red}) {
        // Character 1 is the rectangle defined above; it has to be placed before showFrame() to
        // appear in that frame.
        swfFormat::placement p;
        p.character = 1;
        m->place(p);
        m->showFrame();
    }
    // The process id in the name keeps test programs that run at the same time from overwriting
    // each other's file in the shared folder.
    tbxtest::writeFile(folder + name, blue.file(true));
    tbxtest::writeFile(name, red.file(true));
    CflashSprite s;
    s.open(name.c_str(), 100, 50);
    s.update();
    // Removed before the check, so that a failure there does not leave the file beside the
    // program.
    fs::remove(folder + name);
    EXPECT_EQ(texels(s.texture)[10 * 128 + 10], 0xFF0000FFu);
    s.release();
}

TEST_F(FlashSprite, ASecondOpenKeepsTextureSpritePlayerAndTheFirstSize) {
    CflashSprite s;
    s.open(threeFrames.c_str(), 100, 50);
    // Remembered to show that a second open replaces the movie inside the same objects, so
    // pointers taken earlier stay good.
    const gxTexture texture = s.texture;
    Csprite* sprite = s.sprite;
    CflashPlayer* player = s.player;
    swfFormat::movie green(200, 100, 0x0A00);
    tbxtest::defineRect(green, 1, 0, 0, 200, 100, 0xFF00FF00u);
    swfFormat::placement p;
    p.character = 1;
    green.place(p);
    green.showFrame();
    s.open(tbxtest::writeMovieFile("green.swf", green.file(false)).c_str(), 200, 100);
    EXPECT_EQ(s.texture, texture);
    EXPECT_EQ(s.sprite, sprite);
    EXPECT_EQ(s.player, player);
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 50);
    EXPECT_EQ(s.player->width(), 100);
    s.update();
    // The last texel of the 100 by 50 area; at half scale the 200 by 100 rectangle just reaches
    // it.
    EXPECT_EQ(texels(s.texture)[49 * 128 + 99], 0xFF00FF00u) << "the new movie, scaled to the first size";
    s.release();
}

TEST_F(FlashSprite, AReleasedSpriteCanBeOpenedAgain) {
    // Taken as a base, so the checks count this sprite's texture alone.
    const int32_t before = gx->liveTextures;
    CflashSprite s;
    s.open(threeFrames.c_str(), 100, 50);
    EXPECT_EQ(gx->liveTextures, before + 1);
    s.release();
    EXPECT_EQ(s.texture, 0u);
    EXPECT_EQ(s.sprite, nullptr);
    EXPECT_EQ(s.player, nullptr);
    EXPECT_EQ(gx->liveTextures, before);
    EXPECT_FALSE(s.isPlaying());
    s.release(); // again: nothing more to free
    EXPECT_EQ(gx->liveTextures, before);

    s.open(threeFrames.c_str(), 60, 30);
    EXPECT_TRUE(s.isPlaying());
    // After a release the new size is taken, unlike a second open without one, which keeps the
    // first.
    EXPECT_EQ(s.width, 60);
    s.update();
    // A width of 60 is rounded up to 64, so rows here are 64 texels apart and not 128.
    EXPECT_EQ(texels(s.texture)[5 * 64 + 5], 0xFFFF0000u);
    // Whatever the owner did not release goes with the object.
}

TEST_F(FlashSprite, ATextureThatCannotBeMadeShowsNothingAndPlaysNothing) {
    CflashSprite s;
    // The fault is on for this one open, so the later open can succeed.
    plat::gpuFaults().managedTexture = true;
    s.open(threeFrames.c_str(), 100, 50);
    plat::gpuFaults().managedTexture = false;
    EXPECT_EQ(log.count("ERROR::Flash::cannot create a 100 by 50 texture for the movie\n"), 1);
    EXPECT_EQ(s.texture, 0u);
    EXPECT_EQ(s.player, nullptr);
    EXPECT_FALSE(s.isPlaying());
    ASSERT_NE(s.sprite, nullptr) << "users may set its alpha and draw it";
    // Without a texture the sprite exists but has an empty source area; the later open fills in
    // both texture and size.
    EXPECT_EQ(s.sprite->srcW, 0);
    EXPECT_EQ(s.sprite->srcH, 0);
    s.update();

    // A later open makes what the first could not.
    s.open(threeFrames.c_str(), 100, 50);
    ASSERT_NE(s.texture, 0u);
    EXPECT_EQ(s.sprite->texture, s.texture);
    EXPECT_EQ(s.sprite->srcW, 100);
    EXPECT_TRUE(s.isPlaying());
    s.release();
}

// The reverse of the texture failure: here the texture is made and stays until release(), while
// the player is dropped.
TEST_F(FlashSprite, AControlThatCannotBeMadeLeavesNothingPlaying) {
    CflashSprite s;
    plat::movieFaults().create = true;
    s.open(threeFrames.c_str(), 100, 50);
    plat::movieFaults().create = false;
    EXPECT_EQ(log.count("ERROR::Flash::the movie control cannot be made\n"), 1);
    EXPECT_EQ(s.player, nullptr);
    EXPECT_FALSE(s.isPlaying());
    s.setLoop(true);
    s.update();
    EXPECT_NE(s.texture, 0u);
    s.release();
}

TEST_F(FlashSprite, AMissingMovieIsLoggedAndNotPlaying) {
    CflashSprite s;
    s.open("/nonexistent/logo.swf", 400, 200);
    EXPECT_EQ(log.count("ERROR::Flash::cannot read the movie \"/nonexistent/logo.swf\""), 1);
    EXPECT_FALSE(s.isPlaying());
    s.update();
    // 400 by 200 is rounded up to 512 by 256. With no movie loaded, update() copies nothing and
    // the texels keep the 0 they were made with.
    EXPECT_EQ(texels(s.texture), std::vector<uint32_t>(512 * 256, 0u));
    s.release();
}

TEST_F(FlashSprite, TheGamesLogoFadesInAndOutOverThreeSeconds) {
    // The build puts the logo beside the game.
    const std::string built = std::string(TBX_BINARY_DIR) + "/logo.swf";
    ASSERT_TRUE(tbxtest::fileExists(built));
    const std::string bytes = tbxtest::readFile(built);
    plat::swf::Movie movie;
    ASSERT_TRUE(plat::swf::readMovie(bytes.data(), bytes.size(), movie));
    EXPECT_TRUE(movie.compressed);
    // The movie format measures in twentieths of a pixel, so 400 by 200 pixels are 8000 by 4000
    // units.
    EXPECT_EQ(movie.frame.xMax - movie.frame.xMin, 400 * 20);
    EXPECT_EQ(movie.frame.yMax - movie.frame.yMin, 200 * 20);
    // The rate is 8.8 fixed point: 0x1800 is 24 frames a second, and 72 frames make the three
    // seconds.
    EXPECT_EQ(movie.frameRate, 0x1800);
    EXPECT_EQ(movie.frames.size(), 72u);

    // As the logo state plays it: 400 by 200, no loop; the most opaque
    // texel at a few moments.
    CflashSprite s;
    s.open(built.c_str(), 400, 200);
    s.setLoop(false);
    // Updates the sprite first, so each call sees the frame for the current time, then takes the
    // largest alpha, the top byte of a texel.
    auto mostOpaque = [&] {
        s.update();
        uint32_t most = 0;
        for (uint32_t t : texels(s.texture))
            most = std::max(most, t >> 24);
        return most;
    };
    EXPECT_EQ(mostOpaque(), 0u) << "faded out at the start";
    at(500);
    const uint32_t half = mostOpaque();
    // A wide range, enough to show that the fade in is under way without fixing its exact curve.
    EXPECT_GT(half, 60u);
    EXPECT_LT(half, 200u);
    at(1500);
    EXPECT_EQ(mostOpaque(), 255u);
    at(2500);
    EXPECT_LT(mostOpaque(), 200u);
    EXPECT_TRUE(s.isPlaying());
    // 72 frames at 24 a second end exactly here. The sprite still updates afterwards and must keep
    // the last frame, not go back to an earlier one.
    at(3000);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(mostOpaque(), 0u) << "the last frame, faded out, stays";
    EXPECT_EQ(log.count("ERROR"), 0) << log.joined();
    s.release();
}
