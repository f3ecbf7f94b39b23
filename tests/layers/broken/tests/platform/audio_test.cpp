// A test of the platform that starts the engine through the harness.
#include "platform/audio.h"
#include "tests/support/scratch.h"
#include "tests/support/game_harness.h"
#include "engine/log.h"
