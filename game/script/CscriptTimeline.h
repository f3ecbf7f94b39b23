#pragma once
// The recorded form of a stage script. While the script runs, the recording
// script functions append a command under the current recording tick; the
// world replays the commands of one tick per ticking frame, and those of
// tick -1 once during the stage load. Of a tick's loadBG commands only the
// last is run: the others would be replaced before any frame showed them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CgameWorld;

// The code of a recorded command, named after the script function that
// records it.
enum scriptCommandCode : uint32_t {
    cmdCreateDraw = 0,
    cmdCreateMove = 1,
    cmdCreateBp = 2,
    cmdCreateEnemy = 3,
    cmdEnemyFire = 4,
    cmdChangeEnemyMove = 5,
    cmdSetEnemySimpleMove = 6,
    cmdSetEnemyDieEvent = 7,
    cmdSetEnemyScore = 8,
    cmdSetEnemyAssHp = 9,
    cmdLoadBG = 11,
    cmdChangeBGSpeed = 12,
    cmdBeginDialog = 13,
    cmdCreateNPC = 14,
    cmdShowStageTitle = 15,
    cmdPassStage = 16,
    cmdPlayEffectSound = 17,
    cmdPlayBGM = 18,
    cmdLoadOtherES = 19,
};

// One recorded call: its code, its string argument (an owned copy, empty
// when it has none) and its other arguments in call order (a float stored as
// its 32-bit pattern).
struct scriptCommand {
    uint32_t code = 0;
    std::string text;
    int32_t a[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// The commands of one tick, in call order. A tick keeps every command
// recorded at it, however many.
struct scriptTick {
    int32_t tick = 0;
    std::vector<scriptCommand> cmds;
    // The tick's last loadBG, the one of them that replay runs.
    size_t lastBackground = SIZE_MAX;
};

class CscriptTimeline {
public:
    explicit CscriptTimeline(CgameWorld* world) : owner(world) {}
    ~CscriptTimeline() { clear(); }
    CscriptTimeline(const CscriptTimeline&) = delete;
    CscriptTimeline& operator=(const CscriptTimeline&) = delete;

    void addCommand(int32_t tick, uint32_t code, const char* text, int32_t a0, int32_t a1, int32_t a2, int32_t a3,
                    int32_t a4, int32_t a5, int32_t a6, int32_t a7);
    // Runs the commands of the tick in recorded order; false when none was
    // recorded at it.
    bool runTick(int32_t tick);
    void execute(const scriptCommand& command);
    void clear();

    std::vector<scriptTick> ticks; // in the order each tick was first recorded
    CgameWorld* owner = nullptr;

private:
    // The slot of a tick, found through the index, so that recording and
    // replay cost the same with ten ticks or a million (a script that
    // records at a new tick in every call of a long loop, say).
    scriptTick* find(int32_t tick);
    std::unordered_map<int32_t, size_t> slotOf; // tick -> index in ticks
};

// The timeline that recording calls append to (none at start), and the
// current recording tick (-1 at start; only the script's setTick changes it).
extern CscriptTimeline* g_currentTimeline;
extern int32_t g_currentTick;
void setCurrentTimeline(CscriptTimeline* timeline);
