#pragma once
// The game world: the play field of the gaming state. A singleton that owns
// the player ship, the five object lists (player shots, free enemy bullets,
// effects, enemies, items), the three definition lists the stage script
// fills (draws, BulletML patterns, moves), the Lua state and the script
// timeline, the deferred command queue, score, combo, lives and continues,
// the presentation objects of a stage (background, dialogue box, stage-title
// banner) and the heads-up display. One update call simulates one frame; one
// render call composes the whole screen of the gaming state.
//
// The world's operations are spread over files by concern:
//   CgameWorld.cpp             construction, init, a game's start and end, stage
//                              load, clear, release
//   CgameWorld_frame.cpp       the frame's update and render, shake, boss bar
//   CgameWorld_commands.cpp    the command queue, lives, respawn, continues
//   CgameWorld_passes.cpp      list passes, collisions, culling, score, combo
//   CgameWorld_definitions.cpp definition lists, lookups, bullets made on a
//                              pattern, the add operations
//   CgameWorld_enemies.cpp     enemy creation, the enemy operations, fire
//   CgameWorld_stageClear.cpp  stage-clear sequence, skip key, checkpoints
//   CgameWorld_script.cpp      the script functions and the stage script run
#include "engine/Igx.h"
#include "game/script/CluaState.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/enemies/enemyGrid.h"
#include "game/world/moves/moveFactories.h"
#include "game/world/objects/CobjectList.h"
#include "game/world/ui/IstgUI.h"
#include "game/world/worldTypes.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

struct cdBox;
class Cbackground;
class CbulletObject;
class Cdraw;
class CdialogBox;
class CeffectObject;
class CenemyObject;
class CitemObject;
class CparticleSystem;
class Csprite;
class CstageTitle;
class CvanshipObject;
class IitemImpl;
class ImoveBehavior;
class bulletPattern;

// Makes the kind object of an item.
using itemFactory = IitemImpl* (*)();

class CgameWorld {
public:
    static CgameWorld& instance();
    ~CgameWorld();

    // ---- lifecycle (CgameWorld.cpp)
    // Each time the gaming state is entered: the render target, the script
    // functions, the factories, the game's counters, the heads-up display
    // (made by the display factory the gaming state hands in; none without
    // one), the dialogue box and the world's sprites.
    void init(displayFactory display = nullptr);
    // Starts stage n: its script is run, then the stage's counters, the ship
    // (new for a new game, else reset), the stage picture, the banner and
    // the boss particles.
    void loadStage(int32_t stage, bool newGame);
    // Ends a stage: every object, definition and command recorded by its
    // script is deleted (the ship only when deleteShip).
    void clear(bool deleteShip);
    // Frees what init built; after clear (true), when the gaming state is left.
    void releaseStage();
    // A game from its start, as entering the gaming state begins it: init
    // with the display factory, stage 1 loaded as a new game, its checkpoint
    // saved.
    void startGame(displayFactory display);
    // The game's end, as leaving the gaming state ends it: clear (true),
    // then releaseStage.
    void endGame();
    // Test seam: the world as at its first use (a game still running is
    // cleared and released first; the Lua state is opened anew).
    void reset();
    // A new ship of the type (0 to 2), none for any other; shipType = type.
    CvanshipObject* createShip(int32_t type);
    void clearBoss() { boss = nullptr; }
    void bossExplosion(int32_t x, int32_t y);

    // ---- frame (CgameWorld_frame.cpp)
    bool update(); // always false
    void render();
    void updateShake();
    // Registered with the graphics driver: takes the play field's texture
    // again after a device reset.
    static void onDeviceReset();

    // ---- commands (CgameWorld_commands.cpp)
    void postCommand(int32_t code, uintptr_t arg);
    void postDelete(CgameObject* object) { postCommand(deleteObject, reinterpret_cast<uintptr_t>(object)); }
    void processCommands();
    // Deletes an object unless it is a pooled object that is not live (a
    // second delete), which is refused with a log line.
    static void deleteObjectChecked(CgameObject* object);
    // Runs the deleteObject commands still queued and drops the rest (play
    // has ended: nothing killed in the last frames is left undeleted).
    void runPendingDeletes();

    // ---- list passes (CgameWorld_passes.cpp)
    void updateEnemyBullets();
    void updateEnemies();
    void updateShots();
    void updateEffects();
    void updateItems();
    void updateCombo();
    void damageAllEnemies(int32_t damage);
    void bulletsToItems();
    // Out of the list at once, deleted by the next command pass; nothing
    // happens (and nothing is posted) for an object not in the list.
    void removeShot(CbulletObject* shot);
    void removeEnemyBullet(CbulletObject* bullet);
    void removeItem(CitemObject* item);
    void removeEnemy(CenemyObject* enemy);
    // Inside the play field widened by 64 pixels on every side (strict).
    bool insideCullBounds(const CgameObject* object) const { return cullBounds().inside(object); }
    // Those bounds as a pass tests them, worked out once for the pass.
    struct cullBox {
        double left, top, right, bottom;
        bool inside(const CgameObject* o) const { return left < o->x && o->x < right && top < o->y && o->y < bottom; }
    };
    cullBox cullBounds() const;
    // Whether a's shape at a's position meets b's shape at b's position; an
    // object without a shape meets nothing.
    static bool meets(CgameObject* a, CgameObject* b);
    // The reach of the ship's shape where the ship stands, worked out once
    // for a pass (the ship does not move during the passes); empty without
    // a ship. A bullet is tested against the ship by the boxes first
    // (CbulletObject::mayReach), and with meets only when they overlap.
    cdBox shipReach() const;
    // score += points, held within the range of the score.
    void addScore(int64_t points);

    // ---- stage clear and checkpoints (CgameWorld_stageClear.cpp)
    bool updateStageClear();
    // The skip-stage key and the clear countdown (the frame's last step).
    void updateClearCountdown();
    void saveCheckpoint();
    void restoreCheckpoint();

    // ---- definitions, lookups and the add operations (CgameWorld_definitions.cpp)
    void createDraw(int32_t id, const char* file);
    void createBp(int32_t id, const char* file);
    void createMove(int32_t id, const char* file);
    // A new draw instance of the first definition with the id (the caller
    // owns it), or none.
    Cdraw* createDrawInstance(int32_t id);
    // The first definition with the id (the world keeps it), or none.
    const Cdraw* findDrawDefinition(int32_t id) const;
    // The first pattern loaded under the id (the world keeps it), or none.
    bulletPattern* findBulletML(int32_t id) const;
    // The same for a bullet about to be made: none when no pattern has the
    // id, logged once a stage for each such id (the bullet is not made).
    bulletPattern* findBulletMLOrReport(int32_t id);
    // A bullet on the pattern loaded under patternId, drawn with the draw
    // definition under drawId (none: not drawn), its runner playing in this
    // world; not yet in any list. None when no pattern has the id (logged
    // once a stage for the id), when its runner cannot be built, or when the
    // bullet pool is empty. Direction in radians.
    CbulletObject* makeBullet(int32_t patternId, double x, double y, double direction, double speed, int32_t drawId,
                              bool player, int32_t seq, int32_t damage, float rank);
    ImoveBehavior* createMoveInstance(int32_t id);
    IitemImpl* createItemImpl(int32_t kind);
    void addShot(CbulletObject* shot);
    void addEnemyBullet(CbulletObject* bullet);
    // An effect past maxEffects is deleted (logged once a stage).
    void addEffect(CeffectObject* effect);
    // Whether addEffect would take one more: asked before making one where
    // many may come at once (an enemy's die events).
    bool effectRoom();
    void addItem(CitemObject* item);

    // ---- enemies and their fire (CgameWorld_enemies.cpp)
    // The first enemy in list order with the id, or none (by the index).
    CenemyObject* findEnemy(int32_t id) const;
    // Takes an enemy out of the index by id (it has left the enemy list).
    void unindexEnemy(CenemyObject* enemy);
    void createEnemy(int32_t id, int32_t drawId, int32_t seq, int32_t moveId, int32_t x, int32_t y, int32_t hp);
    void enemyFire(int32_t enemyId, int32_t patternId, float rank, int32_t drawId, int32_t dx, int32_t dy,
                   int32_t count, int32_t interval);
    void changeEnemyMove(int32_t enemyId, int32_t moveId);
    void setEnemySimpleMove(int32_t enemyId, float vx, float vy, float ax, float ay);
    void setEnemyDieEvent(int32_t enemyId, int32_t type, int32_t p1, int32_t p2);
    void setEnemyScore(int32_t enemyId, int32_t score);
    void setEnemyAssHp(int32_t enemyId);
    void updateRepeatFire();
    void loadBG(const char* file);
    void changeBGSpeed(float speed);
    void showStageTitle(int32_t n);
    // The script's music, extra sounds and NPC portraits, within the stage's
    // bounds: the sound bank's playMusic and loadSlot, the dialogue box's
    // loadNpc.
    void playBGM(const char* file);
    void loadOtherES(int32_t slot, const char* file);
    void createNPC(int32_t id);

    // ---- the stage script (CgameWorld_script.cpp)
    void registerScriptApi();
    // Runs "LuaScript/stage%d.lua" with the world's timeline recording.
    void runStageScript(int32_t stage);
    // Sets "g_actor", calls "portal" and replays tick -1.
    bool runPortal();

    // ---- fields
    // The lives of a new game, and of a continued one.
    static constexpr int32_t livesPerGame = 4;
    // A game's counters and the frame's situation, as a new world has them;
    // reset() puts every one back at once.
    struct playState {
        int32_t frame = 0;
        int32_t shipType = 0; // the chosen ship's (0 to 2)
        bool stopped = false;
        bool fadeOverlayShown = false;
        int32_t stage = 0;
        int32_t lives = 0;
        int32_t respawnCountdown = 0;
        int32_t tick = 0;
        int32_t shakeX = 0;
        int32_t shakeCount = 0;
        bool held = false;
        int32_t continues = 0;
        int32_t score = 0;
        int32_t combo = 0;
        int32_t comboTimer = 0;
        bool clearing = false;
        bool clearFadeIn = true;
        int32_t clearCountdown = 0;
        int32_t betweenCountdown = 0;
        checkpoint savedCheckpoint;
    };
    playState play;
    Igx* gx = nullptr;
    gxRenderTarget* playFieldTarget = nullptr;
    gxTexture playFieldTexture = 0;
    Csprite* playFieldSprite = nullptr;
    float playRect[4] = {0.0f, 0.0f, 448.0f, 600.0f}; // left, top, right, bottom
    CvanshipObject* ship = nullptr;
    std::vector<repeatFire> repeatFires;
    CobjectList<CbulletObject> shots;
    CobjectList<CbulletObject> enemyBullets;
    CobjectList<CeffectObject> effects;
    CobjectList<CenemyObject> enemies;
    CobjectList<CitemObject> items;
    std::vector<Cdraw*> drawDefs;
    std::vector<bulletPattern*> bulletPatterns;
    // Asked for, not loaded, logged: at most maxMissingPatternsLogged ids.
    std::vector<int32_t> missingPatternIds;
    std::vector<ImoveBehavior*> movePrototypes; // an entry may be none
    CluaState lua;
    CscriptTimeline timeline;
    // The script file of the stage last loaded, where a failure without a
    // position of its own is reported.
    char scriptPath[64] = "";
    Cbackground* background = nullptr;
    CdialogBox* dialogBox = nullptr;
    std::vector<worldCommand> commands;
    std::map<int32_t, moveFactory> moveFactories;
    std::map<int32_t, itemFactory> itemFactories;
    IstgUI* hud = nullptr;
    Csprite* fadeOverlay = nullptr;
    CstageTitle* stageTitle = nullptr;
    Csprite* betweenSprite = nullptr;
    gxTexture betweenTexture = 0;
    Csprite* fieldOverlay = nullptr;
    Csprite* bossBarFill = nullptr;
    Csprite* bossBarFrame = nullptr;
    CenemyObject* boss = nullptr;
    Csprite* particleSprite = nullptr;
    CparticleSystem* bossParticles = nullptr;

    // A test seam: when set, makes the heads-up display at init in place of
    // the factory init is handed.
    displayFactory hudFactory = nullptr;

    // Lookups by id, first declaration wins (kept beside the ordered lists).
    std::unordered_map<int32_t, const Cdraw*> drawIndex;
    std::unordered_map<int32_t, bulletPattern*> patternIndex;
    std::unordered_map<int32_t, ImoveBehavior*> moveIndex;
    // The enemies in the list by id, each id's in list order.
    std::unordered_map<int32_t, std::vector<CenemyObject*>> enemyIndex;
    // The shot pass's enemies by cell, built again at every pass.
    enemyGrid shotGrid;
    // The callbacks the bullets' patterns made in the frame (the runners keep
    // the count; a frame's bound, CMyBulletCommand::frameCallBudget, defers
    // the turns past it), and whether a deferral was logged this stage.
    struct patternWorkCount {
        int32_t frame = -1;
        int64_t calls = 0;
        bool logged = false;
    };
    patternWorkCount patternWork;

    // What a stage's script may have the world build, far above what a
    // stage needs (our two declare at most 51 draws, 17 patterns and 17
    // moves, and hold at most 14 enemies at once), so that a loop written by
    // mistake stops at a bound instead of stalling the game. What a bound
    // refuses is not made, and logged once a stage.
    //   The files each definition table reads in a stage (a refused pattern
    //   file counts; a move's none entry does too).
    static constexpr size_t maxDrawDefs = 1024;
    static constexpr size_t maxBulletPatterns = 1024;
    static constexpr size_t maxMovePrototypes = 1024;
    //   The enemies alive in the enemies list: as many as software OpenGL
    //   draws with the frame still under 16 ms (bench_script_floods).
    static constexpr size_t maxEnemies = 256;
    //   The die events an enemy holds.
    static constexpr size_t maxDieEvents = 64;
    //   The effects alive in the effects list (effects have no pool).
    static constexpr size_t maxEffects = 1024;
    //   The repeat-fire records alive.
    static constexpr size_t maxRepeatFires = 1024;
    //   The backgrounds, music pieces and extra sounds a stage loads (a
    //   tick's loadBG followed by another in the same tick is not run at
    //   all: no frame would show it). An NPC portrait is loaded once a stage.
    static constexpr int32_t maxBackgroundLoads = 16;
    static constexpr int32_t maxMusicChanges = 32;
    static constexpr int32_t maxSoundLoads = 64;
    //   The ids asked for without a pattern that get a line of their own.
    static constexpr size_t maxMissingPatternsLogged = 32;

    // The definition tables, as the once-a-stage reports name them.
    enum definitionTable { drawTable, patternTable, moveTable, definitionTables };
    // What a stage has logged once, and the pattern files it has read; the
    // stage's clear puts it back.
    struct stageReports {
        struct declarations {
            bool repeated = false; // an id declared again
            bool full = false;     // a declaration past the bound
        };
        declarations tables[definitionTables];
        size_t patternFilesRead = 0;
        bool missingPatternsCut = false; // ids past maxMissingPatternsLogged
        bool enemiesFull = false;
        bool dieEventsFull = false;
        bool effectsFull = false;
        bool itemPoolEmpty = false; // a drop the item pool could not give
        bool repeatFiresFull = false;
        // What a stage loads at most its bound of: how many it has loaded,
        // and whether a load past them was logged.
        struct loads {
            int32_t count = 0;
            bool full = false;
        };
        loads backgrounds, music, sounds;
        bool npcTried[CdialogBox::npcSlots] = {};
        bool npcRepeated = false;
    };
    stageReports reports;
    // Logs the line unless logged says a stage has logged it already, and
    // sets logged.
    static void logOnce(bool& logged, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // A screen shake's length in frames, and its offsets, one a frame.
    static constexpr int32_t shakeFrames = 54;
    static const int32_t shakeTable[shakeFrames];

private:
    CgameWorld();
    CgameWorld(const CgameWorld&) = delete;
    CgameWorld& operator=(const CgameWorld&) = delete;
    void deleteDefinitions();
    // Whether a declaration of the id in the table is read: not when a
    // lookup finds the id already, nor when the table has read its bound of
    // files this stage (read: those it has read). A refusal is logged once a
    // stage for each table and reason.
    bool mayDeclare(definitionTable table, bool declaredAlready, size_t read, size_t bound, int32_t id,
                    const char* file);
    // Counts one more load of a kind (what: "backgrounds") that a stage
    // loads at most bound of; false past them, logged once a stage.
    bool mayLoad(stageReports::loads& kind, int32_t bound, const char* what, const char* file);
};
