#include "tests/support/front_fixture.h"

#include "engine/Csprite.h"
#include "engine/Igx.h"
#include "game/app/CgameApp.h"
#include "tests/support/stand_in_gaming.h"
#include "game/world/resources/CsoundBank.h"
#include "platform/gpu_record.h"

#include <algorithm>
#include <cmath>

namespace tbxtest {

// The spy's music has no list, so playing it leaves no entry among the menu sounds.
void NamedSound::play() {
    if (heard_)
        heard_->push_back(name_);
}

// The two arrays run in the same order, so each bank slot gets the sound of its own name. The
// music is only saved here; playMusic() changes it.
MenuSoundSpy::MenuSoundSpy() {
    CsoundBank* b = CsoundBank::instance();
    Isound** slots[4] = {&b->menuAppear, &b->menuChange, &b->menuEnter, &b->menuCancel};
    NamedSound* mine[4] = {&appear_, &change_, &enter_, &cancel_};
    for (int i = 0; i < 4; ++i) {
        saved_[i] = *slots[i];
        *slots[i] = mine[i];
    }
    for (int i = 0; i < 2; ++i) {
        savedMusic_[i] = b->music[i];
        savedVolume_[i] = b->musicVolume[i];
        savedState_[i] = b->musicState[i];
    }
    savedCurrent_ = b->currentMusic;
}

// The named sounds are members and die right after this body, so the bank must stop pointing at
// them here.
MenuSoundSpy::~MenuSoundSpy() {
    CsoundBank* b = CsoundBank::instance();
    Isound** slots[4] = {&b->menuAppear, &b->menuChange, &b->menuEnter, &b->menuCancel};
    for (int i = 0; i < 4; ++i)
        *slots[i] = saved_[i];
    for (int i = 0; i < 2; ++i) {
        b->music[i] = savedMusic_[i];
        b->musicVolume[i] = savedVolume_[i];
        b->musicState[i] = savedState_[i];
    }
    b->currentMusic = savedCurrent_;
}

// Can be called repeatedly, since the bank's own values were saved by the constructor and not
// here.
void MenuSoundSpy::playMusic() {
    CsoundBank* b = CsoundBank::instance();
    b->music[0] = &music_;
    b->musicVolume[0] = 1.0f;
    b->musicState[0] = musicPlaying;
    b->currentMusic = 0;
}

// Gives -1 when no music is current, which also avoids indexing with a negative slot.
int32_t MenuSoundSpy::musicState() const {
    const CsoundBank* b = CsoundBank::instance();
    return b->currentMusic < 0 ? -1 : b->musicState[b->currentMusic];
}

// Enter after two changes gives "change change enter"; a second call straight after gives an empty
// string.
std::string MenuSoundSpy::take() {
    std::string s;
    for (const std::string& h : heard)
        s += (s.empty() ? "" : " ") + h;
    heard.clear();
    return s;
}

namespace {

// State 0 of the front-end tests: what the test sets.
class ProbeState : public IgameState {
public:
    // Holds pointers to the test's functions, not copies, so a test can assign onUpdate or
    // onRender between frames and the next frame runs the new one.
    ProbeState(std::function<void()>* update, std::function<void()>* render) : update_(update), render_(render) {}
    bool enter() override {
        // The driver is taken on entry, so one swapped into the application later is not what
        // render() draws with until the state is entered again.
        gx = CgameApp::instance()->gx;
        return true;
    }
    bool leave() override { return true; }
    bool update() override {
        (*update_)();
        return false;
    }
    void render() override {
        gx->beginScene(0xFF000000u);
        (*render_)();
        gx->endScene();
    }

private:
    std::function<void()>* update_;
    std::function<void()>* render_;
};

// The factory is a plain function and cannot capture anything, so the fixture passes its functions
// through these two globals.
std::function<void()>* g_update = nullptr;
std::function<void()>* g_render = nullptr;
IgameState* makeProbe() { return new ProbeState(g_update, g_render); }

} // namespace

void FrontTest::SetUp() {
    // Set before the application starts, because makeProbe() reads both pointers when it builds
    // the state.
    g_update = &onUpdate;
    g_render = &onRender;
    CgameApp::instance()->registerState(0, &makeProbe);
    fillStates(*CgameApp::instance());
    app = harness.startApp();
    if (plat::GpuDevice* g = harness.gpu())
        plat::gpuRecord(*g).setRecordVertices(true);
}

void FrontTest::fillStates(CgameApp& a) { setUpStage(a); }

void FrontTest::enterState(int32_t id) {
    app->requestState(0, id);
    frame();
}

gxTexture DirtyTextures::createTexture(int32_t w, int32_t h) {
    const gxTexture t = real_->createTexture(w, h);
    // Fills by the size the driver reports, not the size asked for, as the two may differ: a 100
    // by 50 request answered with 128 by 64 needs 8192 texels. If the lock fails, the texture is
    // returned unfilled.
    if (uint32_t* p = t ? real_->lockTexture(t, 0, 0, 0, 0) : nullptr) {
        std::fill(p, p + static_cast<size_t>(real_->textureWidth(t)) * static_cast<size_t>(real_->textureHeight(t)),
                  garbage);
        real_->unlockTexture(t);
    }
    return t;
}

// real_ is declared before dirty_ and so is set first; the wrapper gets the real driver before the
// body puts the wrapper in its place.
ScopedDirtyTextures::ScopedDirtyTextures() : real_(CgameApp::instance()->gx), dirty_(real_) {
    CgameApp::instance()->gx = &dirty_;
}

ScopedDirtyTextures::~ScopedDirtyTextures() { CgameApp::instance()->gx = real_; }

std::vector<uint32_t> texelsOf(gxTexture texture) {
    Igx* gx = CgameApp::instance()->gx;
    if (!gx || !texture)
        return {};
    const int32_t w = gx->textureWidth(texture), h = gx->textureHeight(texture);
    uint32_t* p = gx->lockTexture(texture, 0, 0, 0, 0);
    if (!p)
        return {};
    // The copy is made before unlocking, after which the pointer must not be used.
    std::vector<uint32_t> out(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
    gx->unlockTexture(texture);
    return out;
}

// Alpha is the top byte of the colour, so 0x80FFFFFF gives 128; -1 stands for no sprite and cannot
// be a real alpha.
int32_t alphaOf(const Csprite* sprite) { return sprite ? static_cast<int32_t>(sprite->quad.v[0].colour >> 24) : -1; }

// Corner 0 is the top left and corner 2 the one opposite, so their difference is the size. The
// 0.01 margin absorbs float rounding.
int countQuadsAt(const std::vector<gxQuad>& quads, float x, float y, float w, float h) {
    int n = 0;
    for (const gxQuad& q : quads)
        if (std::fabs(q.v[0].x - x) < 0.01f && std::fabs(q.v[0].y - y) < 0.01f &&
            std::fabs(q.v[2].x - q.v[0].x - w) < 0.01f && std::fabs(q.v[2].y - q.v[0].y - h) < 0.01f)
            ++n;
    return n;
}

} // namespace tbxtest
