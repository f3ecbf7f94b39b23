// The enemies' simple mover.
#include "game/world/moves/ClinearMove.h"

#include "game/world/objects/CgameObject.h"

void ClinearMove::update() {
    if (!owner)
        return;
    // With vx 2 and ax 0.5 the steps are 2, 2.5, 3.
    owner->x += vx;
    owner->y += vy;
    vx += ax;
    vy += ay;
}
