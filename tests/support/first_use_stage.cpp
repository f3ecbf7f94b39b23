// The first use of the world and the game's shared resources, checked and
// put back in every test program that links the stage.
#include "game/script/CscriptTimeline.h"
#include "game/world/CgameWorld.h"
#include "game/world/objects/objectPools.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "tests/support/first_use.h"

namespace tbxtest {

namespace {

// Taking the array by reference keeps its length in the type, so sound arrays of different sizes
// share this one test.
template <size_t N>
bool anyOf(Isound* const (&sounds)[N]) {
    for (const Isound* s : sounds)
        if (s)
            return true;
    return false;
}

// Sounds hide the driver: the driver pointer is reported only when every sound slot is empty, so a
// bank with both yields just " sounds".
std::string soundBankLeft() {
    const CsoundBank* b = CsoundBank::instance();
    const bool pools = anyOf(b->enemyExplode) || anyOf(b->shot) || anyOf(b->bomb) || anyOf(b->getGold) ||
                       anyOf(b->getPower) || anyOf(b->getBomb) || anyOf(b->stop) || anyOf(b->extra) ||
                       anyOf(b->music);
    const bool singles = b->bossExplode || b->getLife || b->die || b->menuAppear || b->menuChange ||
                         b->menuEnter || b->menuCancel;
    if (pools || singles)
        return " sounds";
    return b->snd ? " a sound driver" : "";
}

// One texture is enough to report, and the search ends there.
std::string uiTexturesLeft() {
    for (gxTexture t : CuiTextures::instance()->textures)
        if (t)
            return " textures";
    return "";
}

// Whether nothing of a stage is counted or logged once in the reports.
bool reportsAsNew(const CgameWorld::stageReports& r) {
    // Collects every sign of use into one flag, which the return turns round: a single pattern
    // file read already makes the reports not new.
    bool any = r.patternFilesRead != 0;
    for (const auto& l : {r.backgrounds, r.music, r.sounds})
        any = any || l.count != 0 || l.full;
    for (const auto& t : r.tables)
        any = any || t.repeated || t.full;
    for (bool tried : r.npcTried)
        any = any || tried;
    any = any || r.missingPatternsCut || r.enemiesFull || r.dieEventsFull || r.effectsFull || r.itemPoolEmpty ||
          r.repeatFiresFull || r.npcRepeated;
    return !any;
}

// Each group of members adds its own phrase, so a failing test shows which part of the world it
// left behind. An empty string means that none of them holds anything.
std::string worldLeft() {
    const CgameWorld& w = CgameWorld::instance();
    std::string s;
    if (w.playFieldSprite || w.hud || w.dialogBox)
        s += " a game's sprites or screens;";
    if (w.ship || w.stageTitle || w.bossParticles || w.background)
        s += " a stage's ship, banner, particles or background;";
    if (!w.shots.empty() || !w.enemyBullets.empty() || !w.effects.empty() || !w.enemies.empty() || !w.items.empty())
        s += " objects in its lists;";
    if (!w.drawDefs.empty() || !w.bulletPatterns.empty() || !w.missingPatternIds.empty() || !w.movePrototypes.empty() ||
        !w.timeline.ticks.empty())
        s += " a stage's definitions or timeline;";
    if (!reportsAsNew(w.reports))
        s += " a stage's counts of what it loaded and its once-a-stage log lines;";
    if (!w.commands.empty())
        s += " queued commands;";
    if (!w.moveFactories.empty() || !w.itemFactories.empty())
        s += " registered factories;";
    // The tick at rest is -1, not 0, so a tick of 0 counts as left over.
    if (g_currentTick != -1 || g_currentTimeline)
        s += " the script's recording tick or timeline;";
    // The pools are globals outside the world and are asked separately. The text does not say
    // which pool it was: 3 live bullets and 1 live item give " 3 live pooled objects; 1 live
    // pooled objects;".
    for (const CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        if (p->liveCount() != 0)
            s += " " + std::to_string(p->liveCount()) + " live pooled objects;";
    return s;
}

// The world is reset before the pools, so that its lists are dealt with before the storage their
// objects may come from is put back.
void resetWorld() {
    CgameWorld::instance().reset();
    for (CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        p->reset();
}

// Orders 20 to 40 place these after the application at 10, whose state may still use the world,
// and before the engine's entries from 50 on, so textures and sounds go while their drivers exist.
const AddSingleton kWorld({"the world", 20, worldLeft, resetWorld});
const AddSingleton kSoundBank({"the sound bank", 30, soundBankLeft, [] { CsoundBank::instance()->reset(); }});
const AddSingleton kUiTextures({"the UI textures", 40, uiTexturesLeft, [] { CuiTextures::instance()->reset(); }});

} // namespace

} // namespace tbxtest
