// A script file: the world it drives (the same library) and the application.
#include "game/script/CscriptTimeline.h"
#include "game/world/CgameWorld.h"
#include "game/app/CgameApp.h"
#include "engine/log.h"
