// The application object: its own headers, the engine and the platform.
#include "game/app/CgameApp.h"
#include "game/app/IgameState.h"
#include "engine/VorloDevice.h"
#include "platform/timer.h"
