#pragma once
// The look shared by the game's screens: caption styles and the framed
// panels of the menus, the heads-up display and the dialogue box.
#include "tools/pictures/canvas.h"
#include "tools/pictures/text.h"

namespace pic {

// White letters with a dark rim: menu items over dark, moving ground.
TextStyle menuText();
// Gold letters: titles of menus and screens.
TextStyle titleText();
// Pale cyan letters: the heads-up display's captions.
TextStyle hudText();
// Dim grey letters: items that are not selected.
TextStyle dimText();

// A bevelled panel: a dark rim, a face graded from top to bottom, a light
// edge in accent. radius rounds its corners.
void panel(Canvas& c, const Box& box, const Rgba& top, const Rgba& bottom, const Rgba& accent, float radius);

// A star field over a deep-space gradient, for screen backgrounds.
void starField(Canvas& c, const Box& box, uint32_t seed, float density);

} // namespace pic
