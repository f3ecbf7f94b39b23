// A world file outside the bullets that reads patterns with the library.
#include "game/world/CgameWorld.h"
#include <bulletmlparser.h>
#  include "game/world/bullets/CMyBulletCommand.h"
