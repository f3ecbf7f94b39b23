#pragma once
// The kind of an item: its look (a draw instance of draw definition 80 +
// kind) and what collecting it does. One kind object per item, owned by it.
#include <cstdint>

class Cdraw;
class CgameWorld;

enum itemKind : int32_t {
    item500G = 0,
    item1000G = 1,
    item2000G = 2,
    itemSmallP = 3,
    itemBigP = 4,
    itemBomb = 5,
    itemLife = 6,
};
constexpr int32_t itemKindCount = 7;

class IitemImpl {
public:
    IitemImpl() = default;
    IitemImpl(const IitemImpl&) = delete;
    IitemImpl& operator=(const IitemImpl&) = delete;
    virtual ~IitemImpl() = default;
    // The effect of collecting (on the world and its ship), then its sound.
    virtual void apply(CgameWorld& world) = 0;
    virtual Cdraw* getDraw() { return draw; }

    Cdraw* draw = nullptr; // freed by the owning item
};

// The factories the world registers, by kind.
IitemImpl* createItem500G();
IitemImpl* createItem1000G();
IitemImpl* createItem2000G();
IitemImpl* createItemSmallP();
IitemImpl* createItemBigP();
IitemImpl* createItemBomb();
IitemImpl* createItemLife();
