#pragma once
// Support for tests of the front end and the presentation objects: the real
// application on the harness with a probe state of the test's own in place
// of the logo (its update and render run what the test sets), and spies on
// the sound bank's menu sounds and music.
#include "engine/Isound.h"
#include "tests/support/game_harness.h"

#include <functional>
#include <string>
#include <vector>

class CgameApp;
class Csprite;

namespace tbxtest {

// A sound that only notes, by name, that it was played.
class NamedSound : public Isound {
public:
    NamedSound(std::string name, std::vector<std::string>* heard) : name_(std::move(name)), heard_(heard) {}
    bool load(const char*, bool) override { return true; }
    void unload() override {}
    void play() override;
    void stop() override {}
    void reset() override {}
    bool isPlaying() override { return false; }
    bool isSeekable() override { return true; }
    int32_t getLength() override { return 0; }
    bool getRepeat() override { return true; }
    float getVolume() override { return volume_; }
    float getPan() override { return 0.0f; }
    int32_t getPosition() override { return 0; }
    void setRepeat(bool) override {}
    void setVolume(float v) override { volume_ = v; }
    void setPan(float) override {}
    void setPosition(int32_t) override {}

private:
    std::string name_;
    std::vector<std::string>* heard_;
    float volume_ = 1.0f;
};

// While it lives, the sound bank's four menu sounds are named sounds
// ("appear", "change", "enter", "cancel") and, after playMusic(), a piece of
// music plays at full volume; the bank's own sounds come back when it goes.
class MenuSoundSpy {
public:
    MenuSoundSpy();
    ~MenuSoundSpy();
    MenuSoundSpy(const MenuSoundSpy&) = delete;
    MenuSoundSpy& operator=(const MenuSoundSpy&) = delete;

    // A piece of music playing in slot 0.
    void playMusic();
    // The music's fade state (CsoundBank's musicState of the current slot).
    int32_t musicState() const;
    // The menu sounds played so far, space-separated, and forgets them.
    std::string take();

    std::vector<std::string> heard;

private:
    NamedSound appear_{"appear", &heard}, change_{"change", &heard}, enter_{"enter", &heard},
        cancel_{"cancel", &heard}, music_{"music", nullptr};
    Isound* saved_[4] = {};
    Isound* savedMusic_[2] = {};
    int32_t savedCurrent_ = -1;
    float savedVolume_[2] = {};
    int32_t savedState_[2] = {};
};

// A graphics driver that hands out new textures full of a garbage value and
// forwards everything else to the real one: what a user of createTexture
// shows without clearing first is that value. Put in place of the
// application's driver with ScopedDirtyTextures.
class DirtyTextures : public Igx {
public:
    static constexpr uint32_t garbage = 0xFFFF00FFu;
    explicit DirtyTextures(Igx* real) : real_(real) {}
    bool create() override { return real_->create(); }
    void destroy() override { real_->destroy(); }
    void setDevice(VorloDevice* d) override { real_->setDevice(d); }
    void beginScene(uint32_t c) override { real_->beginScene(c); }
    void endScene() override { real_->endScene(); }
    void reset(bool f) override { real_->reset(f); }
    void setClipping(int32_t a, int32_t b, int32_t c, int32_t d) override { real_->setClipping(a, b, c, d); }
    gxTexture loadTexture(const char* n) override { return real_->loadTexture(n); }
    gxTexture loadTextureFromMemory(const void* d, uint32_t s) override { return real_->loadTextureFromMemory(d, s); }
    int32_t textureWidth(gxTexture t) override { return real_->textureWidth(t); }
    int32_t textureHeight(gxTexture t) override { return real_->textureHeight(t); }
    void freeTexture(gxTexture t) override { real_->freeTexture(t); }
    gxTexture createTexture(int32_t w, int32_t h) override;
    uint32_t* lockTexture(gxTexture t, int32_t x, int32_t y, int32_t w, int32_t h) override {
        return real_->lockTexture(t, x, y, w, h);
    }
    void unlockTexture(gxTexture t) override { real_->unlockTexture(t); }
    void clearTexture(gxTexture t) override { real_->clearTexture(t); }
    void renderQuad(const gxQuad* q) override { real_->renderQuad(q); }
    gxRenderTarget* createRenderTarget(int32_t w, int32_t h) override { return real_->createRenderTarget(w, h); }
    void freeRenderTarget(gxRenderTarget* t) override { real_->freeRenderTarget(t); }
    gxTexture renderTargetTexture(gxRenderTarget* t) override { return real_->renderTargetTexture(t); }
    void beginRenderTarget(gxRenderTarget* t, uint32_t c) override { real_->beginRenderTarget(t, c); }
    void endRenderTarget(bool k) override { real_->endRenderTarget(k); }
    void setRestoreFunc(restoreFn f) override { real_->setRestoreFunc(f); }
    void setTransform(float cx, float cy, float r, float h, float v) override { real_->setTransform(cx, cy, r, h, v); }
    void begin3D() override { real_->begin3D(); }
    void begin2D() override { real_->begin2D(); }
    void setDirectionalLight(int32_t i, float x, float y, float z, uint32_t c) override {
        real_->setDirectionalLight(i, x, y, z, c);
    }
    void setPointLight(int32_t i, float x, float y, float z, uint32_t c) override { real_->setPointLight(i, x, y, z, c); }
    void setSpotLight(int32_t i, float px, float py, float pz, float dx, float dy, float dz, uint32_t c) override {
        real_->setSpotLight(i, px, py, pz, dx, dy, dz, c);
    }
    plat::GpuDevice* getD3DDevice() override { return real_->getD3DDevice(); }
    void setAlphaBlend(bool on) override { real_->setAlphaBlend(on); }

private:
    Igx* real_;
};

// The application's graphics driver is a DirtyTextures while it lives.
class ScopedDirtyTextures {
public:
    ScopedDirtyTextures();
    ~ScopedDirtyTextures();
    ScopedDirtyTextures(const ScopedDirtyTextures&) = delete;
    ScopedDirtyTextures& operator=(const ScopedDirtyTextures&) = delete;

private:
    Igx* real_;
    DirtyTextures dirty_;
};

// The texels of a texture, row by row at the texture's own width.
std::vector<uint32_t> texelsOf(gxTexture texture);

// The application started with a probe state as state 0, the other states
// those fillStates puts in: the stage's stand-ins (setUpStage) here, the
// game's own in the front end's fixture (GameFrontTest).
class FrontTest : public GameTest {
protected:
    explicit FrontTest(HarnessOptions options = {}) : GameTest(options) {}
    void SetUp() override;
    virtual void fillStates(CgameApp& application);
    // One frame of the program; the probe state's update runs onUpdate, its
    // render onRender between the scene's begin and end.
    void frame() { harness.frame(); }
    void frames(int n) { harness.frames(n); }
    // Asks for a state and runs the frame in which it is entered.
    void enterState(int32_t id);

    std::function<void()> onUpdate = [] {};
    std::function<void()> onRender = [] {};
    CgameApp* app = nullptr;
};

// The alpha a sprite shows (its first corner's).
int32_t alphaOf(const Csprite* sprite);
// The drawn quads whose top-left corner is at (x, y) with the size w by h.
int countQuadsAt(const std::vector<gxQuad>& quads, float x, float y, float w, float h);

} // namespace tbxtest
