#pragma once
// The game's shared resources hooked into the application, which knows
// nothing of them: the sound bank's frame (its fades and queued sounds) at
// the start of every update, and at shutdown the sound bank and the UI
// textures released, before the pack is detached and the state is left.
class CgameApp;

void attachResources(CgameApp& app);
