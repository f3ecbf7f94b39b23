// The makers of the three kinds of move.
#include "game/world/moves/moveFactories.h"

#include "game/world/moves/CcurveMoveBehavior.h"
#include "game/world/moves/CfixedMoveBehavior.h"
#include "game/world/moves/CwaitMoveBehavior.h"

// Each maker passes its arguments on unchanged and returns a new object as a raw base pointer, so
// the caller owns it and deletes it through the virtual destructor.
ImoveBehavior* createFixedMove(const char* file, int32_t id) { return new CfixedMoveBehavior(file, id); }
ImoveBehavior* createCurveMove(const char* file, int32_t id) { return new CcurveMoveBehavior(file, id); }
ImoveBehavior* createWaitMove(const char* file, int32_t id) { return new CwaitMoveBehavior(file, id); }
