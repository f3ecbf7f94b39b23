#pragma once
// The 22 script functions as plain program functions, in their registration
// order. Nineteen record a command at the current recording tick on the
// current timeline (nothing when there is none); showDialog and endDialog
// append to the world's dialogue box at once, and setTick sets the
// recording tick. A float argument is recorded as its 32-bit pattern, and a
// string is copied into the command or the dialogue line before the call
// returns. What a command or a line keeps counts against the running
// script's memory cap (CluaState::mayKeep); past it nothing more is kept and
// the script stops at the call.
#include <lua.hpp>

#include <cstdint>

void scriptCreateDraw(int32_t id, const char* file);
void scriptCreateBp(int32_t id, const char* file);
void scriptCreateMove(int32_t id, const char* file);
void scriptCreateEnemy(int32_t id, int32_t drawId, int32_t seq, int32_t moveId, int32_t x, int32_t y, int32_t hp);
void scriptEnemyFire(int32_t enemyId, int32_t patternId, float rank, int32_t drawId, int32_t dx, int32_t dy,
                     int32_t count, int32_t interval);
void scriptChangeEnemyMove(int32_t enemyId, int32_t moveId);
void scriptSetEnemySimpleMove(int32_t enemyId, float vx, float vy, float ax, float ay);
void scriptSetEnemyDieEvent(int32_t enemyId, int32_t type, int32_t p1, int32_t p2);
void scriptSetEnemyScore(int32_t enemyId, int32_t score);
void scriptSetEnemyAssHp(int32_t enemyId);
void scriptLoadBG(const char* file);
void scriptChangeBGSpeed(float speed);
void scriptBeginDialog();
void scriptEndDialog();
void scriptShowDialog(int32_t left, int32_t right, int32_t speaker, const char* text);
void scriptCreateNPC(int32_t id);
void scriptShowStageTitle(int32_t n);
void scriptSetTick(int32_t tick);
void scriptPassStage();
void scriptPlayEffectSound(int32_t slot);
void scriptPlayBGM(const char* file);
void scriptLoadOtherES(int32_t slot, const char* file);

// One registered script function: its global name and its Lua C function.
struct scriptApiEntry {
    const char* name;
    lua_CFunction function;
};
constexpr int scriptApiCount = 22;
// The 22 functions in registration order, each bound afresh to its holder
// (the table the world registers at every entry into the gaming state).
void makeScriptApi(scriptApiEntry (&out)[scriptApiCount]);
