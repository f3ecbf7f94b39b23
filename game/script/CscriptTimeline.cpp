/*
 * Records script commands in one slot per tick and replays a tick's slot on the owning world.
 * addCommand finds or makes the slot through slotOf, which maps a tick to its index in ticks, so
 * the two must grow and be cleared together. runTick looks the tick up the same way and hands its
 * commands to execute, which turns the raw arguments back into a call.
 */
#include "game/script/CscriptTimeline.h"

#include "game/world/presentation/CdialogBox.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"

#include <cstring>

CscriptTimeline* g_currentTimeline = nullptr;
int32_t g_currentTick = -1;

void setCurrentTimeline(CscriptTimeline* timeline) { g_currentTimeline = timeline; }

namespace {
// Copies the bit pattern, so 0x3F800000 becomes 1.0f; a cast would convert the integer's value
// instead.
float asFloat(int32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace

// The pointer leads into ticks and holds only until a new tick is added, which may move the
// vector's elements.
scriptTick* CscriptTimeline::find(int32_t tick) {
    const auto at = slotOf.find(tick);
    return at == slotOf.end() ? nullptr : &ticks[at->second];
}

void CscriptTimeline::addCommand(int32_t tick, uint32_t code, const char* text, int32_t a0, int32_t a1, int32_t a2,
                                 int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7) {
    scriptTick* slot = find(tick);
    if (!slot) {
        // The size is read before the slot is appended, so it is the new slot's index: after three
        // ticks, the fourth gets 3.
        slotOf.emplace(tick, ticks.size());
        ticks.emplace_back();
        slot = &ticks.back();
        slot->tick = tick;
    }
    // The size before the push is this command's own index. With loadBG at positions 0 and 2,
    // lastBackground ends at 2 and runTick skips 0.
    if (code == cmdLoadBG)
        slot->lastBackground = slot->cmds.size();
    scriptCommand c;
    c.code = code;
    c.text = text ? text : "";
    const int32_t args[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
    std::memcpy(c.a, args, sizeof c.a);
    slot->cmds.push_back(std::move(c));
}

bool CscriptTimeline::runTick(int32_t tick) {
    const scriptTick* slot = find(tick);
    if (!slot)
        return false;
    // Replay records nothing, so the slot does not change under the walk.
    // A background that the tick replaces by a later one is not loaded: no
    // frame would show it.
    const std::vector<scriptCommand>& cmds = slot->cmds;
    for (size_t i = 0; i < cmds.size(); ++i)
        if (cmds[i].code != cmdLoadBG || i == slot->lastBackground)
            execute(cmds[i]);
    return true;
}

void CscriptTimeline::execute(const scriptCommand& c) {
    if (!owner)
        return;
    CgameWorld& w = *owner;
    const int32_t* a = c.a;
    switch (c.code) {
    case cmdCreateDraw: w.createDraw(a[0], c.text.c_str()); break;
    case cmdCreateMove: w.createMove(a[0], c.text.c_str()); break;
    case cmdCreateBp: w.createBp(a[0], c.text.c_str()); break;
    case cmdCreateEnemy: w.createEnemy(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); break;
    case cmdEnemyFire: w.enemyFire(a[0], a[1], asFloat(a[2]), a[3], a[4], a[5], a[6], a[7]); break;
    case cmdChangeEnemyMove: w.changeEnemyMove(a[0], a[1]); break;
    case cmdSetEnemySimpleMove:
        w.setEnemySimpleMove(a[0], asFloat(a[1]), asFloat(a[2]), asFloat(a[3]), asFloat(a[4]));
        break;
    case cmdSetEnemyDieEvent: w.setEnemyDieEvent(a[0], a[1], a[2], a[3]); break;
    case cmdSetEnemyScore: w.setEnemyScore(a[0], a[1]); break;
    case cmdSetEnemyAssHp: w.setEnemyAssHp(a[0]); break;
    case cmdLoadBG: w.loadBG(c.text.c_str()); break;
    case cmdChangeBGSpeed: w.changeBGSpeed(asFloat(a[0])); break;
    case cmdBeginDialog:
        if (w.dialogBox)
            w.dialogBox->begin();
        break;
    case cmdCreateNPC: w.createNPC(a[0]); break;
    case cmdShowStageTitle: w.showStageTitle(a[0]); break;
    case cmdPassStage: w.postCommand(stageClear, 0); break;
    case cmdPlayEffectSound: CsoundBank::instance()->playSlot(a[0]); break;
    case cmdPlayBGM: w.playBGM(c.text.c_str()); break;
    case cmdLoadOtherES: w.loadOtherES(a[0], c.text.c_str()); break;
    // A code without a case, such as 10, is ignored.
    default: break;
    }
}

void CscriptTimeline::clear() {
    // Swapping with an empty temporary gives the memory back too; the vector's own clear would
    // keep its capacity.
    std::vector<scriptTick>().swap(ticks);
    std::unordered_map<int32_t, size_t>().swap(slotOf);
}
