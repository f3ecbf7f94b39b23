// A platform header: platform and system headers only.
// #include "engine/log.h" (a comment, not an include)
#include "platform/timer.h"
#include <SDL2/SDL.h>
#include <cstdint>
