// A test of the scripts on the front end's fixture.
#include "game/script/CluaState.h"
#include "tests/support/front_game.h"
