// A platform file that reaches into the game, spelled another way.
#include "platform/audio.h"
#  include <game/world/CsoundBank.h>
