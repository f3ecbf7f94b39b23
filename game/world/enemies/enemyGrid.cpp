// The enemy grid of the shot pass: building it from the enemy list, and a
// shot's first hit in list order.
#include "game/world/enemies/enemyGrid.h"

#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"

#include <climits>
#include <cmath>

namespace {

constexpr float kCell = 32.0f;
constexpr float kGridLeft = -64.0f, kGridTop = -64.0f;
constexpr int32_t kGridColumns = 18, kGridRows = 23; // 576 by 736 pixels
constexpr int32_t kGridCells = kGridColumns * kGridRows;

// Gives the cell index of a coordinate on one axis, held within 0 to count - 1: 100 from origin
// -64 is 164 / 32 = 5.125, so cell 5. The negated test also sends a NaN to cell 0.
int32_t cellOf(float v, float origin, int32_t count) {
    const float c = std::floor((v - origin) / kCell);
    if (!(c >= 0.0f))
        return 0;
    // The limit is tested while the value is still a float, since converting one beyond the range
    // of int32_t is undefined.
    return c >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(c);
}

} // namespace

enemyGrid::cellSpan enemyGrid::cellsOf(const cdBox& b) {
    return cellSpan{cellOf(b.x1, kGridLeft, kGridColumns), cellOf(b.y1, kGridTop, kGridRows),
                    cellOf(b.x2, kGridLeft, kGridColumns), cellOf(b.y2, kGridTop, kGridRows)};
}

// Both ends are included, so the default span (x1 = -1) visits no cell.
template <class F>
void enemyGrid::forCells(const cellSpan& s, F f) {
    for (int32_t y = s.y0; y <= s.y1; ++y)
        for (int32_t x = s.x0; x <= s.x1; ++x)
            f(y * kGridColumns + x);
}

void enemyGrid::build(const CobjectList<CenemyObject>& enemies) {
    count_ = enemies.slots();
    boxes_.resize(count_);
    spans_.resize(count_);
    // One entry more than there are cells, so the last cell has an end too.
    start_.assign(kGridCells + 1, 0);
    for (size_t i = 0; i < count_; ++i) {
        // The vectors keep their contents between builds: without this reset an empty slot would
        // keep its old span.
        spans_[i] = cellSpan{};
        CenemyObject* e = enemies.at(i);
        if (!e)
            continue;
        const cdBox& reach = e->getBox();
        if (reach.empty())
            continue;
        boxes_[i] = reach.at(static_cast<float>(e->x), static_cast<float>(e->y));
        spans_[i] = cellsOf(boxes_[i]);
        // Counted one place ahead, so the running sum below leaves each cell's first entry at its
        // own index: counts 2, 0, 1 give starts 0, 2, 2, 3.
        forCells(spans_[i], [this](int32_t c) { ++start_[static_cast<size_t>(c) + 1]; });
    }
    for (int32_t c = 0; c < kGridCells; ++c)
        start_[static_cast<size_t>(c) + 1] += start_[static_cast<size_t>(c)];
    entries_.resize(static_cast<size_t>(start_[kGridCells]));
    // A copy to advance while filling; start_ must stay intact for firstHit.
    fill_.assign(start_.begin(), start_.end() - 1);
    // In list order, so every cell holds its enemies in list order.
    for (size_t i = 0; i < count_; ++i)
        forCells(spans_[i], [this, i](int32_t c) {
            entries_[static_cast<size_t>(fill_[static_cast<size_t>(c)]++)] = static_cast<int32_t>(i);
        });
}

int32_t enemyGrid::firstHit(CbulletObject* shot, const CobjectList<CenemyObject>& enemies) const {
    if (shot->getBox().empty())
        return -1;
    const cdBox sb = shot->getBox().at(static_cast<float>(shot->x), static_cast<float>(shot->y));
    int32_t best = INT32_MAX;
    // Both boxes are clamped to cells in the same way, so boxes that overlap share a cell even
    // beyond the edge.
    forCells(cellsOf(sb), [&](int32_t c) {
        for (int32_t k = start_[static_cast<size_t>(c)]; k < start_[static_cast<size_t>(c) + 1]; ++k) {
            const int32_t i = entries_[static_cast<size_t>(k)];
            // Slots ascend within a cell, so nothing further on can beat the best.
            if (i >= best)
                break;
            // A slot may have been emptied since the build.
            CenemyObject* e = enemies.at(static_cast<size_t>(i));
            if (e && sb.overlaps(boxes_[static_cast<size_t>(i)]) && CgameWorld::meets(shot, e)) {
                best = i;
                break;
            }
        }
    });
    // Enemies that joined the list after the grid was built (none do in
    // the game's own passes) are tried one by one.
    for (size_t i = count_; i < enemies.slots() && static_cast<int32_t>(i) < best; ++i)
        if (CenemyObject* e = enemies.at(i); e && CgameWorld::meets(shot, e)) {
            best = static_cast<int32_t>(i);
            break;
        }
    return best == INT32_MAX ? -1 : best;
}
