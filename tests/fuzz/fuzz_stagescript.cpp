// Runs arbitrary text as the stage script of stage 1 against the real world:
// a game is started (the script's chunk, "portal", tick -1), played for a few
// hundred frames on the recording graphics device (ticks replayed, objects
// moved and drawn, stage ends and reloads as the script asks) and ended.
//
// The game's own limits bound every call into the script (its instruction
// budget and its memory cap, CluaState.h); the harness adds stubs in place
// of io, os, debug, the file loaders and the string functions whose cost one
// C call holds and the instruction count does not see (rep and the pattern
// matchers), so that a script can neither hang, nor exhaust memory, nor
// touch a file.
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "game/app/CgameApp.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/CgameWorld.h"
#include "game/world/objects/objectPools.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "tests/fuzz/run_folder.h"

#include <lua.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFrames = 240;

const char kStubs[] = R"(
local function none() return nil end
local stub = setmetatable({}, { __index = function() return none end })
io, os, debug = stub, stub, stub
package.loaded.io, package.loaded.os, package.loaded.debug = stub, stub, stub
dofile, loadfile, require, module, print = none, none, none, none, none
package.loadlib, package.loaders, package.path, package.cpath = none, {}, "", ""
string.rep, string.find, string.match, string.gsub = none, none, none, none
string.gmatch = function() return none end
)";

void stub(lua_State* L) {
    if (luaL_loadstring(L, kStubs) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        abort();
}

// A working directory of its own, with a few files a script can name: a
// draw, a move of each kind, a pattern with children, a background.
void setUpFolder() {
    fuzzing::makeRunFolder("fuzz_stagescript");
    const fuzzing::ScopedFolder in;
    if (mkdir("LuaScript", 0700) != 0)
        abort();
    fuzzing::writeFile("d.ini", "[global]\nani=0\ntexture=d.png\nstateNum=2\n"
                       "[state0]\nx=0\ny=0\nwidth=8\nheight=8\nhotPointX=4\nhotPointY=4\nframe=2\nfps=8\nloop=1\n"
                       "rectNum=1\nrect0x1=-4\nrect0x2=4\nrect0y1=-4\nrect0y2=4\n"
                       "[state1]\nx=16\ny=0\nwidth=8\nheight=8\nhotPointX=4\nhotPointY=4\nframe=1\nfps=8\nloop=0\n");
    fuzzing::writeFile("m1.ini", "[info]\ntype=1\nnodes=2\n[0]\nstate=1\ndestX=200\ndestY=200\nspeedX=3\nspeedY=2\n"
                        "accX=0\naccY=0\nnext_node=1\n[1]\nstate=0\ndestX=20\ndestY=500\nspeedX=2\nspeedY=2\n"
                        "accX=0.1\naccY=0\nnext_node=-1\n");
    fuzzing::writeFile("m2.ini", "[info]\ntype=2\nnodes=1\n[0]\nstate=0\ncenterX=224\ncenterY=200\nspeed=0.05\n"
                        "accSpeed=0.001\ntick=100\nnext_node=-1\n");
    fuzzing::writeFile("m3.ini", "[info]\ntype=3\nnodes=2\n[0]\nstate=0\ntick=20\nnext_node=1\n[1]\nstate=1\ntick=20\n"
                        "next_node=0\n");
    fuzzing::writeFile("p.xml", "<?xml version=\"1.0\" ?>\n<bulletml>\n<action label=\"top\">\n"
                       "<repeat><times>4</times><action>\n"
                       "<fire><direction type=\"aim\">0</direction><speed>2</speed><bulletRef label=\"b\"/></fire>\n"
                       "<fire><direction type=\"sequence\">20</direction><speed>3</speed><bullet/></fire>\n"
                       "<wait>3</wait></action></repeat>\n<vanish/>\n</action>\n"
                       "<bullet label=\"b\"><action><wait>10</wait>\n"
                       "<fire><direction type=\"absolute\">$rand * 360</direction><speed>1</speed><bullet/></fire>\n"
                       "<vanish/></action></bullet>\n</bulletml>\n");
    fuzzing::writeFile("bg.ini", "[info]\nnumData=2\ntexName=p\nnumBlock=3\nstartBlock=0\nspeed=3\n"
                        "[0]\ndataIndex=0\nnextBlock=1\n[1]\ndataIndex=1\nnextBlock=2\n[2]\ndataIndex=0\n"
                        "nextBlock=-1\n");
    fuzzing::writeFile("p0.png", "not a picture");
    fuzzing::writeFile("p1.png", "not a picture either");
}

void startEngine() {
    plat::setHeadless(true);
    plat::setGpuBackend(plat::GpuBackend::Recording);
    VorloDevice* d = VorloDevice::instance();
    d->config.osKind = 0;
    d->config.inputKind = 1;
    d->config.gxKind = 0;
    d->config.sndKind = 1;
    d->config.ftKind = 1;
    d->init();
    CgameApp::instance()->gx = d->gx;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpFolder();
    startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::ScopedFolder in;
    fuzzing::writeFile("LuaScript/stage1.lua", std::string(reinterpret_cast<const char*>(data), size));
    plat::profileCacheClear();
    srand(1);

    CgameWorld& world = CgameWorld::instance();
    world.reset(); // a fresh Lua state for every input
    if (!world.lua.L)
        abort();
    stub(world.lua.L);

    world.init();
    world.loadStage(1, true);
    world.saveCheckpoint();
    plat::GpuDevice* gpu = nullptr;
    if (CgxDX9* gx = static_cast<CgxDX9*>(CgameApp::instance()->gx))
        gpu = gx->getD3DDevice();
    for (int f = 0; f < kFrames; ++f) {
        world.update();
        world.render();
        if (gpu)
            plat::gpuRecord(*gpu).clear();
        // A dialogue the script opened is closed again, so that play goes on.
        if (world.dialogBox && world.dialogBox->active && f % 30 == 29)
            world.dialogBox->active = false;
    }
    world.clear(true);
    world.releaseStage();
    for (CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        if (p->liveCount() != 0)
            abort();
    return 0;
}
