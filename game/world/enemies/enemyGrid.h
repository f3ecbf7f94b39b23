#pragma once
// The shot pass's broad phase: the enemies' bounding boxes sorted into a
// coarse grid over the cull bounds, once per pass (the enemies do not move
// during it), so that a shot tries only the enemies of the cells its own box
// covers, in list order, with the exact shape test. The world keeps one grid;
// its storage stays from pass to pass, so steady play does not allocate.
//
// Cells are 32 pixels square over the cull bounds (the play field widened by
// 64 pixels on every side); anything beyond them falls into the cells at the
// edge.
#include "engine/cdBox.h"
#include "game/world/objects/CobjectList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CbulletObject;
class CenemyObject;

class enemyGrid {
public:
    // Sorts the enemies of the list into the cells; an enemy without a
    // shape is in none.
    void build(const CobjectList<CenemyObject>& enemies);
    // The slot of the first enemy in list order, still in the list, that
    // the shot meets; -1 for none.
    int32_t firstHit(CbulletObject* shot, const CobjectList<CenemyObject>& enemies) const;

private:
    struct cellSpan {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1; // empty when x1 < x0
    };
    static cellSpan cellsOf(const cdBox& b);
    template <class F>
    static void forCells(const cellSpan& s, F f);

    size_t count_ = 0;
    std::vector<cdBox> boxes_;
    std::vector<cellSpan> spans_;
    std::vector<int32_t> start_; // per cell, its first entry; then the end
    std::vector<int32_t> fill_;
    std::vector<int32_t> entries_;
};
