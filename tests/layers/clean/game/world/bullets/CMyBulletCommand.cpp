// The bullets' own files: the library and the runner's header.
#include "game/world/bullets/CMyBulletCommand.h"
#include <bulletmlrunner.h>
#include "game/world/CgameWorld.h"
