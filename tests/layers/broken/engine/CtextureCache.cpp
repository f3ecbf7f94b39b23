// An engine file that uses the game.
#include "engine/CtextureCache.h"
#include "game/world/CuiTextures.h"
