// Only the application object's own header is allowed, not a name that
// starts like it.
#include "game/frontend/appRequest.h"
#include "game/frontend/CgameAppHelpers.h"
