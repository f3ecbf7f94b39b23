// An engine file: engine and platform headers.
#include "engine/CosWin32.h"
#include "engine/Ios.h"
#include "platform/window.h"
