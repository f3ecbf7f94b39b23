// The script functions behind the 22 Lua globals of a stage script, and the
// table that binds each to its holder in registration order.
#include "game/script/scriptFunctions.h"

#include "game/script/CluaState.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/script/CscriptTimeline.h"
#include "game/script/scriptBinding.h"
#include "game/world/CgameWorld.h"

#include <cstring>

namespace {

// Turns the calls of a stage script into commands on the current timeline, each stamped with the
// tick that setTick last stored. Most functions here only pack their arguments into the numbered
// slots of record, so the slot order is the layout a reader of the command must follow. The two
// dialogue calls that add lines bypass the timeline and go through boxFor to the world's dialogue
// box. Both paths ask CluaState::mayKeep before storing, and only once there is somewhere to
// store. The table at the end pairs the Lua names with wrappers of these functions.
void record(uint32_t code, const char* text, int32_t a0 = 0, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0,
            int32_t a4 = 0, int32_t a5 = 0, int32_t a6 = 0, int32_t a7 = 0) {
    // What the command keeps counts against the running script's memory.
    if (g_currentTimeline && CluaState::mayKeep(sizeof(scriptCommand) + std::strlen(text ? text : "")))
        g_currentTimeline->addCommand(g_currentTick, code, text, a0, a1, a2, a3, a4, a5, a6, a7);
}

// Copies the bytes instead of converting the value: 0.5f becomes 1056964608 (0x3F000000), where a
// conversion to int32_t would give 0. A reader must copy the bits back to get the float.
int32_t bitsOf(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The world's dialogue box, when it has one and the running script may keep
// a line of that text there.
CdialogBox* boxFor(const char* text) {
    CdialogBox* box = CgameWorld::instance().dialogBox;
    // The text must not be null, since strlen reads it.
    if (box && CluaState::mayKeep(sizeof(dialogLine) + std::strlen(text)))
        return box;
    // Callers take null as a reason to add no line.
    return nullptr;
}

} // namespace

// The file goes into the text slot and the id into a0, the reverse of the script's argument order.
void scriptCreateDraw(int32_t id, const char* file) { record(cmdCreateDraw, file, id); }
void scriptCreateBp(int32_t id, const char* file) { record(cmdCreateBp, file, id); }
void scriptCreateMove(int32_t id, const char* file) { record(cmdCreateMove, file, id); }

void scriptCreateEnemy(int32_t id, int32_t drawId, int32_t seq, int32_t moveId, int32_t x, int32_t y, int32_t hp) {
    record(cmdCreateEnemy, "", id, drawId, seq, moveId, x, y, hp);
}

// Fills all eight number slots, so one more argument would need a wider record. The rank travels
// in a2 as bits.
void scriptEnemyFire(int32_t enemyId, int32_t patternId, float rank, int32_t drawId, int32_t dx, int32_t dy,
                     int32_t count, int32_t interval) {
    record(cmdEnemyFire, "", enemyId, patternId, bitsOf(rank), drawId, dx, dy, count, interval);
}

void scriptChangeEnemyMove(int32_t enemyId, int32_t moveId) { record(cmdChangeEnemyMove, "", enemyId, moveId); }

// Each float needs bitsOf: passed directly it would still compile, but lose its fraction.
void scriptSetEnemySimpleMove(int32_t enemyId, float vx, float vy, float ax, float ay) {
    record(cmdSetEnemySimpleMove, "", enemyId, bitsOf(vx), bitsOf(vy), bitsOf(ax), bitsOf(ay));
}

void scriptSetEnemyDieEvent(int32_t enemyId, int32_t type, int32_t p1, int32_t p2) {
    record(cmdSetEnemyDieEvent, "", enemyId, type, p1, p2);
}

void scriptSetEnemyScore(int32_t enemyId, int32_t score) { record(cmdSetEnemyScore, "", enemyId, score); }
void scriptSetEnemyAssHp(int32_t enemyId) { record(cmdSetEnemyAssHp, "", enemyId); }
void scriptLoadBG(const char* file) { record(cmdLoadBG, file); }
void scriptChangeBGSpeed(float speed) { record(cmdChangeBGSpeed, "", bitsOf(speed)); }
void scriptBeginDialog() { record(cmdBeginDialog, ""); }

void scriptEndDialog() {
    if (CdialogBox* box = boxFor("")) {
        dialogLine line;
        // An end line carries no text, so only its own size was counted.
        line.end = true;
        box->addLine(line);
    }
}

void scriptShowDialog(int32_t left, int32_t right, int32_t speaker, const char* text) {
    // Must come before boxFor, which measures the text.
    if (!text)
        text = "";
    if (CdialogBox* box = boxFor(text)) {
        dialogLine line;
        line.left = left;
        line.right = right;
        line.speaker = speaker;
        line.text = text;
        box->addLine(line);
    }
}

void scriptCreateNPC(int32_t id) { record(cmdCreateNPC, "", id); }
void scriptShowStageTitle(int32_t n) { record(cmdShowStageTitle, "", n); }
// Affects only later calls: after setTick(60), commands are recorded at tick 60 until the next
// setTick. Any value is accepted, and no timeline is needed.
void scriptSetTick(int32_t tick) { g_currentTick = tick; }
void scriptPassStage() { record(cmdPassStage, ""); }
void scriptPlayEffectSound(int32_t slot) { record(cmdPlayEffectSound, "", slot); }
void scriptPlayBGM(const char* file) { record(cmdPlayBGM, file); }
void scriptLoadOtherES(int32_t slot, const char* file) { record(cmdLoadOtherES, file, slot); }

// Each template number matches its row's position, counted from 0. A new function needs its own
// number and a higher scriptApiCount: a surplus row does not compile, while a missing one leaves a
// null name and function at the end.
void makeScriptApi(scriptApiEntry (&out)[scriptApiCount]) {
    const scriptApiEntry api[scriptApiCount] = {
        {"createDraw", makeScriptFunction<0>(&scriptCreateDraw)},
        {"createBp", makeScriptFunction<1>(&scriptCreateBp)},
        {"createMove", makeScriptFunction<2>(&scriptCreateMove)},
        {"createEnemy", makeScriptFunction<3>(&scriptCreateEnemy)},
        {"enemyFire", makeScriptFunction<4>(&scriptEnemyFire)},
        {"changeEnemyMove", makeScriptFunction<5>(&scriptChangeEnemyMove)},
        {"setEnemySimpleMove", makeScriptFunction<6>(&scriptSetEnemySimpleMove)},
        {"setEnemyDieEvent", makeScriptFunction<7>(&scriptSetEnemyDieEvent)},
        {"setEnemyScore", makeScriptFunction<8>(&scriptSetEnemyScore)},
        {"setEnemyAssHp", makeScriptFunction<9>(&scriptSetEnemyAssHp)},
        {"loadBG", makeScriptFunction<10>(&scriptLoadBG)},
        {"changeBGSpeed", makeScriptFunction<11>(&scriptChangeBGSpeed)},
        {"beginDialog", makeScriptFunction<12>(&scriptBeginDialog)},
        {"endDialog", makeScriptFunction<13>(&scriptEndDialog)},
        {"showDialog", makeScriptFunction<14>(&scriptShowDialog)},
        {"createNPC", makeScriptFunction<15>(&scriptCreateNPC)},
        {"showStageTitle", makeScriptFunction<16>(&scriptShowStageTitle)},
        {"setTick", makeScriptFunction<17>(&scriptSetTick)},
        {"passStage", makeScriptFunction<18>(&scriptPassStage)},
        {"playEffectSound", makeScriptFunction<19>(&scriptPlayEffectSound)},
        {"playBGM", makeScriptFunction<20>(&scriptPlayBGM)},
        {"loadOtherES", makeScriptFunction<21>(&scriptLoadOtherES)},
    };
    // Copied entry by entry because C++ arrays cannot be assigned whole.
    for (int i = 0; i < scriptApiCount; ++i)
        out[i] = api[i];
}
