// Placeholder until the move behaviours land.
#include "game/world/moves/moveFactories.h"
ImoveBehavior* createFixedMove(const char*, int32_t) { return nullptr; }
ImoveBehavior* createCurveMove(const char*, int32_t) { return nullptr; }
ImoveBehavior* createWaitMove(const char*, int32_t) { return nullptr; }
