#include "tests/world/play_fixture.h"

#include "tests/support/scratch.h"

namespace tbxtest {

const char* const kWaitPattern = "<?xml version=\"1.0\" ?>\n"
                                 "<bulletml type=\"vertical\">\n"
                                 "<action label=\"top\"><wait>1000000</wait></action>\n"
                                 "</bulletml>\n";

RecordingHud* RecordingHud::last = nullptr;

namespace {
IstgUI* makeRecordingHud() { return new RecordingHud(); }
} // namespace

RecordingHud::~RecordingHud() {
    // A newer display may already have taken over the pointer, so it is cleared only when it still
    // names this one.
    if (last == this)
        last = nullptr;
}

int32_t RecordingHud::onEvent(int32_t event, uintptr_t a, int32_t, int32_t) {
    events.emplace_back(event, static_cast<intptr_t>(a));
    return 1;
}

RecordingShip::RecordingShip() { flight.invincible = 0; }

void RecordingShip::hit(CgameWorld& w) {
    ++hits;
    // The call is counted even while invincible, so a test can tell a harmless hit from none.
    if (flight.invincible > 0)
        return;
    w.addScore(1);
    --lives;
    w.postCommand(lives == 0 ? gameOver : shipDestroyed, 0);
}

void PlayTest::SetUp() {
    WorldTest::SetUp();
    world->hudFactory = &makeRecordingHud;
    picture("square.png", 256, 128);
    squareDraw("enemy.ini", 32);
    squareDraw("big.ini", 96);
    squareDraw("bullet.ini", 4);
    squareDraw("item.ini", 8);
    writeFile("wait.xml", kWaitPattern);
    enterGaming();
    // The world makes the display through the factory, so the pointer left by the constructor is
    // how the test reaches it.
    hud = RecordingHud::last;
    world->createDraw(enemyDraw, "enemy.ini");
    world->createDraw(bigEnemyDraw, "big.ini");
    world->createDraw(bulletDraw, "bullet.ini");
    world->createDraw(shotDraw, "bullet.ini");
    world->createDraw(21, "bullet.ini"); // the spark
    world->createDraw(20, "bullet.ini"); // the ship destroyed
    for (int32_t kind = 0; kind < 7; ++kind)
        world->createDraw(80 + kind, "item.ini");
    world->createBp(waitPattern, "wait.xml");
    placeShip(224.0, 560.0);
}

RecordingShip* PlayTest::placeShip(double x, double y) {
    delete world->ship;
    RecordingShip* s = new RecordingShip();
    s->x = x;
    s->y = y;
    world->ship = s;
    return s;
}

CenemyObject* PlayTest::enemy(int32_t id, int32_t x, int32_t y, int32_t hp, int32_t draw) {
    const size_t before = world->enemies.slots();
    world->createEnemy(id, draw, 0, -1, x, y, hp);
    // A longer list means the enemy was made and sits in the last slot; an unchanged length gives
    // null.
    return world->enemies.slots() > before ? world->enemies.at(world->enemies.slots() - 1) : nullptr;
}

CbulletObject* PlayTest::attach(CenemyObject* e, int32_t dx, int32_t dy) {
    const size_t before = e->bullets.slots();
    world->enemyFire(e->id, waitPattern, 1.0f, bulletDraw, dx, dy, 1, 0);
    return e->bullets.slots() > before ? e->bullets.at(e->bullets.slots() - 1) : nullptr;
}

CshotObject* PlayTest::straight(double x, double y, int32_t draw, double direction, double speed, int32_t damage) {
    return new CshotObject(x, y, direction, speed, CgameWorld::instance().findDrawDefinition(draw), 0, damage);
}

} // namespace tbxtest
