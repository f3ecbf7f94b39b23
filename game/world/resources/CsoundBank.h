#pragma once
// Every sound of the game: the effect sounds, loaded whole once, with several
// copies of the frequent ones so that they overlap; ten numbered extra slots
// that the stage script fills; and the music, streamed and repeating, in two
// slots between which it cross-fades, with a lower level for dialogues.
// Everything runs on the frame loop's thread.
#include <cstdint>

class Isnd;
class Isound;

// The fade state of a music slot.
enum musicState : int32_t {
    musicIdle = 0,
    musicFadeIn = 1,    // volume += 0.01 a frame up to 1.0
    musicPlaying = 2,   // 1.0
    musicFadeOut = 3,   // volume -= 0.01 a frame down to 0.0, then the sound goes
    musicUnducking = 4, // volume += 0.02 a frame up to 1.0
    musicDucked = 5,    // 0.2
    musicDucking = 6,   // volume -= 0.02 a frame down to 0.2
};

class CsoundBank {
public:
    static constexpr int32_t extraSlots = 10;

    static CsoundBank* instance();

    // Creates every effect sound (once; a second call adds nothing).
    void load();
    // Gives every sound back to the sound driver.
    void release();
    // Back to the state of first use, for tests: every sound given back, and
    // no sound driver.
    void reset();
    // Moves both music slots one frame along their fades.
    void frameUpdate();

    // Pooled sounds play the first copy that is not playing; with every copy
    // playing the request is dropped. Single sounds just play; the menu
    // sounds stop, then play.
    void playEnemyExplode();
    void playBossExplode();
    void playShot();
    void playBomb();
    void playGetGold();
    void playGetPower();
    void playGetBomb();
    void playGetLife();
    void playDie();
    void playStop();
    void playMenuAppear();
    void playMenuChange();
    void playMenuEnter();
    void playMenuCancel();

    // Extra slots 0 to 9; other numbers, and slots never loaded, do nothing.
    void loadSlot(int32_t slot, const char* file);
    void playSlot(int32_t slot);

    // Cross-fades to a new piece (loaded afresh, even the one playing).
    void playMusic(const char* file);
    void stopMusic();
    // Down to 0.2 while a dialogue is open, and back.
    void duckMusic();
    void unduckMusic();

    Isnd* snd = nullptr;
    Isound* enemyExplode[12] = {};
    Isound* bossExplode = nullptr;
    Isound* shot[12] = {};
    Isound* bomb[8] = {};
    Isound* getGold[24] = {};
    Isound* getPower[8] = {};
    Isound* getBomb[4] = {};
    Isound* stop[4] = {};
    Isound* getLife = nullptr;
    Isound* die = nullptr;
    Isound* menuAppear = nullptr;
    Isound* menuChange = nullptr;
    Isound* menuEnter = nullptr;
    Isound* menuCancel = nullptr;
    Isound* extra[extraSlots] = {};
    Isound* music[2] = {};
    int32_t currentMusic = -1;
    float musicVolume[2] = {0.0f, 0.0f};
    int32_t musicState[2] = {musicIdle, musicIdle};

private:
    CsoundBank() = default;
    CsoundBank(const CsoundBank&) = delete;
    CsoundBank& operator=(const CsoundBank&) = delete;
    void stepMusic(int32_t slot);
    void releaseSound(Isound*& sound);
};
