// The idle state's factory.
#include "tests/support/idle_state.h"

namespace tbxtest {

IgameState* makeIdleState() { return new IdleState(); }

} // namespace tbxtest
