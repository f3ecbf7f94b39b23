// The application object reaching up into the resources of the world, the
// states of the front end and the script host.
#include "game/app/CgameApp.h"
#include "game/world/resources/CsoundBank.h"
#include "game/frontend/states/CgameStateLogo.h"
#include "game/script/CluaState.h"
