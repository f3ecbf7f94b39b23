// A test of the world that reaches for the front end and its test support.
#include "game/world/CgameWorld.h"
#include "game/frontend/CgamingUI.h"
#include "tests/support/game_driver.h"
