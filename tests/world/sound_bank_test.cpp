/*
 * Runs the sound bank against two drivers. On the real driver over an offline device, the bank's
 * slots, states and volumes are read directly and rendered samples prove what is audible; on a
 * recording driver, the exact calls and their order are compared. Either driver reaches the bank
 * through the snd pointer of CgameApp, set before load. Two clocks run apart from each other:
 * rendering moves playback positions, while frameUpdate moves the music fades, so a case advances
 * the one it needs.
 */
#include "engine/CsndAudiere.h"
#include "engine/Isound.h"
#include "game/app/CgameApp.h"
#include "game/world/resources/resourceHooks.h"
#include "game/world/resources/CsoundBank.h"
#include "platform/audio.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The spelling with the double slash matters: the recorded calls at the end compare the very same
// strings, and SetUp writes its sounds under these names so that load finds them.
const char* const kEffectFiles[] = {
    "sound//enemyExplorer0.wav", "sound//bossExplorer.wav",   "sound//vanshipShot.wav",
    "sound//vanshipBomb.wav",    "sound//vanshipGetGold.wav", "sound//vanshipGetPower.wav",
    "sound//vanshipGetBomb.wav", "sound//vanshipStop.wav",    "sound//vanshipGetLife.wav",
    "sound//vanshipDie.wav",     "sound//menuAppear.wav",     "sound//menuChange.wav",
    "sound//menuEnter.wav",      "sound//menuCancel.wav",
};

// The bank on the real sound driver over an offline device, with short
// sounds of its own (1000 frames each) and three pieces of music.
class SoundBank : public tbxtest::GameTest {
protected:
    // The order counts: files first, then the device and its driver, then the application's
    // pointer, and load last, because load creates its sounds through that driver from those
    // files.
    void SetUp() override {
        for (const char* f : kEffectFiles)
            tbxtest::writeWav(f, 44100, 1, std::vector<int16_t>(kEffectFrames, 1000));
        // A constant sample of 10000 makes volume readable from one rendered frame: 0.2 gives
        // 2000, 1.0 gives 10000. The pieces differ in length (3000, 4000, about 5000), which tells
        // a case which one a slot holds.
        tbxtest::writeWav("bgm//a.wav", 44100, 1, std::vector<int16_t>(3000, 10000));
        tbxtest::writeWav("bgm//b.wav", 44100, 1, std::vector<int16_t>(4000, 10000));
        tbxtest::writeMp3("bgm//c.MP3", 44100, 1, tbxtest::sine(44100, 5000, 440.0, 0.3));
        harness.startDevice(tbxtest::sndDriver);
        snd = CsndAudiere::current();
        ASSERT_NE(snd, nullptr);
        CgameApp::instance()->snd = snd;
        bank = CsoundBank::instance();
        bank->load();
    }
    // Moves the playing sounds on by this many audio frames but does not step the bank, so a fade
    // stands still however much is rendered.
    std::vector<int16_t> render(int frames) { return snd->audioDevice->render(frames); }
    // Runs frames of the bank's step; the volume each slot had after each.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            bank->frameUpdate();
    }

    static constexpr int kEffectFrames = 1000;
    CsndAudiere* snd = nullptr;
    CsoundBank* bank = nullptr;
};

// An empty slot counts as not playing, so a pool that is partly filled or released can be counted
// too.
int playingCount(Isound* const* pool, size_t n) {
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        count += pool[i] && pool[i]->isPlaying() ? 1 : 0;
    return count;
}

} // namespace

TEST_F(SoundBank, LoadMakesEveryEffectSoundOnce) {
    for (Isound* s : bank->shot)
        ASSERT_NE(s, nullptr);
    // The copies in a pool must be separate sounds, otherwise a second request could not overlap
    // the first.
    EXPECT_NE(bank->shot[0], bank->shot[1]);
    EXPECT_NE(bank->menuCancel, nullptr);
    EXPECT_EQ(bank->getGold[23]->getLength(), kEffectFrames);
    // A second load adds nothing.
    Isound* first = bank->getGold[5];
    // The same pointer afterwards shows that the slot was neither replaced nor released and made
    // again.
    bank->load();
    EXPECT_EQ(bank->getGold[5], first);
}

TEST_F(SoundBank, APoolPlaysAtMostItsCopiesAndNeverCutsOne) {
    bank->playShot();
    EXPECT_TRUE(bank->shot[0]->isPlaying());
    // Puts the first copy at frame 500, so a restart would show up as position 0 further down.
    render(kEffectFrames / 2);
    // Twelve more requests: eleven copies start, the last request is dropped
    // and no running copy starts over.
    for (int i = 0; i < 12; ++i)
        bank->playShot();
    // One request before and twelve now make 13 for 12 copies, so exactly one finds no free copy.
    EXPECT_EQ(playingCount(bank->shot, 12), 12);
    EXPECT_EQ(bank->shot[0]->getPosition(), kEffectFrames / 2);
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(bank->shot[i]->getPosition(), 0) << i;
    // The first copy ends first; the next request plays it again.
    render(kEffectFrames / 2 + 10);
    // The first copy has now been given 500 + 510 = 1010 frames, past its 1000, while the other
    // eleven stand at 510 and still run.
    EXPECT_FALSE(bank->shot[0]->isPlaying());
    EXPECT_EQ(playingCount(bank->shot, 12), 11);
    bank->playShot();
    EXPECT_TRUE(bank->shot[0]->isPlaying());
    EXPECT_EQ(bank->shot[0]->getPosition(), 0);

    // Twelve copies at once sound twelve times as loud.
    const auto mix = render(1);
    // The restarted copy and the others are at different positions, but every sample is 1000, so
    // the sum is the same anywhere. At 12000 it stays below the 16-bit limit of 32767 and is not
    // clipped.
    EXPECT_EQ(mix[0], 12 * 1000);
}

TEST_F(SoundBank, EveryEffectOperationPlaysItsSound) {
    // Pairs each operation with the sound it must start. For a pool that is copy 0, since nothing
    // plays yet and the first free copy is taken. The pointers are read here, after load has
    // filled the slots.
    const std::pair<void (CsoundBank::*)(), Isound*> singles[] = {
        {&CsoundBank::playBossExplode, bank->bossExplode}, {&CsoundBank::playGetLife, bank->getLife},
        {&CsoundBank::playDie, bank->die},                 {&CsoundBank::playMenuAppear, bank->menuAppear},
        {&CsoundBank::playMenuChange, bank->menuChange},   {&CsoundBank::playMenuEnter, bank->menuEnter},
        {&CsoundBank::playMenuCancel, bank->menuCancel},   {&CsoundBank::playEnemyExplode, bank->enemyExplode[0]},
        {&CsoundBank::playBomb, bank->bomb[0]},            {&CsoundBank::playGetGold, bank->getGold[0]},
        {&CsoundBank::playGetPower, bank->getPower[0]},    {&CsoundBank::playGetBomb, bank->getBomb[0]},
        {&CsoundBank::playStop, bank->stop[0]},
    };
    CsoundBank* b = bank;
    for (const auto& c : singles) {
        // Checked before the call as well, so that an operation wired to a sound from an earlier
        // or later row cannot pass unnoticed.
        EXPECT_FALSE(c.second->isPlaying());
        (b->*c.first)();
        EXPECT_TRUE(c.second->isPlaying());
    }
}

TEST_F(SoundBank, ExtraSlotsOutOfRangeOrNeverLoadedDoNothing) {
    tbxtest::LogCapture log;
    // Slot 3 is in range but empty; -1 and 10 lie just outside the valid 0 to 9. None of them may
    // touch a sound.
    bank->playSlot(3);
    bank->playSlot(-1);
    bank->playSlot(10);
    bank->loadSlot(10, "sound//menuEnter.wav");
    bank->loadSlot(-1, "sound//menuEnter.wav");
    for (Isound* s : bank->extra)
        EXPECT_EQ(s, nullptr);
    // The last valid index, which pins the upper bound from the inside.
    bank->loadSlot(9, "sound//menuEnter.wav");
    ASSERT_NE(bank->extra[9], nullptr);
    bank->playSlot(9);
    EXPECT_TRUE(bank->extra[9]->isPlaying());
    // A slot whose file is missing holds a silent sound.
    bank->loadSlot(0, "sound//nothing.wav");
    bank->playSlot(0);
    // The slot is not null after a failed load, so callers can use it without a check; play on it
    // simply has no effect.
    EXPECT_FALSE(bank->extra[0]->isPlaying());
    EXPECT_TRUE(log.contains("ERROR::Snd::Audiere::cannot open sound sound//nothing.wav"));
}

// The step is 0.01, yet the fade takes 101 frames. After 100 float additions the volume is about
// 1.0 but the state is still musicFadeIn; the 101st frame sets exactly 1.0 and changes the state.
// Other cases use frames(101) to reach full volume for this reason.
TEST_F(SoundBank, MusicFadesInOverAHundredAndOneFramesFromSilence) {
    bank->playMusic("bgm//a.wav");
    EXPECT_EQ(bank->currentMusic, 0);
    Isound* m = bank->music[0];
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(bank->musicState[0], musicFadeIn);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_TRUE(m->getRepeat());
    EXPECT_FLOAT_EQ(m->getVolume(), 0.0f);
    // It starts silent: no blip at full volume before the fade begins.
    for (int16_t v : render(500))
        ASSERT_EQ(v, 0);

    for (int frame = 1; frame <= 100; ++frame) {
        bank->frameUpdate();
        // The tolerance absorbs the rounding that builds up over repeated float additions.
        ASSERT_NEAR(bank->musicVolume[0], 0.01f * static_cast<float>(frame), 1e-4f) << frame;
        // The slot's volume has to reach the sound in the same frame, not one step later.
        ASSERT_FLOAT_EQ(m->getVolume(), bank->musicVolume[0]) << frame;
        ASSERT_EQ(bank->musicState[0], musicFadeIn) << frame;
    }
    bank->frameUpdate();
    EXPECT_EQ(bank->musicState[0], musicPlaying);
    EXPECT_FLOAT_EQ(bank->musicVolume[0], 1.0f);
    EXPECT_FLOAT_EQ(m->getVolume(), 1.0f);
    EXPECT_EQ(render(1)[0], 10000);
    // Playing stays put.
    frames(10);
    EXPECT_FLOAT_EQ(bank->musicVolume[0], 1.0f);
    // A single piece uses one of the two slots; the other must stay idle.
    EXPECT_EQ(bank->musicState[1], musicIdle);
}

// Each slot fades on its own: the old piece goes down from wherever it had got to, while the new
// one climbs from 0 at the same rate.
TEST_F(SoundBank, ASecondPieceCrossFadesAndTheFirstIsReleased) {
    bank->playMusic("bgm//a.wav");
    frames(50);
    const float reached = bank->musicVolume[0];
    // Fifty additions end a hair under 0.5, which is why the bounds are 0.49 and 0.5 and not an
    // equality.
    EXPECT_LT(reached, 0.5f);
    EXPECT_GT(reached, 0.49f);
    bank->playMusic("bgm//b.wav");
    EXPECT_EQ(bank->currentMusic, 1);
    EXPECT_EQ(bank->musicState[0], musicFadeOut);
    EXPECT_EQ(bank->musicState[1], musicFadeIn);
    ASSERT_NE(bank->music[1], nullptr);
    EXPECT_EQ(bank->music[1]->getLength(), 4000);

    int frame = 0;
    // The limit of 200 keeps a fade that never ends from hanging the run; the exact count is
    // checked after the loop.
    while (bank->music[0] && frame < 200) {
        bank->frameUpdate();
        ++frame;
        if (bank->music[0]) {
            // Skipped on the frame that releases the sound, where the volume is set to 0 and no
            // longer follows the line.
            ASSERT_NEAR(bank->musicVolume[0], reached - 0.01f * static_cast<float>(frame), 1e-4f);
        }
    }
    EXPECT_EQ(frame, 50);
    EXPECT_EQ(bank->musicState[0], musicIdle);
    EXPECT_FLOAT_EQ(bank->musicVolume[0], 0.0f);
    // The second piece has had the same 50 frames, so it stands at 50 * 0.01.
    EXPECT_NEAR(bank->musicVolume[1], 0.5f, 1e-4f);
    EXPECT_EQ(bank->musicState[1], musicFadeIn);
}

// With two slots and both busy, the new piece must evict the one that is fading out, since the
// other holds the current piece, which now has to fade.
TEST_F(SoundBank, AThirdPieceDuringACrossFadeTakesTheFadingSlotAtOnce) {
    bank->playMusic("bgm//a.wav");
    frames(50);
    bank->playMusic("bgm//b.wav");
    frames(10);
    ASSERT_NE(bank->music[0], nullptr); // still fading out
    bank->playMusic("bgm//c.MP3");
    EXPECT_EQ(bank->currentMusic, 0);
    ASSERT_NE(bank->music[0], nullptr);
    EXPECT_GT(bank->music[0]->getLength(), 4000); // the new piece, not the old one
    EXPECT_EQ(bank->musicState[0], musicFadeIn);
    // The slot's old level, about 0.5 - 0.1 = 0.4, must not carry over, or the new piece would
    // start audibly.
    EXPECT_FLOAT_EQ(bank->musicVolume[0], 0.0f);
    EXPECT_EQ(bank->musicState[1], musicFadeOut);
    // The second piece had reached 0.1 after 10 frames, so about ten steps empty it; one more
    // leaves room for float rounding.
    frames(11);
    EXPECT_EQ(bank->music[1], nullptr); // b faded out from 0.1
    EXPECT_EQ(bank->musicState[1], musicIdle);
    ASSERT_NE(bank->music[0], nullptr);
    EXPECT_TRUE(bank->music[0]->isPlaying());
}

TEST_F(SoundBank, StopMusicFadesOutOnceAndIsReleased) {
    bank->stopMusic(); // no music: nothing
    EXPECT_EQ(bank->currentMusic, -1);
    bank->playMusic("bgm//a.wav");
    frames(101);
    bank->stopMusic();
    // The current index is cleared at once, although the slot keeps its sound until the fade has
    // run out.
    EXPECT_EQ(bank->currentMusic, -1);
    EXPECT_EQ(bank->musicState[0], musicFadeOut);
    frames(50);
    bank->stopMusic();
    EXPECT_EQ(bank->musicState[0], musicFadeOut);
    // The second stop finds no current piece, so the running fade is neither restarted nor sped
    // up: 1.0 - 50 * 0.01 = 0.5.
    EXPECT_NEAR(bank->musicVolume[0], 0.5f, 1e-4f);
    frames(51);
    EXPECT_EQ(bank->music[0], nullptr);
    EXPECT_EQ(bank->musicState[0], musicIdle);
}

TEST_F(SoundBank, DuckingLowersPlayingMusicToAFifthAndBack) {
    bank->playMusic("bgm//a.wav");
    frames(10);
    bank->duckMusic(); // still fading in: not ducked
    EXPECT_EQ(bank->musicState[0], musicFadeIn);
    // Together with the 10 frames above this makes the 101 of a full fade in. The refused duck
    // must not have delayed it.
    frames(91);
    ASSERT_EQ(bank->musicState[0], musicPlaying);

    bank->duckMusic();
    EXPECT_EQ(bank->musicState[0], musicDucking);
    // Ducking moves 0.02 a frame, twice the fade's step: (1.0 - 0.2) / 0.02 = 40 frames of
    // movement, then a 41st that settles on exactly 0.2 and changes the state.
    for (int frame = 1; frame <= 40; ++frame) {
        bank->frameUpdate();
        ASSERT_NEAR(bank->musicVolume[0], 1.0f - 0.02f * static_cast<float>(frame), 1e-4f) << frame;
        ASSERT_EQ(bank->musicState[0], musicDucking) << frame;
    }
    bank->frameUpdate();
    EXPECT_EQ(bank->musicState[0], musicDucked);
    EXPECT_FLOAT_EQ(bank->musicVolume[0], 0.2f);
    EXPECT_FLOAT_EQ(bank->music[0]->getVolume(), 0.2f);
    // Confirms the level in the output itself: 10000 * 0.2.
    EXPECT_EQ(render(1)[0], 2000);
    bank->duckMusic(); // already down
    EXPECT_EQ(bank->musicState[0], musicDucked);

    bank->unduckMusic();
    EXPECT_EQ(bank->musicState[0], musicUnducking);
    for (int frame = 1; frame <= 40; ++frame) {
        bank->frameUpdate();
        ASSERT_NEAR(bank->musicVolume[0], 0.2f + 0.02f * static_cast<float>(frame), 1e-4f) << frame;
    }
    bank->frameUpdate();
    EXPECT_EQ(bank->musicState[0], musicPlaying);
    EXPECT_FLOAT_EQ(bank->music[0]->getVolume(), 1.0f);
}

TEST_F(SoundBank, AShortDialogueDoesNotLeaveTheMusicLow) {
    bank->playMusic("bgm//a.wav");
    frames(101);
    // The dialogue closes while the music is still going down: it turns back.
    bank->duckMusic();
    frames(10);
    bank->unduckMusic();
    EXPECT_EQ(bank->musicState[0], musicUnducking);
    // Ten steps down left the volume near 0.8, so about ten steps bring it back; 20 frames leave a
    // margin, and the extra ones must not push it past 1.0.
    frames(20);
    EXPECT_EQ(bank->musicState[0], musicPlaying);
    EXPECT_FLOAT_EQ(bank->musicVolume[0], 1.0f);
    // And a dialogue that opens while it comes back up goes down again.
    bank->duckMusic();
    frames(41);
    bank->unduckMusic();
    frames(5);
    bank->duckMusic();
    EXPECT_EQ(bank->musicState[0], musicDucking);
    // Five steps up from 0.2 had reached about 0.3, so ten frames are more than enough to come
    // down again.
    frames(10);
    EXPECT_EQ(bank->musicState[0], musicDucked);
}

TEST_F(SoundBank, StopWhileDuckedFadesOutFromTheLowLevel) {
    bank->playMusic("bgm//a.wav");
    frames(101);
    bank->duckMusic();
    frames(41);
    ASSERT_EQ(bank->musicState[0], musicDucked);
    bank->stopMusic();
    EXPECT_EQ(bank->musicState[0], musicFadeOut);
    // A fade out uses the 0.01 step even from the ducked level: 0.2 - 19 * 0.01 = 0.01, so the
    // next frame ends it. Starting from 1.0 instead would make the music jump up on stop.
    frames(19);
    ASSERT_NE(bank->music[0], nullptr);
    EXPECT_NEAR(bank->musicVolume[0], 0.01f, 1e-4f);
    bank->frameUpdate(); // the 20th
    EXPECT_EQ(bank->music[0], nullptr);
    EXPECT_EQ(bank->musicState[0], musicIdle);
    bank->unduckMusic(); // nothing is current: nothing
    EXPECT_EQ(bank->musicState[0], musicIdle);
}

TEST_F(SoundBank, ReleaseGivesBackEverySound) {
    bank->loadSlot(4, "sound//menuEnter.wav");
    bank->playMusic("bgm//a.wav");
    bank->release();
    for (Isound* s : bank->getGold)
        EXPECT_EQ(s, nullptr);
    EXPECT_EQ(bank->menuCancel, nullptr);
    EXPECT_EQ(bank->extra[4], nullptr);
    EXPECT_EQ(bank->music[0], nullptr);
    EXPECT_EQ(bank->currentMusic, -1);
    // Released twice: nothing more.
    bank->release();
    // Nothing is expected of these calls except that they return: pools, single sounds and music
    // slots are all empty now and must not be dereferenced.
    bank->playShot();
    bank->playMenuEnter();
    frames(3);
}

TEST_F(SoundBank, TheApplicationStepsTheBankFirstInEveryFrame) {
    bank->playMusic("bgm//a.wav");
    CgameApp* app = CgameApp::instance();
    attachResources(*app); // as the game does before its init
    EXPECT_FALSE(CgameApp::updateCallback());
    // One callback must step the bank exactly once, hence one fade step of 0.01.
    EXPECT_NEAR(bank->musicVolume[0], 0.01f, 1e-6f);
    // A quit request ends the frame after the bank's step.
    app->requestState(1, 1);
    EXPECT_TRUE(CgameApp::updateCallback());
    // The second step shows in the volume although this callback returned true, so the bank runs
    // ahead of the check for quitting.
    EXPECT_NEAR(bank->musicVolume[0], 0.02f, 1e-6f);
    app->quit = false;
    // Shutdown gives the bank's sounds back before anything else goes.
    app->shutdown();
    EXPECT_EQ(bank->music[0], nullptr);
    EXPECT_EQ(bank->shot[0], nullptr);
}

// The sounds the build writes into the game's folder all load and play.
using GameSounds = tbxtest::GameTest;

TEST_F(GameSounds, TheBuiltSoundsAllLoad) {
    const std::string tool = std::string(TBX_BINARY_DIR) + "/tools/make_sounds";
    // The tool writes its sounds into the current folder, so it has to succeed before load looks
    // for them there.
    ASSERT_EQ(std::system((tool + " .").c_str()), 0);
    harness.startDevice(tbxtest::sndDriver);
    CsndAudiere* snd = CsndAudiere::current();
    ASSERT_NE(snd, nullptr);
    CgameApp::instance()->snd = snd;
    CsoundBank* bank = CsoundBank::instance();
    {
        // A missing file still yields a sound that is not null, so pointers alone would not reveal
        // it; the log does.
        tbxtest::LogCapture log;
        bank->load();
        bank->playMusic("bgm//title.MP3");
        EXPECT_FALSE(log.contains("ERROR")) << log.joined();
    }
    for (Isound* s : {bank->enemyExplode[11], bank->bossExplode, bank->shot[0], bank->bomb[7], bank->getGold[0],
                      bank->getPower[0], bank->getBomb[0], bank->stop[0], bank->getLife, bank->die,
                      bank->menuAppear, bank->menuChange, bank->menuEnter, bank->menuCancel})
        EXPECT_GT(s->getLength(), 1000);
    // More than ten seconds at 44100 frames a second.
    EXPECT_GT(bank->music[0]->getLength(), 44100 * 10);
    bank->playBossExplode();
    // The music is still at volume 0, as no frameUpdate has run, so the peak found in this tenth
    // of a second comes from the explosion.
    const std::vector<int16_t> mix = snd->audioDevice->render(4410);
    int peak = 0;
    for (int16_t v : mix)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000);
}

namespace {

// A sound driver that records what the bank asks of it.
struct RecordingSound : Isound {
    // Every sound writes to the driver's one list, held by reference, so the order of events
    // across sounds is kept.
    explicit RecordingSound(std::vector<std::string>& events, std::string name) : log(events), file(std::move(name)) {}
    ~RecordingSound() override { log.push_back("release " + file); }
    bool load(const char*, bool) override { return true; }
    void unload() override {}
    void play() override {
        log.push_back("play " + file);
        playing = true;
    }
    void stop() override {
        log.push_back("stop " + file);
        playing = false;
    }
    void reset() override {}
    // Follows play and stop alone; a recorded sound never ends by itself.
    bool isPlaying() override { return playing; }
    bool isSeekable() override { return false; }
    int32_t getLength() override { return 0; }
    bool getRepeat() override { return repeat; }
    float getVolume() override { return volume; }
    float getPan() override { return 0.0f; }
    int32_t getPosition() override { return 0; }
    void setRepeat(bool r) override {
        log.push_back(std::string("repeat ") + (r ? "on " : "off ") + file);
        repeat = r;
    }
    void setVolume(float v) override {
        // std::to_string prints six decimals, so silence is recorded as "volume 0.000000".
        log.push_back("volume " + std::to_string(v) + " " + file);
        volume = v;
    }
    void setPan(float) override {}
    void setPosition(int32_t) override {}

    // Belongs to the driver, which must outlive its sounds, because even their destructors write
    // here.
    std::vector<std::string>& log;
    std::string file;
    bool playing = false;
    bool repeat = false;
    float volume = 1.0f;
};

// Stands in for the driver. A created sound belongs to the caller until releaseSound deletes it,
// and that deletion is what logs the release.
struct RecordingSnd : Isnd {
    bool create() override { return true; }
    void destroy() override {}
    void setDevice(VorloDevice*) override {}
    Isound* createSound(const char* fileName, bool streaming) override {
        log.push_back(std::string(streaming ? "stream " : "whole ") + fileName);
        return new RecordingSound(log, fileName);
    }
    void releaseSound(Isound* sound) override { delete sound; }
    std::vector<std::string> log;
};

} // namespace

TEST(SoundBankCalls, LoadCreatesThePoolsInOrderAndMusicStartsSilent) {
    RecordingSnd snd;
    CgameApp::instance()->snd = &snd;
    CsoundBank* bank = CsoundBank::instance();
    bank->load();
    // The pools and singles add up: 12 + 12 + 8 + 24 + 8 + 4 + 4 + 7 = 79. It is asserted first
    // because the lines below index the list up to 78.
    ASSERT_EQ(snd.log.size(), 79u);
    EXPECT_EQ(snd.log[0], "whole sound//enemyExplorer0.wav");
    // Each index is the total of the pools before it: 12 here, then 12 + 12 = 24, then 24 + 8 =
    // 32, and so on to 72.
    EXPECT_EQ(snd.log[12], "whole sound//vanshipShot.wav");
    EXPECT_EQ(snd.log[24], "whole sound//vanshipBomb.wav");
    EXPECT_EQ(snd.log[32], "whole sound//vanshipGetGold.wav");
    EXPECT_EQ(snd.log[56], "whole sound//vanshipGetPower.wav");
    EXPECT_EQ(snd.log[64], "whole sound//vanshipGetBomb.wav");
    EXPECT_EQ(snd.log[68], "whole sound//vanshipStop.wav");
    const char* const singles[] = {"bossExplorer", "vanshipGetLife", "vanshipDie", "menuAppear",
                                   "menuChange",   "menuEnter",      "menuCancel"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(snd.log[72 + i], std::string("whole sound//") + singles[i] + ".wav");

    // Replacing an extra slot releases the old sound before the new one is made.
    snd.log.clear();
    bank->loadSlot(3, "se//one.wav");
    bank->loadSlot(3, "se//two.wav");
    // The first load finds the slot empty and releases nothing, so a single release appears,
    // between the two creations.
    EXPECT_EQ(snd.log, (std::vector<std::string>{"whole se//one.wav", "release se//one.wav", "whole se//two.wav"}));

    // Music: made streamed, silent and repeating before it starts.
    snd.log.clear();
    bank->playMusic("bgm//x.MP3");
    EXPECT_EQ(snd.log, (std::vector<std::string>{"stream bgm//x.MP3", "volume 0.000000 bgm//x.MP3",
                                                 "repeat on bgm//x.MP3", "play bgm//x.MP3"}));
    // The menu sounds stop, then play.
    snd.log.clear();
    bank->playMenuChange();
    // A single sound has no spare copy to turn to, so a repeated request stops it first, where a
    // pool would look for a free copy.
    EXPECT_EQ(snd.log, (std::vector<std::string>{"stop sound//menuChange.wav", "play sound//menuChange.wav"}));
    // The bank lets go of this driver, which ends with the test.
    bank->reset();
    // The driver lives on this function's stack, so the application must not keep its address once
    // the function returns.
    CgameApp::instance()->snd = nullptr;
}
