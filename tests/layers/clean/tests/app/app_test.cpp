// A test of the application: the application and the harness.
#include "game/app/CgameApp.h"
#include "tests/support/game_harness.h"
