#pragma once
// The makers of the three kinds of move, by the type a move file names: with
// a file name they load a definition, with the empty string they make an
// empty instance of the id, which then copies its definition (copyFrom).
#include "game/world/moves/ImoveBehavior.h"

#include <cstdint>

using moveFactory = ImoveBehavior* (*)(const char* file, int32_t id);

ImoveBehavior* createFixedMove(const char* file, int32_t id); // type 1
ImoveBehavior* createCurveMove(const char* file, int32_t id); // type 2
ImoveBehavior* createWaitMove(const char* file, int32_t id);  // type 3
