/*
 * Creates the effect sounds through the application's sound driver, plays them on request and
 * moves the music volume frame by frame. load must run before anything can sound, since it fetches
 * the driver; until then requests do nothing. The music calls start or redirect a fade by setting
 * a slot's state, and frameUpdate carries it out: without it a new piece would stay silent and an
 * old one would never go. currentMusic is the slot in charge, or -1 for none.
 */
#include "game/world/resources/CsoundBank.h"

#include "engine/Isnd.h"
#include "engine/Isound.h"
#include "game/app/CgameApp.h"

#include <iterator>

namespace {

// The length is deduced from the array passed, so pool sizes are set only where the arrays are
// declared. Filled places are kept, which makes a second load harmless.
template <size_t N>
void createPool(Isnd* snd, Isound* (&pool)[N], const char* file) {
    for (Isound*& s : pool)
        if (!s)
            s = snd->createSound(file, false);
}

void createOne(Isnd* snd, Isound*& sound, const char* file) {
    if (!sound)
        sound = snd->createSound(file, false);
}

// The first copy that is not playing plays; when every copy plays, nothing.
template <size_t N>
void playPooled(Isound* (&pool)[N]) {
    // Empty places are skipped, so a request before load or after release does nothing.
    for (Isound* s : pool) {
        if (s && !s->isPlaying()) {
            s->play();
            return;
        }
    }
}

void playOne(Isound* sound) {
    if (sound)
        sound->play();
}

// For sounds with a single copy: a run still sounding is cut off so that the new request is not
// lost.
void restart(Isound* sound) {
    if (sound) {
        sound->stop();
        sound->play();
    }
}

} // namespace

CsoundBank* CsoundBank::instance() {
    static CsoundBank bank;
    return &bank;
}

void CsoundBank::load() {
    snd = CgameApp::instance()->snd;
    if (!snd)
        return;
    createPool(snd, enemyExplode, "sound//enemyExplorer0.wav");
    createPool(snd, shot, "sound//vanshipShot.wav");
    createPool(snd, bomb, "sound//vanshipBomb.wav");
    createPool(snd, getGold, "sound//vanshipGetGold.wav");
    createPool(snd, getPower, "sound//vanshipGetPower.wav");
    createPool(snd, getBomb, "sound//vanshipGetBomb.wav");
    createPool(snd, stop, "sound//vanshipStop.wav");
    createOne(snd, bossExplode, "sound//bossExplorer.wav");
    createOne(snd, getLife, "sound//vanshipGetLife.wav");
    createOne(snd, die, "sound//vanshipDie.wav");
    createOne(snd, menuAppear, "sound//menuAppear.wav");
    createOne(snd, menuChange, "sound//menuChange.wav");
    createOne(snd, menuEnter, "sound//menuEnter.wav");
    createOne(snd, menuCancel, "sound//menuCancel.wav");
}

// The caller's pointer is cleared too, so the place counts as empty and can be filled again.
void CsoundBank::releaseSound(Isound*& sound) {
    if (sound) {
        snd->releaseSound(sound);
        sound = nullptr;
    }
}

// snd stays set: loadSlot and playMusic still work after a release, while the effect sounds need
// load again.
void CsoundBank::release() {
    if (!snd)
        return;
    auto pool = [this](Isound** sounds, size_t n) {
        for (size_t i = 0; i < n; ++i)
            releaseSound(sounds[i]);
    };
    pool(enemyExplode, std::size(enemyExplode));
    pool(shot, std::size(shot));
    pool(bomb, std::size(bomb));
    pool(getGold, std::size(getGold));
    pool(getPower, std::size(getPower));
    pool(getBomb, std::size(getBomb));
    pool(stop, std::size(stop));
    pool(extra, std::size(extra));
    pool(music, std::size(music));
    for (Isound** s : {&bossExplode, &getLife, &die, &menuAppear, &menuChange, &menuEnter, &menuCancel})
        releaseSound(*s);
    // With no slot in charge and both idle, a later frameUpdate has no fade to carry on.
    currentMusic = -1;
    for (int32_t i = 0; i < 2; ++i) {
        musicVolume[i] = 0.0f;
        musicState[i] = musicIdle;
    }
}

void CsoundBank::reset() {
    release();
    snd = nullptr;
}

void CsoundBank::frameUpdate() {
    stepMusic(0);
    stepMusic(1);
}

// A full fade in or out takes about 100 steps, ducking from 1.0 to 0.2 about 40. Each limit is
// assigned exactly, because sums of 0.01 and 0.02 drift in floating point.
void CsoundBank::stepMusic(int32_t slot) {
    float& volume = musicVolume[slot];
    int32_t& state = musicState[slot];
    switch (state) {
    case musicFadeIn:
        volume += 0.01f;
        if (volume >= 1.0f) {
            volume = 1.0f;
            state = musicPlaying;
        }
        break;
    case musicFadeOut:
        volume -= 0.01f;
        if (volume <= 0.0f) {
            volume = 0.0f;
            state = musicIdle;
            releaseSound(music[slot]);
        }
        break;
    case musicUnducking:
        volume += 0.02f;
        if (volume >= 1.0f) {
            volume = 1.0f;
            state = musicPlaying;
        }
        break;
    case musicDucking:
        volume -= 0.02f;
        if (volume <= 0.2f) {
            volume = 0.2f;
            state = musicDucked;
        }
        break;
    default:
        return; // idle, playing, ducked: nothing moves
    }
    // After a finished fade-out the slot is already empty here, since its release cleared the
    // pointer.
    if (music[slot])
        music[slot]->setVolume(volume);
}

void CsoundBank::playEnemyExplode() { playPooled(enemyExplode); }
void CsoundBank::playBossExplode() { playOne(bossExplode); }
void CsoundBank::playShot() { playPooled(shot); }
void CsoundBank::playBomb() { playPooled(bomb); }
void CsoundBank::playGetGold() { playPooled(getGold); }
void CsoundBank::playGetPower() { playPooled(getPower); }
void CsoundBank::playGetBomb() { playPooled(getBomb); }
void CsoundBank::playGetLife() { playOne(getLife); }
void CsoundBank::playDie() { playOne(die); }
void CsoundBank::playStop() { playPooled(stop); }
void CsoundBank::playMenuAppear() { restart(menuAppear); }
void CsoundBank::playMenuChange() { restart(menuChange); }
void CsoundBank::playMenuEnter() { restart(menuEnter); }
void CsoundBank::playMenuCancel() { restart(menuCancel); }

void CsoundBank::loadSlot(int32_t slot, const char* file) {
    if (!snd || slot < 0 || slot >= extraSlots)
        return;
    releaseSound(extra[slot]);
    extra[slot] = snd->createSound(file, false);
}

void CsoundBank::playSlot(int32_t slot) {
    if (slot >= 0 && slot < extraSlots)
        restart(extra[slot]);
}

void CsoundBank::playMusic(const char* file) {
    if (!snd)
        return;
    // The new piece takes slot 0 unless slot 0 is in charge: three pieces started in turn get
    // slots 0, 1 and 0. The piece giving way fades from its present volume, so a ducked one is
    // gone in about 20 frames.
    int32_t target = 0;
    if (currentMusic == 0) {
        target = 1;
        musicState[0] = musicFadeOut;
    } else if (currentMusic == 1) {
        musicState[1] = musicFadeOut;
    }
    currentMusic = target;
    // A piece still fading out of this slot gives way at once.
    releaseSound(music[target]);
    Isound* piece = snd->createSound(file, true);
    music[target] = piece;
    // Silent before it starts, so that the fade-in never begins with a blip.
    musicVolume[target] = 0.0f;
    piece->setVolume(0.0f);
    piece->setRepeat(true);
    piece->play();
    musicState[target] = musicFadeIn;
}

// The slot fades on through stepMusic, which also releases the sound; with currentMusic at -1,
// ducking no longer touches it.
void CsoundBank::stopMusic() {
    if (currentMusic == -1)
        return;
    musicState[currentMusic] = musicFadeOut;
    currentMusic = -1;
}

void CsoundBank::duckMusic() {
    if (currentMusic == -1)
        return;
    // A piece on its way back up goes down again for the next dialogue.
    int32_t& state = musicState[currentMusic];
    // A piece fading in or already low is left as it is. Only the state changes here, so the
    // volume moves on from its present value without a jump.
    if (state == musicPlaying || state == musicUnducking)
        state = musicDucking;
}

void CsoundBank::unduckMusic() {
    if (currentMusic == -1)
        return;
    // A piece still on its way down turns back at once: a short dialogue
    // must not leave the music low.
    int32_t& state = musicState[currentMusic];
    // Turned back at 0.6, for example, the volume needs about 20 frames to reach 1.0.
    if (state == musicDucked || state == musicDucking)
        state = musicUnducking;
}
