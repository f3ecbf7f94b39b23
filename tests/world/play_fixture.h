#pragma once
// The world in play on the test harness, with small fixtures of its own:
// square draws for enemies (32 by 32), bullets and shots (4 by 4), items
// (draws 80 to 86, 8 by 8), the spark and the ship's destroyed effect; a
// BulletML pattern that only waits (so an attached bullet stays where it is
// carried, with or without a runner); a heads-up display that records its
// events and has a continue menu; and a ship that stays where it is put and
// records what the world does to it.
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgMenu.h"
#include "game/world/ui/IstgUI.h"
#include "tests/world/world_fixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tbxtest {

// Draw ids of the fixtures.
enum : int32_t {
    enemyDraw = 50,
    bulletDraw = 51,
    shotDraw = 52,
    bigEnemyDraw = 53, // 96 by 96
    waitPattern = 1,
};

// A ship that stands still (its update does nothing) and records the
// world's calls. Its hit is the ship's own rule: nothing while invincible,
// else a point, a life less and the loss posted (game over at 0 lives).
class RecordingShip : public CvanshipObject {
public:
    RecordingShip();
    void update() override {}
    void draw() override {}
    void hit(CgameWorld& world) override;
    void stop() override { ++stops; }
    void addPower(CgameWorld&, int32_t amount) override { powers.push_back(amount); }
    void addLife(CgameWorld&) override { ++lifeUps; }
    void addBomb(CgameWorld&) override { ++bombUps; }
    void bomb(CgameWorld&) override {}

    int hits = 0;
    int stops = 0;
    int lifeUps = 0;
    int bombUps = 0;
    std::vector<int32_t> powers;
};

// A continue menu that only records being opened.
class RecordingMenu : public IstgMenu {
public:
    void open() override { ++opened; }
    void onOpening(float) override {}
    void onClosing(float) override {}
    void onOpened() override {}
    void onClosed() override {}
    void onSelectionChanged() override {}
    int opened = 0;
};

// A display that never holds the play and records its events.
class RecordingHud : public IstgUI {
public:
    static RecordingHud* last;
    RecordingHud() { last = this; }
    ~RecordingHud() override;
    bool draw() override { return true; }
    bool update() override { return !hold; }
    int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) override;
    IstgMenu* getMenu(int32_t which) override { return which == 0 ? nullptr : &continueMenu; }

    bool hold = false;
    std::vector<std::pair<int32_t, intptr_t>> events; // event, a
    RecordingMenu continueMenu;
};

class PlayTest : public WorldTest {
protected:
    void SetUp() override;

    RecordingShip* recordingShip() const { return static_cast<RecordingShip*>(world->ship); }
    // Puts a new recording ship at (x, y), vulnerable.
    RecordingShip* placeShip(double x, double y);
    // An enemy made by the world's createEnemy.
    CenemyObject* enemy(int32_t id, int32_t x, int32_t y, int32_t hp = 30, int32_t draw = enemyDraw);
    // A bullet attached to the enemy by the world's enemy fire, dx, dy from it.
    CbulletObject* attach(CenemyObject* e, int32_t dx, int32_t dy);
    // A straight bullet or shot (no runner), standing still unless given a speed.
    static CshotObject* straight(double x, double y, int32_t draw, double direction = 0.0, double speed = 0.0,
                                 int32_t damage = 1);

    // A square draw file of side pixels with a collision rectangle of its size.
    static void squareDraw(const std::string& file, int side) { spriteDraw(file, "square.png", side, side); }

    RecordingHud* hud = nullptr;
};

// The text of a BulletML pattern whose one action waits for ever.
extern const char* const kWaitPattern;

} // namespace tbxtest
