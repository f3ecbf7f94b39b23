// A script file that includes the heads-up display of the front end.
#include "game/script/scriptFunctions.h"
#include "game/world/CgameWorld.h"
#include "game/frontend/CgamingUI.h"
