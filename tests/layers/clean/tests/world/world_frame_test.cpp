// A test of the world: the stage, the application, the stage's test support.
#include "game/world/CgameWorld.h"
#include "game/app/CgameApp.h"
#include "tests/support/front_fixture.h"
#include "tests/support/stand_in_gaming.h"
#include "tests/world/world_fixture.h"
