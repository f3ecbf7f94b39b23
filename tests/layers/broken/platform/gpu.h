// A platform header that reaches up into the engine.
#include "platform/matrix.h"
#include "engine/Igx.h"
