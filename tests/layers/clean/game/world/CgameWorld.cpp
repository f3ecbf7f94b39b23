// A world file: the application object, the world's own interfaces, the
// scripts of the same library, the engine.
#include "game/world/CgameWorld.h"
#include "game/world/ui/IstgUI.h"
#include "game/app/CgameApp.h"
#include  "game/app/appRequest.h"
#include "game/script/CscriptTimeline.h"
#include "engine/Igx.h"
#include "platform/input_keys.h"
