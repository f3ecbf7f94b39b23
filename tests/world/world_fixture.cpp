#include "tests/world/world_fixture.h"

#include "engine/CgxDX9.h"
#include "game/world/objects/objectPools.h"
#include "platform/audio.h"
#include "platform/window.h"

namespace tbxtest {

namespace {
// A state to leave the gaming state for.
class IdleState : public IgameState {
public:
    bool enter() override { return true; }
    bool leave() override { return true; }
    bool update() override { return false; }
    void render() override {}
};
IgameState* makeIdle() { return new IdleState(); }
} // namespace

void WorldTest::SetUp() {
    plat::setHeadless(true);
    plat::setGpuBackend(plat::GpuBackend::Recording);
    plat::setAudioOffline(true);
    keys.install();
    app = CgameApp::instance();
    app->registerState(1, &makeIdle);
    app->init();
    gx = CgxDX9::current();
    ASSERT_NE(gx, nullptr);
    gpu = gx->getD3DDevice();
    ASSERT_NE(gpu, nullptr);
    gpu->setRecordVertices(true);
    world = &CgameWorld::instance();
}

void WorldTest::TearDown() {
    app->shutdown();
    world->reset();
    for (CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        p->reset();
    plat::setAudioOffline(false);
}

void WorldTest::enterGaming() {
    app->requestState(0, 3);
    frame();
}

void WorldTest::frame() {
    CgameApp::updateCallback();
    CgameApp::renderCallback();
}

} // namespace tbxtest
