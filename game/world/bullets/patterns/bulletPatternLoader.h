#pragma once
// The one way a BulletML file becomes a pattern the game runs. libbulletml
// trusts its input (bulletPatternCheck.h says what it would do with what),
// so a load takes the file through every step, in order, and stops at the
// first that fails:
//
//  1. the file is screened as text (bulletPatternText.h);
//  2. the library's reader reads it and builds its tree, with the numbers
//     it cannot read kept the load's own (unreadNumbers);
//  3. every such number is taken back out of the tree;
//  4. the tree is checked element by element;
//  5. what would run no command is taken out of it;
//  6. every number in it is bounded.
//
// Steps 1 to 4 may refuse the file, each with a problem text; 5 and 6 do not.
#include "game/world/bullets/patterns/bulletPattern.h"

#include <cstdint>
#include <memory>
#include <string>

// A load's outcome: the pattern, or none and why.
struct bulletPatternLoad {
    std::unique_ptr<bulletPattern> pattern;
    std::string problem; // empty when there is a pattern
};

// The file's pattern, a record for id (the caller keeps it), ready to run.
bulletPatternLoad loadBulletPattern(int32_t id, const char* file);
