// A world file that includes a screen of the front end.
#include "game/world/Cship.h"
#include "game/app/CgameApp.h"
#include "game/frontend/Chud.h"
