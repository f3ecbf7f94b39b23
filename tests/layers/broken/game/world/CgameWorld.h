// A world header that includes a helper of the front end: the application
// object lives below the world, nothing of the front end does.
#include "game/app/appRequest.h"
#include "game/frontend/CgameAppHelpers.h"
