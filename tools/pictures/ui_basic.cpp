// The basic UI picture, "ui_basic.png", 512 by 512: every caption, panel,
// icon and swatch the menus, screens, heads-up display and overlays cut
// from it, each drawn inside its own rectangle (clipped to it, so nothing
// spills into a neighbour).
//
//   (0, 0, 94, 160)        emblem
//   (96, 0, 294, 32)       title prompt
//   (96, 32, 146, 32), (242, 32, 150, 32), (392, 32, 120, 32)
//                          title menu: start, options, quit
//   (96, 64, 192, 32)      ship-select caption
//   (288 + 64 t, 64), (320 + 64 t, 64), 32 x 32
//                          ship badges, selected and not
//   (480, 64), (488, 64), (496, 64), 8 x 8
//                          swatches: panel (black), band (night blue),
//                          cursor (a bright blue bar, lighter in its middle)
//   (96 + 132 t, 96), (162 + 132 t, 96), 66 x 64
//                          ship icons, selected and not
//   (0, 160 + 60 t, 384 or 359, 30), (0, 190 + 60 t, ...)
//                          ship lines, selected and not
//   (384, 160) to (512, 235)
//                          display captions: score, combo, life, bomb,
//                          weapon, power
//   (416 + 30 t, 208, 30, 28), (476, 240, 30, 28)
//                          weapon-slot frames, selected and not
//   (384, 236, 88, 36)     pause title
//   (384 + 40 t, 272, 40, 34), (328, 336, 40, 34)
//                          weapon-slot bases, selected and not
//   (360 + 44 t, 306), (368, 334)
//                          weapon-slot labels, selected and not
//   (0, 340 + 44 t, 150, 44)
//                          value frames
//   (432, 332, 28, 42), (460, 332, 24, 28)
//                          life and bomb icons
//   (416, 336 + 8 b, 16, 8) power gauges, levels 0 to 3
//   (152, 340 + 32 i, 176, 32)
//                          pause items: resume, retry, back to title
//   (329, 372, 103, 32)    continue item
//   (428, 372) to (510, 404)
//                          continue digits 0 to 3
//   (328, 404, 141, 37)    continue title
//   (152, 441, 308, 18), (152, 459, 356, 18)
//                          title strips
//   (0, 477, 512, 18)      ship-select strip
//   (1, 495, 420, 8), (1, 503, 420, 8)
//                          boss bar fill and frame
#include "tools/pictures/pictures.h"
#include "tools/pictures/ship_art.h"
#include "tools/pictures/ui_style.h"

#include <string>

namespace pic {

namespace {

// Runs draw with the canvas clipped to box.
template <class Draw> void within(Canvas& c, const Box& box, Draw draw) {
    c.setClip(box);
    draw();
    c.resetClip();
}

Rgba desaturated(const Rgba& c, float k) {
    const float g = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return mix(c, Rgba{g, g, g, c.a}, k);
}

void emblem(Canvas& c) {
    const Box box{0, 0, 94, 160};
    within(c, box, [&] {
        // A tall shield: steel rim, night-blue field with stars, a gold ship
        // mark, the game's name beneath.
        const std::vector<float> shield{47.0f, 3.0f,   90.0f, 16.0f,  90.0f, 112.0f,
                                        47.0f, 157.0f, 4.0f,  112.0f, 4.0f,  16.0f};
        auto outer = [&](float x, float y) { return sdPolygon(x, y, shield) - 0.5f; };
        auto inner = [&](float x, float y) { return sdPolygon(x, y, shield) + 4.0f; };
        c.fill(
            box, [&](float x, float y) { return outer(x, y) - 1.0f; },
            [](float, float, float) { return hex(0x03060C, 0.95f); });
        c.fill(box, outer, [&](float x, float y, float) {
            const float l = bevelLight(outer, x, y, 4.0f) * 0.6f + 0.2f - y / 400.0f;
            const Rgba steel = hex(0x9AA8BC);
            return l >= 0.0f ? mix(steel, hex(0xFFFFFF), l) : mix(steel, hex(0x000000), -l);
        });
        c.fill(box, inner,
               [&](float, float y, float) { return mix(hex(0x0C1C3C), hex(0x050A18), clamp01(y / 160.0f)); });
        c.setClip(Box{8, 10, 78, 140});
        starField(c, Box{8, 10, 78, 100}, 404u, 14.0f);
        c.setClip(box);
        // The mark: the three ships' arrow in gold, a ring behind it.
        c.glow(
            box, [&](float x, float y) { return sdRing(x, y, 47.0f, 52.0f, 24.0f, 1.0f); }, hex(0x49C2FF, 0.6f), 2.0f,
            0.8f);
        const std::vector<float> arrow = mirrored(
            {47.0f, 26.0f, 52.0f, 44.0f, 70.0f, 66.0f, 70.0f, 72.0f, 54.0f, 64.0f, 51.0f, 76.0f, 47.0f, 72.0f}, 47.0f);
        auto mark = [&](float x, float y) { return sdPolygon(x, y, arrow); };
        c.fill(
            box, [&](float x, float y) { return mark(x, y) - 1.2f; },
            [](float, float, float) { return hex(0x1A0C02, 0.9f); });
        c.fill(box, mark, [&](float x, float y, float) {
            const float l = bevelLight(mark, x, y, 3.0f) * 0.6f + 0.1f;
            const Rgba gold = mix(hex(0xFFE08A), hex(0xD08A20), clamp01((y - 26.0f) / 50.0f));
            return l >= 0.0f ? mix(gold, hex(0xFFFFFF), l) : mix(gold, hex(0x000000), -l);
        });
        TextStyle name = titleText();
        name.outline = 1.2f;
        drawTextIn(c, Box{10, 88, 74, 22}, Font::SansBold, 16, "TEMBRIX0", name);
        TextStyle sub = hudText();
        sub.tracking = 2.0f;
        drawTextIn(c, Box{22, 110, 50, 16}, Font::SansBold, 12, "-stg-", sub);
    });
}

void titleCaptions(Canvas& c) {
    TextStyle prompt = menuText();
    prompt.glow = 3.0f;
    prompt.glowColour = hex(0x49C2FF, 0.7f);
    prompt.tracking = 2.0f;
    within(c, Box{96, 0, 294, 32}, [&] {
        drawTextIn(c, Box{96, 0, 294, 32}, Font::SansBold, 22, "PRESS Z TO START", prompt);
    });
    const char* const items[3] = {"GAME START", "OPTIONS", "QUIT"};
    const Box boxes[3] = {{96, 32, 146, 32}, {242, 32, 150, 32}, {392, 32, 120, 32}};
    for (int i = 0; i < 3; ++i)
        within(c, boxes[i], [&] {
            drawTextIn(c, Box{boxes[i].x + 2, boxes[i].y, boxes[i].w - 2, boxes[i].h}, Font::SansBold, 22, items[i],
                       menuText(), Align::Left);
        });
    within(c, Box{96, 64, 192, 32}, [&] {
        drawTextIn(c, Box{98, 64, 190, 32}, Font::SansBold, 20, "SELECT YOUR SHIP", titleText(), Align::Left);
    });
}

void badges(Canvas& c) {
    const char* const letters[3] = {"A", "B", "C"};
    for (int t = 0; t < 3; ++t)
        for (int selected = 1; selected >= 0; --selected) {
            const Box box{288 + 64 * t + (selected ? 0 : 32), 64, 32, 32};
            const ShipLook& look = shipLook(t);
            within(c, box, [&] {
                const float cx = static_cast<float>(box.x) + 16.0f, cy = 80.0f;
                std::vector<float> hexagon;
                for (int i = 0; i < 6; ++i) {
                    const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
                    hexagon.push_back(cx + std::sin(a) * 14.5f);
                    hexagon.push_back(cy - std::cos(a) * 14.5f);
                }
                auto hexSdf = [&](float x, float y) { return sdPolygon(x, y, hexagon); };
                const Rgba base = selected ? look.accent : desaturated(scaled(look.accent, 0.55f), 0.6f);
                c.fill(
                    box, [&](float x, float y) { return hexSdf(x, y) - 0.8f; },
                    [](float, float, float) { return hex(0x03060C, 0.95f); });
                c.fill(box, hexSdf, [&](float x, float y, float) {
                    const float l = bevelLight(hexSdf, x, y, 3.0f) * 0.6f + 0.1f - (y - cy) / 60.0f;
                    return l >= 0.0f ? mix(base, hex(0xFFFFFF), l) : mix(base, hex(0x000000), -l);
                });
                TextStyle s = selected ? menuText() : dimText();
                drawTextIn(c, Box{box.x + 5, box.y + 5, 22, 22}, Font::SansBold, 20, letters[t], s);
            });
        }
}

void swatches(Canvas& c) {
    // Panel: black; the overlays fade the screen through it.
    c.paintBox(Box{480, 64, 8, 8}, [](float, float) { return hex(0x000000); });
    // Band: night blue, for the play field's cover and the screen bars.
    c.paintBox(Box{488, 64, 8, 8}, [](float, float) { return hex(0x0A1430); });
    // Cursor: a bar lighter in its middle rows, the same in every column.
    c.paintBox(Box{496, 64, 8, 8}, [](float, float y) {
        const float t = std::fabs(y - 68.0f) / 4.0f;
        return mix(hex(0x7CCBFF), hex(0x1A4FA0), t * t);
    });
}

void shipIcons(Canvas& c) {
    for (int t = 0; t < 3; ++t)
        for (int selected = 1; selected >= 0; --selected) {
            const Box box{96 + 132 * t + (selected ? 0 : 66), 96, 66, 64};
            const ShipLook& look = shipLook(t);
            within(c, box, [&] {
                const Rgba edge = selected ? look.glow : hex(0x4A5566);
                panel(c, Box{box.x + 1, box.y + 1, 64, 62}, selected ? hex(0x16305A, 0.92f) : hex(0x101820, 0.85f),
                      selected ? hex(0x081428, 0.92f) : hex(0x080C12, 0.85f), edge, 6.0f);
                Canvas ship(66, 64);
                drawShip(ship, t, 33.0f, 31.0f, 1.7f, ShipPose{0.0f, 1.0f, 0.0f, selected == 1});
                if (!selected) {
                    // Not chosen: dimmed and greyed.
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 66; ++x) {
                            float* p = ship.at(x, y);
                            const float g = (p[0] * 0.3f + p[1] * 0.59f + p[2] * 0.11f) * 0.6f;
                            p[0] = p[1] = p[2] = g;
                        }
                }
                c.setClip(Box{box.x + 3, box.y + 3, 60, 58});
                c.draw(ship, box.x, box.y);
            });
        }
}

void shipLines(Canvas& c) {
    const char* const names[3] = {"TYPE-A  LANCE  :  BALANCED STRIKER", "TYPE-B  BASTION  :  HEAVY GUNSHIP",
                                  "TYPE-C  SWIFT  :  FAST INTERCEPTOR"};
    for (int t = 0; t < 3; ++t) {
        const int w = t == 2 ? 359 : 384;
        for (int selected = 1; selected >= 0; --selected) {
            const Box box{0, 160 + 60 * t + (selected ? 0 : 30), w, 30};
            within(c, box, [&] {
                if (selected) {
                    // An underline in the ship's colour, fading to the right.
                    const Rgba glow = shipLook(t).glow;
                    c.paintBox(Box{box.x, box.y + 26, box.w, 2}, [&](float x, float) {
                        return withAlpha(glow, 0.9f * (1.0f - x / static_cast<float>(box.w)));
                    });
                }
                TextStyle s = selected ? menuText() : dimText();
                drawTextIn(c, Box{box.x + 2, box.y, box.w - 4, 27}, Font::SansBold, 18, names[t], s, Align::Left);
            });
        }
    }
}

void hudCaptions(Canvas& c) {
    struct Caption {
        Box box;
        const char* text;
    };
    const Caption captions[6] = {{{384, 160, 57, 25}, "SCORE"}, {{441, 160, 59, 25}, "COMBO"},
                                 {{384, 185, 47, 25}, "LIFE"},  {{431, 185, 50, 23}, "BOMB"},
                                 {{481, 185, 31, 22}, "WPN"},   {{384, 210, 32, 25}, "PWR"}};
    for (const Caption& k : captions)
        within(c, k.box, [&] { drawTextIn(c, k.box, Font::SansBold, 16, k.text, hudText(), Align::Left); });
}

// A weapon slot's frame: a small screen the gauge shows on.
void slotFrame(Canvas& c, const Box& box, const Rgba& edge, bool lit) {
    within(c, box, [&] {
        panel(c, box, lit ? hex(0x0E2A48, 0.95f) : hex(0x141A22, 0.9f),
              lit ? hex(0x06101E, 0.95f) : hex(0x0A0E14, 0.9f), edge, 4.0f);
    });
}

// A weapon slot's base: a bevelled plinth under the frame, dark so that the
// weapon's sign shows on it, its top edge in the ship's colour.
void slotBase(Canvas& c, const Box& box, const Rgba& colour, const Rgba& edge) {
    within(c, box, [&] {
        const float x0 = static_cast<float>(box.x), y0 = static_cast<float>(box.y);
        const std::vector<float> plinth{x0 + 5.0f,  y0 + 1.0f,  x0 + 35.0f, y0 + 1.0f,
                                        x0 + 39.0f, y0 + 33.0f, x0 + 1.0f,  y0 + 33.0f};
        auto sdf = [&](float x, float y) { return sdPolygon(x, y, plinth) + 0.5f; };
        c.fill(
            box, [&](float x, float y) { return sdf(x, y) - 1.0f; },
            [](float, float, float) { return hex(0x03060C, 0.95f); });
        c.fill(box, sdf, [&](float x, float y, float) {
            const float l = bevelLight(sdf, x, y, 3.0f) * 0.55f + 0.1f - (y - y0) / 80.0f;
            return l >= 0.0f ? mix(colour, hex(0xFFFFFF), l) : mix(colour, hex(0x000000), -l);
        });
        c.fill(
            box, [&](float x, float y) { return std::max(sdf(x, y), y - y0 - 3.5f); },
            [&](float, float, float) { return edge; });
    });
}

// The three weapons' signs: a bolt (narrow), a fan of shots (wide), a beam (narrow).
void slotLabels(Canvas& c, int x0, int y0, const Rgba& colour, const Rgba& core) {
    const Box b0{x0, y0, 9, 26}, b1{x0 + 9, y0, 25, 25}, b2{x0 + 34, y0, 10, 24};
    within(c, b0, [&] {
        const float cx = static_cast<float>(x0) + 4.5f;
        const std::vector<float> zig{
            cx + 1.5f, static_cast<float>(y0) + 2.0f,  cx - 2.8f, static_cast<float>(y0) + 14.0f,
            cx + 0.2f, static_cast<float>(y0) + 14.0f, cx - 1.5f, static_cast<float>(y0) + 24.0f,
            cx + 2.8f, static_cast<float>(y0) + 11.0f, cx - 0.2f, static_cast<float>(y0) + 11.0f};
        c.fill(
            b0, [&](float x, float y) { return sdPolygon(x, y, zig) - 0.8f; },
            [](float, float, float) { return hex(0x03060C, 0.9f); });
        c.fill(
            b0, [&](float x, float y) { return sdPolygon(x, y, zig); },
            [&](float, float y, float) { return mix(core, colour, clamp01((y - static_cast<float>(y0)) / 26.0f)); });
    });
    within(c, b1, [&] {
        const float cx = static_cast<float>(x0) + 21.5f, cy = static_cast<float>(y0) + 21.0f;
        for (int i = -2; i <= 2; ++i) {
            const float a = static_cast<float>(i) * 0.42f;
            const float ex = cx + std::sin(a) * 16.0f, ey = cy - std::cos(a) * 16.0f;
            auto ray = [&](float x, float y) {
                return sdCapsule(x, y, cx + std::sin(a) * 5.0f, cy - std::cos(a) * 5.0f, ex, ey, 1.4f);
            };
            c.fill(
                b1, [&](float x, float y) { return ray(x, y) - 0.8f; },
                [](float, float, float) { return hex(0x03060C, 0.9f); });
            c.fill(b1, ray, [&](float, float y, float) {
                return mix(core, colour, clamp01((y - static_cast<float>(y0)) / 22.0f));
            });
        }
    });
    within(c, b2, [&] {
        const float cx = static_cast<float>(x0) + 39.0f;
        auto beam = [&](float x, float y) {
            return sdCapsule(x, y, cx, static_cast<float>(y0) + 3.0f, cx, static_cast<float>(y0) + 21.0f, 2.2f);
        };
        c.fill(
            b2, [&](float x, float y) { return beam(x, y) - 0.8f; },
            [](float, float, float) { return hex(0x03060C, 0.9f); });
        c.fill(b2, beam,
               [&](float x, float, float) { return mix(core, colour, clamp01(std::fabs(x - cx) / 2.2f)); });
    });
}

void weaponSlots(Canvas& c) {
    for (int t = 0; t < 3; ++t) {
        const ShipLook& look = shipLook(t);
        slotFrame(c, Box{416 + 30 * t, 208, 30, 28}, look.glow, true);
        slotBase(c, Box{384 + 40 * t, 272, 40, 34}, hex(0x1C2A3C), look.glow);
        slotLabels(c, 360 + 44 * t, 306, look.glow, look.glowHot);
    }
    slotFrame(c, Box{476, 240, 30, 28}, hex(0x4A5566), false);
    slotBase(c, Box{328, 336, 40, 34}, hex(0x1A1E26), hex(0x4A5566));
    slotLabels(c, 368, 334, hex(0x6A7684), hex(0xA0AAB6));
    // Gauges: three pips, b of them lit.
    for (int b = 0; b < 4; ++b) {
        const Box box{416, 336 + 8 * b, 16, 8};
        within(c, box, [&] {
            for (int i = 0; i < 3; ++i) {
                const float x = 417.5f + 5.0f * static_cast<float>(i), y = static_cast<float>(box.y) + 1.0f;
                const bool on = i < b;
                const Rgba col = on ? (b == 3 ? hex(0xFF6A3A) : hex(0x6AF0A0)) : hex(0x2A323C);
                c.fill(
                    box, [&](float px, float py) { return sdRoundBox(px, py, x + 1.5f, y + 3.0f, 1.8f, 3.0f, 0.6f); },
                    [&](float, float py, float) {
                        return mix(mix(col, hex(0xFFFFFF), on ? 0.45f : 0.1f), col, clamp01((py - y) / 6.0f));
                    });
            }
        });
    }
}

void valueFrames(Canvas& c) {
    for (int t = 0; t < 3; ++t) {
        const Box box{0, 340 + 44 * t, 150, 44};
        within(c, box, [&] {
            // A pale panel (the display writes black digits on it), the
            // ship's colour along its left edge.
            panel(c, box, hex(0xF2F7FC, 0.96f), hex(0xC3D0DE, 0.96f), shipLook(t).glow, 7.0f);
            c.fill(
                box,
                [&](float x, float y) {
                    return sdRoundBox(x, y, 6.0f, static_cast<float>(box.y) + 22.0f, 2.0f, 15.0f, 1.5f);
                },
                [&](float, float, float) { return shipLook(t).glow; });
        });
    }
}

void lifeAndBomb(Canvas& c) {
    // Life: a ship in silhouette, dark on the pale value frame. Its lowest
    // two rows stay empty: the continue digits begin there.
    within(c, Box{432, 332, 28, 40}, [&] {
        Canvas ship(28, 40);
        drawShip(ship, 0, 14.0f, 20.0f, 0.85f, ShipPose{0.0f, 0.0f, 0.0f, false});
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 28; ++x) {
                float* p = ship.at(x, y);
                const float g = (p[0] * 0.3f + p[1] * 0.59f + p[2] * 0.11f);
                // Navy, lighter where the ship was lit.
                p[0] = (0.06f + 0.25f * g) * p[3];
                p[1] = (0.12f + 0.35f * g) * p[3];
                p[2] = (0.30f + 0.45f * g) * p[3];
            }
        c.draw(ship, 432, 332);
    });
    within(c, Box{460, 332, 24, 28}, [&] {
        const float cx = 472.0f, cy = 347.0f;
        auto body = [&](float x, float y) { return sdCircle(x, y, cx, cy, 8.5f); };
        c.fill(
            Box{460, 332, 24, 28},
            [&](float x, float y) { return sdCapsule(x, y, cx + 3.0f, cy - 7.0f, cx + 6.0f, 335.0f, 1.2f); },
            [](float, float, float) { return hex(0x6A4A2A); });
        c.glow(
            Box{460, 332, 24, 28}, [&](float x, float y) { return sdCircle(x, y, cx + 6.2f, 335.0f, 1.0f); },
            hex(0xFFB040), 1.4f, 1.0f);
        c.fill(
            Box{460, 332, 24, 28}, [&](float x, float y) { return body(x, y) - 1.0f; },
            [](float, float, float) { return hex(0x03060C, 0.95f); });
        c.fill(Box{460, 332, 24, 28}, body, [&](float x, float y, float) {
            const float l = 0.5f - len2d(x - cx + 3.0f, y - cy + 3.0f) / 10.0f;
            const Rgba red = hex(0xD8332E);
            return l >= 0.0f ? mix(red, hex(0xFFFFFF), l) : mix(red, hex(0x000000), -l);
        });
        TextStyle s = menuText();
        s.outline = 0.8f;
        s.shadow = 0.0f;
        drawTextIn(c, Box{465, 341, 14, 13}, Font::SansBold, 11, "B", s);
    });
}

void menus(Canvas& c) {
    within(c, Box{384, 236, 88, 36}, [&] {
        drawTextIn(c, Box{384, 236, 88, 36}, Font::SansBold, 26, "PAUSE", titleText());
    });
    const char* const items[3] = {"RESUME", "RETRY", "BACK TO TITLE"};
    for (int i = 0; i < 3; ++i) {
        const Box box{152, 340 + 32 * i, 176, 32};
        within(c, box, [&] { drawTextIn(c, box, Font::SansBold, 20, items[i], menuText()); });
    }
    // The continue item stops short of the digits' rectangle, which begins
    // in its last four columns.
    within(c, Box{329, 372, 99, 32}, [&] {
        drawTextIn(c, Box{331, 372, 96, 32}, Font::SansBold, 20, "CONTINUE", menuText(), Align::Left);
    });
    within(c, Box{328, 404, 141, 37}, [&] {
        drawTextIn(c, Box{328, 404, 141, 37}, Font::SansBold, 26, "GAME OVER", titleText());
    });
    // Digits 0 to 3: their top two rows stay clear of the life icon above,
    // and digit 0 its first four columns, which the continue item covers.
    // All four at the size that fits the narrowest.
    const int xs[4] = {428, 448, 468, 489}, ws[4] = {20, 20, 21, 21};
    int size = 28;
    for (int d = 0; d < 4; ++d) {
        const int left = d == 0 ? 4 : 0;
        const Box box{xs[d] + left, 374, ws[d] - left, 30};
        within(c, box, [&] { size = drawTextIn(c, box, Font::SansBold, size, std::to_string(d), titleText()); });
    }
}

void strips(Canvas& c) {
    TextStyle s = hudText();
    s.outline = 1.0f;
    s.shadow = 0.0f;
    s.tracking = 1.0f;
    const Box a{152, 441, 308, 18}, b{152, 459, 356, 18}, sel{0, 477, 512, 18};
    within(c, a, [&] { drawTextIn(c, a, Font::SansBold, 13, "TEMBRIX0-stg  *  A VERTICAL SHOOTING GAME  *", s); });
    within(c, b,
           [&] { drawTextIn(c, b, Font::SansBold, 13, "UP / DOWN  SELECT   *   Z  CONFIRM   *   X  CANCEL", s); });
    within(c, sel, [&] {
        drawTextIn(c, sel, Font::SansBold, 13,
                   "CHOOSE YOUR SHIP   *   UP / DOWN  SELECT   *   Z  LAUNCH   *   GOOD LUCK, PILOT", s);
    });
}

void bossBar(Canvas& c) {
    // The fill: hot red to yellow, a light line along its top. It is cut
    // from its left end as the boss weakens.
    c.paintBox(Box{1, 495, 420, 8}, [](float x, float y) {
        const float t = (x - 1.0f) / 420.0f;
        Rgba col = ramp(t, {hex(0xB0101E), hex(0xFF3A1E), hex(0xFF9A2A), hex(0xFFE060)});
        const float row = y - 495.0f;
        if (row < 2.0f)
            col = mix(col, hex(0xFFFFFF), 0.45f);
        else if (row > 6.0f)
            col = mix(col, hex(0x000000), 0.35f);
        return col;
    });
    // The frame, drawn over the fill: a border and tick marks at each
    // quarter, open in the middle.
    c.paintBox(Box{1, 503, 420, 8}, [](float x, float y) {
        const int col = static_cast<int>(x - 1.0f), row = static_cast<int>(y - 503.0f);
        if (row == 0 || row == 7 || col == 0 || col == 419)
            return hex(0xE8F0FF);
        if (row == 1 || row == 6 || col == 1 || col == 418)
            return hex(0x101828, 0.9f);
        if ((col == 105 || col == 210 || col == 315) && (row <= 2 || row >= 5))
            return hex(0xE8F0FF, 0.8f);
        return Rgba{};
    });
}

} // namespace

void makeUiBasic(Output& out) {
    Canvas c(512, 512);
    emblem(c);
    titleCaptions(c);
    badges(c);
    swatches(c);
    shipIcons(c);
    shipLines(c);
    hudCaptions(c);
    weaponSlots(c);
    valueFrames(c);
    lifeAndBomb(c);
    menus(c);
    strips(c);
    bossBar(c);
    out.save("ui_basic.png", c);
}

} // namespace pic
