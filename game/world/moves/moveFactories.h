#pragma once
// Placeholder until the move behaviours land.
#include <cstdint>
class ImoveBehavior;
ImoveBehavior* createFixedMove(const char* file, int32_t id);
ImoveBehavior* createCurveMove(const char* file, int32_t id);
ImoveBehavior* createWaitMove(const char* file, int32_t id);
