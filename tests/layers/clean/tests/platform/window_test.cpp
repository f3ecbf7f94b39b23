// A test of the platform: the platform and its own test support.
#include "platform/window.h"
#include "tests/support/guards.h"
#include "tests/support/scratch.h"
