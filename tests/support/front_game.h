#pragma once
// The front end's fixture: the application started with a probe state as
// state 0 and the game's own states and hooks (setUpGame) for the rest.
#include "tests/support/front_fixture.h"

namespace tbxtest {

class GameFrontTest : public FrontTest {
protected:
    explicit GameFrontTest(HarnessOptions options = {}) : FrontTest(options) {}
    void fillStates(CgameApp& application) override;
};

} // namespace tbxtest
