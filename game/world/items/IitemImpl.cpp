// For now every kind of item only shows its draw; what collecting it does
// comes with the items' own work.
#include "game/world/items/IitemImpl.h"

#include "game/world/CgameWorld.h"

namespace {
class CitemPlaceholder : public IitemImpl {
public:
    explicit CitemPlaceholder(int32_t kind) { draw = CgameWorld::instance().createDrawInstance(80 + kind); }
    void apply() override {}
};
} // namespace

IitemImpl* createItem500G() { return new CitemPlaceholder(item500G); }
IitemImpl* createItem1000G() { return new CitemPlaceholder(item1000G); }
IitemImpl* createItem2000G() { return new CitemPlaceholder(item2000G); }
IitemImpl* createItemSmallP() { return new CitemPlaceholder(itemSmallP); }
IitemImpl* createItemBigP() { return new CitemPlaceholder(itemBigP); }
IitemImpl* createItemBomb() { return new CitemPlaceholder(itemBomb); }
IitemImpl* createItemLife() { return new CitemPlaceholder(itemLife); }
