/*
 * Turns an in-memory tree of plain structs into one INI text. A caller fills an animation with
 * frames and sequences, and toIni walks it depth first, writing an element's own section, with the
 * counts of its children, before the children's sections. Section names come from positions in the
 * vectors, while ids are separate keys written just as the caller set them. The helpers share no
 * state but the string they append to, so the order of the calls is the order of the text.
 */
#pragma once
// Writes animation files (the INI text the engine's animations load): static
// frames of textured bits with collision rectangles and balls, and sequences
// of timed steps with per-hundredth-of-a-second increments. Every key is
// written, so a file says exactly what it holds. Used by tests and by the
// tools that make the game's content.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace aniFormat {

struct rect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ball {
    float x = 0, y = 0;
    int32_t radius = 0;
};

// The defaults give unscaled, opaque white, but leave the id at -1 and the rectangle empty until
// the caller sets them.
struct bit {
    int32_t id = -1;
    float hotX = 0, hotY = 0;
    float offsetX = 0, offsetY = 0;
    float rot = 0;
    float hScale = 1, vScale = 1;
    float rectX1 = 0, rectY1 = 0, rectX2 = 0, rectY2 = 0;
    uint32_t colour[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float z[4] = {0, 0, 0, 0};
};

struct frame {
    int32_t id = -1;
    int32_t offsetX = 0, offsetY = 0; // whole pixels
    std::vector<bit> bits;
    std::vector<rect> rects;
    std::vector<ball> balls;
};

// Everything starts at 0, the scales too, where a bit's scales start at 1: a fresh increment
// changes nothing, so a caller fills in only what moves.
struct increment {
    int32_t bit = 0;
    float offsetX = 0, offsetY = 0, rot = 0, hScale = 0, vScale = 0;
    float rectX1 = 0, rectY1 = 0, rectX2 = 0, rectY2 = 0;
    float alpha[4] = {0, 0, 0, 0};
    float z[4] = {0, 0, 0, 0};
};

struct step {
    // As -1 in nextId ends the sequence, a step left with this default cannot be named as the one
    // that follows.
    int32_t id = -1;
    float time = 0;
    float offsetX = 0, offsetY = 0;
    int32_t staticFrameId = 0;
    int32_t nextId = -1; // -1 ends the sequence
    std::vector<increment> increments;
};

struct sequence {
    int32_t id = -1;
    std::vector<step> steps;
};

struct animation {
    std::string texture = "null"; // "null" keeps the texture the caller gives
    std::vector<frame> frames;
    std::vector<sequence> sequences;
};

namespace detail {
inline std::string number(float v) {
    char buf[32];
    // Nine significant digits are enough for any finite float to read back as the same value: 0.1f
    // goes out as 0.100000001. Such text takes at most 15 characters, as in -1.17549435e-38, so
    // the buffer has room to spare.
    snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
inline std::string number(int32_t v) { return std::to_string(v); }
inline void section(std::string& out, const std::string& name) { out += "[" + name + "]\n"; }
template <class T>
void key(std::string& out, const std::string& name, T v) {
    // T has to be float or int32_t: a size_t or uint32_t converts equally well to either overload
    // of number, and the call would not compile. That is why toIni casts its counts and colours.
    out += name + "=" + number(v) + "\n";
}
// Joins the positions with dashes, outermost first: "dynamicInfo" with {1, 0, 2} gives
// dynamicInfo1-0-2, and a single position gives staticFrame3 with no dash. Carrying the parents'
// positions keeps the names unique across the file.
inline std::string index(const char* prefix, std::initializer_list<size_t> at) {
    std::string s = prefix;
    bool first = true;
    for (size_t i : at) {
        if (!first)
            s += "-";
        s += std::to_string(i);
        first = false;
    }
    return s;
}
} // namespace detail

inline std::string toIni(const animation& a) {
    using namespace detail;
    std::string out;
    section(out, "global");
    // Appended directly because key takes only numbers; the name goes out as it stands.
    out += "texture=" + a.texture + "\n";
    // An animation with no frames or sequences still gets both counts, as 0, and the text then
    // ends after this section.
    key(out, "num_aniIndex", static_cast<int32_t>(a.sequences.size()));
    key(out, "num_staticFrame", static_cast<int32_t>(a.frames.size()));
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const frame& f = a.frames[i];
        section(out, index("staticFrame", {i}));
        key(out, "id", f.id);
        key(out, "offset_x", f.offsetX);
        key(out, "offset_y", f.offsetY);
        key(out, "num_staticBit", static_cast<int32_t>(f.bits.size()));
        key(out, "num_cdRect", static_cast<int32_t>(f.rects.size()));
        key(out, "num_cdBall", static_cast<int32_t>(f.balls.size()));
        for (size_t j = 0; j < f.rects.size(); ++j) {
            section(out, index("cdRect", {i, j}));
            key(out, "x1", f.rects[j].x1);
            key(out, "y1", f.rects[j].y1);
            key(out, "x2", f.rects[j].x2);
            key(out, "y2", f.rects[j].y2);
        }
        for (size_t j = 0; j < f.balls.size(); ++j) {
            section(out, index("cdBall", {i, j}));
            key(out, "pos_x", f.balls[j].x);
            key(out, "pos_y", f.balls[j].y);
            key(out, "radius", f.balls[j].radius);
        }
        for (size_t j = 0; j < f.bits.size(); ++j) {
            const bit& b = f.bits[j];
            section(out, index("staticBit", {i, j}));
            key(out, "id", b.id);
            key(out, "hotpoint_x", b.hotX);
            key(out, "hotpoint_y", b.hotY);
            key(out, "offset_x", b.offsetX);
            key(out, "offset_y", b.offsetY);
            key(out, "rot", b.rot);
            key(out, "hScale", b.hScale);
            key(out, "vScale", b.vScale);
            key(out, "rect_x1", b.rectX1);
            key(out, "rect_y1", b.rectY1);
            key(out, "rect_x2", b.rectX2);
            key(out, "rect_y2", b.rectY2);
            // The cast keeps the 32 bits: 0xFFFFFFFF goes out as -1 and 0x80FFFFFF as -2130706433.
            for (int k = 0; k < 4; ++k) // colours are written as signed 32-bit numbers
                key(out, "color" + std::to_string(k), static_cast<int32_t>(b.colour[k]));
            for (int k = 0; k < 4; ++k)
                key(out, "z" + std::to_string(k), b.z[k]);
        }
    }
    for (size_t i = 0; i < a.sequences.size(); ++i) {
        const sequence& s = a.sequences[i];
        section(out, index("aniIndex", {i}));
        key(out, "id", s.id);
        key(out, "num_dynamicFrame", static_cast<int32_t>(s.steps.size()));
        for (size_t j = 0; j < s.steps.size(); ++j) {
            const step& st = s.steps[j];
            section(out, index("dynamicFrame", {i, j}));
            key(out, "id", st.id);
            key(out, "time", st.time);
            key(out, "offset_x", st.offsetX);
            key(out, "offset_y", st.offsetY);
            // Ids are not compared with the frames or steps present, so the caller keeps them
            // consistent.
            key(out, "staticFrameId", st.staticFrameId);
            key(out, "m_nextId", st.nextId);
            key(out, "num_dynamicInfo", static_cast<int32_t>(st.increments.size()));
            for (size_t k = 0; k < st.increments.size(); ++k) {
                const increment& n = st.increments[k];
                section(out, index("dynamicInfo", {i, j, k}));
                // The target bit goes under the key "id"; the increment's own position k appears
                // only in the section name.
                key(out, "id", n.bit);
                key(out, "incr_offset_x", n.offsetX);
                key(out, "incr_offset_y", n.offsetY);
                key(out, "incr_rot", n.rot);
                key(out, "incr_hscale", n.hScale);
                key(out, "incr_vscale", n.vScale);
                key(out, "incr_rect_x1", n.rectX1);
                key(out, "incr_rect_y1", n.rectY1);
                key(out, "incr_rect_x2", n.rectX2);
                key(out, "incr_rect_y2", n.rectY2);
                for (int c = 0; c < 4; ++c)
                    key(out, "incr_alpha" + std::to_string(c), n.alpha[c]);
                for (int c = 0; c < 4; ++c)
                    key(out, "incr_z" + std::to_string(c), n.z[c]);
            }
        }
    }
    return out;
}

} // namespace aniFormat
