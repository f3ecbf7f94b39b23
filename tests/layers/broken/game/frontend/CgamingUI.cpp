// A front-end file may use the world, not the library behind the bullets.
#include "game/world/CgameWorld.h"
#include "bulletml/bulletmlparser-tinyxml.h"
