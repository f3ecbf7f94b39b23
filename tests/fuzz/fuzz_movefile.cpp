// Feeds arbitrary text to the move-file reader as each of the three kinds,
// then runs an instance of each from every node number and past its end.
#include "game/world/moves/CcurveMoveBehavior.h"
#include "game/world/moves/CfixedMoveBehavior.h"
#include "game/world/moves/CwaitMoveBehavior.h"
#include "game/world/moves/moveFactories.h"
#include "game/world/objects/CgameObject.h"
#include "platform/profile.h"

#include "tests/fuzz/memory_file.h"

#include <memory>

namespace {

struct Owner : CgameObject {
    void update() override {}
    void draw() override {}
    void stopMove() override { ++stops; }
    int stops = 0;
};

template <class Move>
void run(moveFactory factory, const char* file) {
    const Move def(file, 1);
    if (def.getNodeCount() < 0 || def.getNodeCount() > moveMaxNodes)
        __builtin_trap();
    for (int32_t i = 0; i < def.getNodeCount(); ++i) {
        const int32_t next = def.getNode(i).next;
        if (next < -1 || next >= def.getNodeCount())
            __builtin_trap();
    }
    for (int32_t node = -1; node <= moveMaxNodes; ++node) {
        std::unique_ptr<ImoveBehavior> m(factory("", 1));
        m->copyFrom(&def);
        Owner o;
        o.x = 224.0;
        o.y = 300.0;
        m->setOwner(&o);
        m->start(node);
        for (int n = 0; n < 40; ++n)
            m->update();
        // A fixed move tells its owner of the end at most once.
        if (o.stops > 1)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("movefile");
    if (!file.fill(data, size))
        return 0;
    plat::profileCacheClear();
    run<CfixedMoveBehavior>(createFixedMove, file.relativeName());
    run<CcurveMoveBehavior>(createCurveMove, file.relativeName());
    run<CwaitMoveBehavior>(createWaitMove, file.relativeName());
    return 0;
}
