// A world file that includes a screen of the front end.
#include "game/world/Cship.h"
#include "game/frontend/CgameApp.h"
#include "game/frontend/Chud.h"
