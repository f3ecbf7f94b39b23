// A front-end file: anything of the game below it.
#include "game/frontend/CgamingState.h"
#include "game/frontend/Chud.h"
#include "game/world/CgameWorld.h"
#include "engine/VorloDevice.h"
