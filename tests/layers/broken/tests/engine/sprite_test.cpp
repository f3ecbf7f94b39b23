// A test of the engine that starts the application.
#include "engine/Csprite.h"
#include "game/app/CgameApp.h"
