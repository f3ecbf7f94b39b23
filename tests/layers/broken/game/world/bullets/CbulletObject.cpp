// A world file in a sub-folder that includes a menu of the front end.
#include "game/world/bullets/CbulletObject.h"
#include "game/frontend/CpauseMenu.h"
