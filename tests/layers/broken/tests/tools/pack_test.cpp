// A test of the tools that reads the world's texture table.
#include "tests/support/scratch.h"
#include "game/world/resources/CuiTextures.h"
