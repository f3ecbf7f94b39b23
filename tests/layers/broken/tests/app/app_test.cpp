// A test of the application that uses the world and the whole-game pilot.
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "tests/support/game_pilot.h"
