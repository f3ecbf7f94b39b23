// A world file: the application object and the request record of the front
// end, the world's own interfaces, the scripts, the engine.
#include "game/world/CgameWorld.h"
#include "game/world/IstgUI.h"
#include "game/frontend/CgameApp.h"
#include  "game/frontend/appRequest.h"
#include "game/script/CscriptTimeline.h"
#include "engine/Igx.h"
#include "platform/input_keys.h"
