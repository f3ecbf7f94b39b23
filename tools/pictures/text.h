#pragma once
// Captions for the picture generator: text rendered with FreeType into a
// coverage mask, then laid on a canvas with a gradient fill, an outline, a
// drop shadow and a glow, fitted and centred in a rectangle.
#include "tools/pictures/canvas.h"

#include <string>

namespace pic {

enum class Font { Sans, SansBold, SerifBold, MonoBold, Count };

// Opens the faces: the DejaVu files of fontDir, each replaced by the
// fallback file (a face any of them can stand in for) when it is missing.
// False when not even the fallback opens.
bool openFonts(const std::string& fontDir, const std::string& fallback);
void closeFonts();

// Coverage of rendered text, tight around the ink, with pad texels of
// empty border on every side.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    float at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h
                   ? 0.0f
                   : v[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
};

struct TextStyle {
    Rgba top = hex(0xFFFFFF), bottom = hex(0xFFFFFF); // fill, from the top of the ink to its bottom
    float outline = 0.0f;                             // outline width in texels
    Rgba outlineColour = hex(0x000000);
    float shadow = 0.0f; // drop shadow offset (down and right)
    Rgba shadowColour = hex(0x000000, 0.6f);
    float glow = 0.0f; // glow radius
    Rgba glowColour = hex(0xFFFFFF, 0.5f);
    float shear = 0.0f;    // slant (0.2 leans right)
    float tracking = 0.0f; // extra space between letters
    bool shine = false;    // a lighter band over the upper half of the letters
};

// Renders text (UTF-8) at a pixel size.
Mask renderText(Font font, int pixelSize, const std::string& text, const TextStyle& style, int pad);

// The texels the styled text needs beyond its ink on each side.
int styleMargin(const TextStyle& style);

enum class Align { Left, Centre, Right };

// Draws the text at the largest size up to maxSize that fits box with its
// outline, shadow and glow, aligned across the box and centred down it.
// The drawing is clipped to box. Returns the size used (0: nothing fits).
int drawTextIn(Canvas& canvas, const Box& box, Font font, int maxSize, const std::string& text, const TextStyle& style,
               Align align = Align::Centre);

// Draws the styled text with the top-left of its ink at (x, y).
void drawTextAt(Canvas& canvas, int x, int y, Font font, int size, const std::string& text, const TextStyle& style);

// A canvas turned a quarter turn counter-clockwise (text reads bottom to top).
Canvas rotatedLeft(const Canvas& src);

} // namespace pic
