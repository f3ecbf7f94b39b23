// A test of the engine: the engine, the platform and the harness.
#include "engine/CgxDX9.h"
#include "platform/gpu.h"
#include "tests/support/game_harness.h"
#include "tests/engine/gx_fixture.h"
