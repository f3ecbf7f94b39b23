#pragma once
// The game put into the application before its init: the state table filled
// with the game's four states (0 the logo, 1 the title, 2 the ship select,
// 3 gaming; an id a caller registered first keeps its state), and the
// game's shared resources hooked in (see resourceHooks.h).
class CgameApp;

void setUpGame(CgameApp& app);
