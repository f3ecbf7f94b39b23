// The seven kinds of item: three of points, two of weapon power, a bomb and
// a life. Each shows draw definition 80 + its kind; collecting it applies
// its effect first and plays its sound second.
#include "game/world/items/IitemImpl.h"

#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/ship/CvanshipObject.h"

namespace {

constexpr int32_t kFirstItemDraw = 80;

class CitemKind : public IitemImpl {
protected:
    // The draw is made with the kind object, but the item's destructor deletes it before deleting
    // this object; a destructor here must not free it again.
    explicit CitemKind(int32_t kind) { draw = CgameWorld::instance().createDrawInstance(kFirstItemDraw + kind); }
};

// Points: the score only, never the combo.
template <int32_t kind, int32_t points>
class CitemGold : public CitemKind {
public:
    CitemGold() : CitemKind(kind) {}
    void apply(CgameWorld& world) override {
        world.addScore(points);
        CsoundBank::instance()->playGetGold();
    }
};

// Without a ship the power is dropped, yet the sound still plays.
template <int32_t kind, int32_t amount>
class CitemPower : public CitemKind {
public:
    CitemPower() : CitemKind(kind) {}
    void apply(CgameWorld& world) override {
        if (CvanshipObject* s = world.ship)
            s->addPower(world, amount);
        CsoundBank::instance()->playGetPower();
    }
};

} // namespace

// The enumerator picks the draw and the second number the effect: item2000G is 2, so draw 82 and
// 2000 points.
class Citem500G final : public CitemGold<item500G, 500> {};
class Citem1000G final : public CitemGold<item1000G, 1000> {};
class Citem2000G final : public CitemGold<item2000G, 2000> {};
class CitemSmallP final : public CitemPower<itemSmallP, 10> {};
class CitemBigP final : public CitemPower<itemBigP, 100> {};

class CitemBomb final : public CitemKind {
public:
    CitemBomb() : CitemKind(itemBomb) {}
    // The ship is tested on its own, so the sound plays with or without one.
    void apply(CgameWorld& world) override {
        if (CvanshipObject* s = world.ship)
            s->addBomb(world);
        CsoundBank::instance()->playGetBomb();
    }
};

class CitemLife final : public CitemKind {
public:
    CitemLife() : CitemKind(itemLife) {}
    // Like the bomb, the life goes through the ship, which gets the world passed along.
    void apply(CgameWorld& world) override {
        if (CvanshipObject* s = world.ship)
            s->addLife(world);
        CsoundBank::instance()->playGetLife();
    }
};

// Each call makes a new object that the caller owns; CitemObject deletes it in its destructor. The
// shared signature lets the factories be registered side by side, by kind.
IitemImpl* createItem500G() { return new Citem500G(); }
IitemImpl* createItem1000G() { return new Citem1000G(); }
IitemImpl* createItem2000G() { return new Citem2000G(); }
IitemImpl* createItemSmallP() { return new CitemSmallP(); }
IitemImpl* createItemBigP() { return new CitemBigP(); }
IitemImpl* createItemBomb() { return new CitemBomb(); }
IitemImpl* createItemLife() { return new CitemLife(); }
