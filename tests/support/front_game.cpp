/*
 * Fills every state of the application with the game's own, through setUpGame.
 */
#include "tests/support/front_game.h"

#include "game/frontend/gameSetup.h"

namespace tbxtest {

void GameFrontTest::fillStates(CgameApp& application) { setUpGame(application); }

} // namespace tbxtest
