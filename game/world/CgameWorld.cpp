// The world's lifecycle: construction, a game's init, a stage's load and
// clear, the release when the gaming state is left, and the test reset.
#include "game/world/CgameWorld.h"

#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "engine/CtextureCache.h"
#include "game/app/CgameApp.h"
#include "game/world/presentation/Cbackground.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/presentation/CstageTitle.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/patterns/bulletPattern.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/items/IitemImpl.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/moves/moveFactories.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/deleteAndClear.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgUI.h"
#include "game/world/ui/uiSprite.h"

namespace {

// Room for every object the pools can give, so steady play never grows a list.
constexpr size_t kListRoom = 4096;

} // namespace

CgameWorld& CgameWorld::instance() {
    static CgameWorld world;
    return world;
}

CgameWorld::CgameWorld() : timeline(this) {
    shots.reserve(kListRoom);
    enemyBullets.reserve(kListRoom);
    items.reserve(kListRoom);
    effects.reserve(kListRoom);
    // The enemies a pass leaves behind as holes stand beside the live ones
    // until the next pass closes them.
    enemies.reserve(2 * maxEnemies);
    commands.reserve(kListRoom);
}

CgameWorld::~CgameWorld() {
    // The gaming state's leave has deleted the objects; only storage is left.
    itemFactories.clear();
    moveFactories.clear();
    std::vector<worldCommand>().swap(commands);
    timeline.clear();
    shots.shrink();
    enemyBullets.shrink();
    effects.shrink();
    enemies.shrink();
    items.shrink();
}

void CgameWorld::init(displayFactory display) {
    gx = CgameApp::instance()->gx;
    if (gx) {
        playFieldTarget = gx->createRenderTarget(448, 600);
        playFieldTexture = gx->renderTargetTexture(playFieldTarget);
    }
    playFieldSprite = new Csprite(playFieldTexture, 0, 0, 448, 600);
    playFieldSprite->setAlpha(0, -1);
    if (gx)
        gx->setRestoreFunc(&CgameWorld::onDeviceReset);

    registerScriptApi();

    moveFactories.emplace(1, &createFixedMove);
    moveFactories.emplace(2, &createCurveMove);
    moveFactories.emplace(3, &createWaitMove);
    itemFactories.emplace(itemSmallP, &createItemSmallP);
    itemFactories.emplace(itemBigP, &createItemBigP);
    itemFactories.emplace(item500G, &createItem500G);
    itemFactories.emplace(item1000G, &createItem1000G);
    itemFactories.emplace(item2000G, &createItem2000G);
    itemFactories.emplace(itemBomb, &createItemBomb);
    itemFactories.emplace(itemLife, &createItemLife);

    play.lives = livesPerGame;
    play.score = 0;
    play.combo = 0;
    play.comboTimer = 0;

    const displayFactory makeDisplay = hudFactory ? hudFactory : display;
    hud = makeDisplay ? makeDisplay() : nullptr;
    dialogBox = new CdialogBox(play.shipType);

    fadeOverlay = swatchSprite(swatchPanel, 100.0f, 75.0f, 0);
    fadeOverlay->setZ(-0.1f);
    play.clearing = false;
    play.clearFadeIn = true;
    play.clearCountdown = 0;
    play.betweenCountdown = 0;

    fieldOverlay = swatchSprite(swatchBand, 56.0f, 75.0f, 0);
    bossBarFill = uiSprite(1, 495, 420, 8);
    bossBarFrame = uiSprite(1, 503, 420, 8);
    boss = nullptr;
    play.continues = 3;

    particleSprite = new Csprite(CtextureCache::instance()->getTexture("particles.png"), 0, 96, 32, 32);
    particleSprite->hotX = 16.0f;
    particleSprite->hotY = 16.0f;
    particleSprite->hscale = 2.0f;
    particleSprite->vscale = 2.0f;
    particleSprite->quad.blend = 0; // added to what lies behind

    betweenTexture = 0;
    betweenSprite = nullptr;
}

void CgameWorld::startGame(displayFactory display) {
    init(display);
    loadStage(1, true);
    saveCheckpoint();
}

void CgameWorld::endGame() {
    clear(true);
    releaseStage();
}

void CgameWorld::loadStage(int32_t n, bool newGame) {
    runStageScript(n);

    play.stage = n;
    play.frame = 0;
    play.tick = 0;
    play.shakeCount = 0;
    play.shakeX = 0;
    play.respawnCountdown = 0;
    // A stage started again (a retry) is not cleared by a countdown that
    // ran when it was left.
    if (newGame)
        play.clearCountdown = 0;

    if (newGame || !ship) {
        // A stage that follows one whose ship was lost in its last frames
        // starts with a new ship, as a respawn would have made it.
        if (ship)
            deleteAndClear(ship);
        ship = createShip(play.shipType);
        if (newGame)
            play.score = 0;
    } else {
        ship->reset();
    }

    repeatFires.clear();

    play.combo = 0;
    play.comboTimer = 0;
    play.held = false;
    play.stopped = false;
    play.fadeOverlayShown = false;

    CuiTextures::instance()->loadStage(n);
    delete stageTitle;
    stageTitle = new CstageTitle(n, hud);
    delete bossParticles;
    bossParticles = new CparticleSystem("particle//bossExplorer.psi", particleSprite);
}

void CgameWorld::clear(bool deleteShip) {
    deleteAndClear(stageTitle);
    if (deleteShip)
        deleteAndClear(ship);
    repeatFires.clear();

    enemies.deleteAll(); // a boss's destructor forgets the boss
    shots.deleteAll();
    enemyBullets.deleteAll();
    deleteDefinitions();
    effects.deleteAll();
    items.deleteAll();
    reports = {};

    timeline.clear();
    if (dialogBox) {
        dialogBox->clearLines();
        dialogBox->releaseNpcTextures();
    }
    CuiTextures::instance()->releaseStage();
}

void CgameWorld::deleteDefinitions() {
    for (bulletPattern* p : bulletPatterns)
        delete p;
    bulletPatterns.clear();
    patternIndex.clear();
    missingPatternIds.clear();
    patternWork = {};
    for (Cdraw* d : drawDefs)
        delete d;
    drawDefs.clear();
    drawIndex.clear();
    for (ImoveBehavior* m : movePrototypes)
        delete m;
    movePrototypes.clear();
    moveIndex.clear();
}

void CgameWorld::releaseStage() {
    // Objects killed in the last frames wait in the queue for their deletion:
    // they are deleted now, and whatever their destructors left behind (the
    // items of a killed enemy's bullets) with them.
    runPendingDeletes();
    items.deleteAll();
    effects.deleteAll();

    if (betweenTexture && gx)
        gx->freeTexture(betweenTexture);
    betweenTexture = 0;
    deleteAndClear(betweenSprite);

    deleteAndClear(particleSprite);
    deleteAndClear(bossParticles);
    CtextureCache::instance()->releaseAll();

    deleteAndClear(bossBarFill);
    deleteAndClear(bossBarFrame);
    deleteAndClear(fieldOverlay);
    deleteAndClear(fadeOverlay);

    deleteAndClear(dialogBox);
    deleteAndClear(hud);

    if (background) {
        background->release();
        deleteAndClear(background);
    }

    if (gx) {
        gx->freeRenderTarget(playFieldTarget);
        gx->setRestoreFunc(Igx::restoreFn());
    }
    playFieldTarget = nullptr;
    playFieldTexture = 0;
    deleteAndClear(playFieldSprite);
    boss = nullptr;
}

void CgameWorld::reset() {
    if (playFieldSprite || hud || stageTitle || ship) {
        clear(true);
        releaseStage();
    }
    commands.clear();
    timeline.clear();
    missingPatternIds.clear();
    patternWork = {};
    reports = {};
    moveFactories.clear();
    itemFactories.clear();
    lua.reopen();
    setCurrentTimeline(nullptr);
    g_currentTick = -1;
    hudFactory = nullptr;

    gx = nullptr;
    play = {};
}

CvanshipObject* CgameWorld::createShip(int32_t type) {
    play.shipType = type;
    switch (type) {
    case 0: return new CvanshipType0();
    case 1: return new CvanshipType1();
    case 2: return new CvanshipType2();
    default: return nullptr;
    }
}

void CgameWorld::bossExplosion(int32_t x, int32_t y) {
    if (bossParticles)
        bossParticles->fireAt(static_cast<float>(x), static_cast<float>(y));
    CsoundBank::instance()->playBossExplode();
}
