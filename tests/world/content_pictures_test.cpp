// The game's pictures and the description files that cut them (content/):
// every picture the game names exists at its size and is packed; the
// rectangles the screens, the world and the ship cut hold what they must;
// every draw file's clips lie on drawn texels inside its picture; the
// collision shapes meet the ship's 4 by 4 hit box as the looks promise; the
// background chains stay inside their tables and meet edge to edge.
//
// The pictures are read as the build wrote them into content/ (the test
// program depends on the content target); one case runs the generator
// itself into the scratch directory.
#include "engine/CcdShape.h"
#include "engine/fs.h"
#include "platform/picture.h"
#include "platform/profile.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string contentPath(const std::string& name) { return tbxtest::sourcePath("content/" + name); }

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The built pictures, each decoded once by the game's own decoder.
const plat::Picture& picture(const std::string& name) {
    static std::map<std::string, plat::Picture> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        plat::Picture p;
        const std::vector<uint8_t> bytes = readBytes(contentPath(name));
        std::string why;
        if (bytes.empty() || !plat::decodePicture(bytes.data(), bytes.size(), 4096, p, &why))
            ADD_FAILURE() << name << ": " << (bytes.empty() ? "missing" : why);
        it = cache.emplace(name, std::move(p)).first;
    }
    return it->second;
}

bool exists(const std::string& name) { return std::filesystem::exists(contentPath(name)); }

uint32_t texel(const plat::Picture& p, int x, int y) {
    return p.texels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
}
int alphaOf(uint32_t c) { return static_cast<int>(c >> 24); }
float luminance(uint32_t c) {
    return (0.3f * static_cast<float>((c >> 16) & 0xFF) + 0.59f * static_cast<float>((c >> 8) & 0xFF) +
            0.11f * static_cast<float>(c & 0xFF)) /
           255.0f;
}

struct Rect {
    int x, y, w, h;
};

bool inside(const plat::Picture& p, const Rect& r) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= p.width && r.y + r.h <= p.height;
}

// Texels of the rectangle with alpha above the threshold.
int drawnTexels(const plat::Picture& p, const Rect& r, int threshold = 0) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (alphaOf(texel(p, x, y)) > threshold)
                ++n;
    return n;
}

bool allOpaque(const plat::Picture& p, const Rect& r) { return drawnTexels(p, r, 254) == r.w * r.h; }

float meanLuminance(const plat::Picture& p, const Rect& r) {
    float sum = 0.0f;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            sum += luminance(texel(p, x, y));
    return sum / static_cast<float>(r.w * r.h);
}

// Textures are made with power-of-two sizes, the picture in their corner;
// frame strips wrap at the texture's width.
int powerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// ---------------------------------------------------------------- INI files, read as the game reads them

std::string iniString(const std::string& path, const std::string& section, const std::string& key) {
    char buffer[256];
    plat::getPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer, path);
    return buffer;
}
int iniInt(const std::string& path, const std::string& section, const std::string& key, int fallback) {
    const std::string v = iniString(path, section, key);
    return v.empty() ? fallback : std::atoi(v.c_str());
}
float iniFloat(const std::string& path, const std::string& section, const std::string& key, float fallback) {
    const std::string v = iniString(path, section, key);
    return v.empty() ? fallback : static_cast<float>(std::atof(v.c_str()));
}

struct Clip {
    float x, y, w, h, hotX, hotY, hscale, vscale, z;
    int frames, fps, loop, next;
    std::vector<cdRect> rects;
    int balls;
};

struct DrawFile {
    std::string name;
    int ani;
    std::string texture;
    std::vector<Clip> clips;
    CcdShape shape() const {
        CcdShape s;
        for (const Clip& c : clips)
            for (const cdRect& r : c.rects)
                s.addRect(r.x1, r.y1, r.x2, r.y2);
        return s;
    }
};

DrawFile readDraw(const std::string& name) {
    const std::string path = contentPath("draw/" + name);
    DrawFile d;
    d.name = name;
    d.ani = iniInt(path, "global", "ani", -1);
    d.texture = iniString(path, "global", "texture");
    const int n = iniInt(path, "global", "stateNum", -1);
    for (int i = 0; i < n && i < 64; ++i) {
        const std::string s = "state" + std::to_string(i);
        Clip c{iniFloat(path, s, "x", 0),         iniFloat(path, s, "y", 0),
               iniFloat(path, s, "width", 0),     iniFloat(path, s, "height", 0),
               iniFloat(path, s, "hotPointX", 0), iniFloat(path, s, "hotPointY", 0),
               iniFloat(path, s, "hscale", 2.0f), iniFloat(path, s, "vscale", 2.0f),
               iniFloat(path, s, "z", 0.2f),      iniInt(path, s, "frame", 0),
               iniInt(path, s, "fps", 0),         iniInt(path, s, "loop", 0),
               iniInt(path, s, "next", -1),       {},
               iniInt(path, s, "ballNum", 0)};
        const int rects = iniInt(path, s, "rectNum", 0);
        for (int j = 0; j < rects && j < 64; ++j) {
            const std::string r = "rect" + std::to_string(j);
            c.rects.push_back(cdRect{
                static_cast<float>(iniInt(path, s, r + "x1", 0)), static_cast<float>(iniInt(path, s, r + "y1", 0)),
                static_cast<float>(iniInt(path, s, r + "x2", 0)), static_cast<float>(iniInt(path, s, r + "y2", 0))});
        }
        d.clips.push_back(c);
    }
    return d;
}

std::vector<std::string> drawFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(contentPath("draw")))
        if (e.path().extension() == ".ini")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The pictures a draw file's texture stands for: a ship's shot draw (ids
// below 12, files "shot_*.ini") takes the ship type's digit in front.
std::vector<std::string> texturesOf(const DrawFile& d) {
    if (d.name.rfind("shot_", 0) == 0)
        return {"0" + d.texture, "1" + d.texture, "2" + d.texture};
    return {d.texture};
}

// The frames of a clip, stepped as the sprite steps them: right along the
// strip while the next frame starts left of the wrap width, else back to x 0
// on the next row.
std::vector<Rect> framesOf(const Clip& c, int wrapWidth) {
    std::vector<Rect> out;
    float fx = c.x, fy = c.y;
    for (int i = 0; i < c.frames; ++i) {
        out.push_back(Rect{static_cast<int>(fx), static_cast<int>(fy), static_cast<int>(c.w), static_cast<int>(c.h)});
        if (fx + c.w < static_cast<float>(wrapWidth)) {
            fx += c.w;
        } else {
            fx = 0.0f;
            fy += c.h;
        }
    }
    return out;
}

// The pictures' names in the resource pack's list.
std::set<std::string> packedPictures() {
    std::set<std::string> names;
    std::ifstream in(contentPath("pack.list"));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0)
            names.insert(line);
    return names;
}

} // namespace

// ---------------------------------------------------------------- the generator and the pack

TEST(ContentPictures, TheGeneratorWritesEveryPackedPictureAndThePackHoldsThem) {
    const std::string tool = std::string(TBX_BINARY_DIR) + "/tools/make_pictures";
    ASSERT_EQ(std::system((tool + " generated > generated.log").c_str()), 0) << tbxtest::readFile("generated.log");
    std::set<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator("generated"))
        written.insert(e.path().filename().string());
    const std::set<std::string> packed = packedPictures();
    EXPECT_EQ(written, packed) << "pack.list and the generator disagree";

    // The game reads the pictures through the built pack.
    ASSERT_TRUE(fsAttachPack(0, contentPath("gameRes.dat").c_str(), false));
    for (const std::string& name : packed) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(fsReadAll(name.c_str(), bytes)) << name;
        EXPECT_NE(fsFind(name.c_str()).pack, -1) << name << " is not in the pack";
        plat::Picture fromPack, fresh;
        ASSERT_TRUE(plat::decodePicture(bytes.data(), bytes.size(), 4096, fromPack)) << name;
        const std::vector<uint8_t> made = readBytes("generated/" + name);
        ASSERT_TRUE(plat::decodePicture(made.data(), made.size(), 4096, fresh)) << name;
        EXPECT_EQ(fromPack.width, fresh.width) << name;
        EXPECT_EQ(fromPack.height, fresh.height) << name;
    }
    fsDetachPack(0);
}

TEST(ContentPictures, NamedPicturesHaveTheSizesTheGameCutsThemAt) {
    struct Size {
        std::string name;
        int w, h;
        bool exact; // otherwise at least
    };
    const std::vector<Size> sizes = {
        {"0vanship.png", 128, 128, true}, // clips wrap at 128 texels
        {"1vanship.png", 128, 128, true},      {"2vanship.png", 128, 128, true},
        {"particles.png", 32, 128, false},     {"ui_basic.png", 512, 512, false},
        {"ui_titleBk.png", 400, 600, true},    {"ui_char0.png", 768, 480, true},
        {"ui_char1.png", 512, 480, true},      {"ui_char2.png", 512, 480, true},
        {"ui_char0bg.png", 800, 600, true},    {"ui_char1bg.png", 800, 600, true},
        {"ui_char2bg.png", 800, 600, true},    {"ui_dialog.png", 400, 152, false},
        {"npcChar3.png", 512, 480, true},      {"npcChar4.png", 256, 480, true},
        {"ui_stage1.png", 256, 256, false},
        {"ui_stage2.png", 256, 256, false},    {"stageBetween1.png", 224, 256, true},
        {"stageBetween2.png", 224, 256, true},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        const plat::Picture& p = picture(s.name);
        if (s.exact) {
            EXPECT_EQ(p.width, s.w);
            EXPECT_EQ(p.height, s.h);
        } else {
            EXPECT_GE(p.width, s.w);
            EXPECT_GE(p.height, s.h);
        }
    }
    // The three shot pictures share one layout: the same draw files cut them.
    EXPECT_EQ(picture("0shot.png").width, picture("1shot.png").width);
    EXPECT_EQ(picture("0shot.png").height, picture("2shot.png").height);
}

// ---------------------------------------------------------------- rectangles

TEST(ContentPictures, TheBasicUiPictureHoldsEveryRectangleItIsCutAt) {
    const plat::Picture& ui = picture("ui_basic.png");
    // The panel swatch is the colour of every fade and dim layer: black.
    for (int y = 64; y < 72; ++y)
        for (int x = 480; x < 488; ++x)
            ASSERT_EQ(texel(ui, x, y), 0xFF000000u) << x << "," << y;
    // The band and cursor swatches are scaled to bars: opaque, every column
    // alike (a scaled texel is a hundred pixels wide).
    for (int sx : {488, 496}) {
        EXPECT_TRUE(allOpaque(ui, Rect{sx, 64, 8, 8})) << sx;
        for (int y = 64; y < 72; ++y)
            for (int x = sx; x < sx + 8; ++x)
                EXPECT_EQ(texel(ui, x, y), texel(ui, sx, y)) << x << "," << y;
    }
    // The boss bar: an opaque fill cut from its left end, and a frame drawn
    // over it that leaves the fill showing.
    EXPECT_TRUE(allOpaque(ui, Rect{1, 495, 420, 8}));
    EXPECT_TRUE(allOpaque(ui, Rect{1, 503, 420, 1}));
    EXPECT_TRUE(allOpaque(ui, Rect{1, 510, 420, 1}));
    EXPECT_LT(drawnTexels(ui, Rect{3, 505, 416, 4}), 416 * 4 / 10);

    struct Cut {
        const char* what;
        Rect r;
    };
    std::vector<Cut> cuts = {
        {"emblem", {0, 0, 94, 160}},
        {"title prompt", {96, 0, 294, 32}},
        {"title item start", {96, 32, 146, 32}},
        {"title item 2", {242, 32, 150, 32}},
        {"title item quit", {392, 32, 120, 32}},
        {"select caption", {96, 64, 192, 32}},
        {"pause title", {384, 236, 88, 36}},
        {"continue title", {328, 404, 141, 37}},
        {"pause item resume", {152, 340, 176, 32}},
        {"continue item", {329, 372, 103, 32}},
        {"item retry", {152, 372, 176, 32}},
        {"item back to title", {152, 404, 176, 32}},
        {"strip 0", {152, 441, 308, 18}},
        {"strip 1", {152, 459, 356, 18}},
        {"select strip", {0, 477, 512, 18}},
        {"caption 0", {384, 160, 57, 25}},
        {"caption 1", {441, 160, 59, 25}},
        {"caption 2", {384, 185, 47, 25}},
        {"caption 3", {431, 185, 50, 23}},
        {"caption 4", {481, 185, 31, 22}},
        {"caption 5", {384, 210, 32, 25}},
        {"life icon", {432, 332, 28, 42}},
        {"bomb icon", {460, 332, 24, 28}},
        {"slot frame normal", {476, 240, 30, 28}},
        {"slot base normal", {328, 336, 40, 34}},
        {"slot label normal 0", {368, 334, 9, 26}},
        {"slot label normal 1", {377, 334, 25, 25}},
        {"slot label normal 2", {402, 334, 10, 24}},
        {"continue digit 0", {428, 372, 20, 32}},
        {"continue digit 1", {448, 372, 20, 32}},
        {"continue digit 2", {468, 372, 21, 32}},
        {"continue digit 3", {489, 372, 21, 32}},
    };
    for (int b = 0; b < 4; ++b)
        cuts.push_back({"gauge", {416, 336 + 8 * b, 16, 8}});
    for (int t = 0; t < 3; ++t) {
        cuts.push_back({"icon selected", {96 + 132 * t, 96, 66, 64}});
        cuts.push_back({"icon normal", {162 + 132 * t, 96, 66, 64}});
        cuts.push_back({"badge selected", {288 + 64 * t, 64, 32, 32}});
        cuts.push_back({"badge normal", {320 + 64 * t, 64, 32, 32}});
        const int w = t == 2 ? 359 : 384;
        cuts.push_back({"line selected", {0, 160 + 60 * t, w, 30}});
        cuts.push_back({"line normal", {0, 190 + 60 * t, w, 30}});
        cuts.push_back({"value frame", {0, 340 + 44 * t, 150, 44}});
        cuts.push_back({"slot frame selected", {416 + 30 * t, 208, 30, 28}});
        cuts.push_back({"slot base selected", {384 + 40 * t, 272, 40, 34}});
        cuts.push_back({"slot label selected 0", {360 + 44 * t, 306, 9, 26}});
        cuts.push_back({"slot label selected 1", {369 + 44 * t, 306, 25, 25}});
        cuts.push_back({"slot label selected 2", {394 + 44 * t, 306, 10, 24}});
    }
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(inside(ui, c.r));
        // Something is drawn there, and not a stray texel or two.
        EXPECT_GT(drawnTexels(ui, c.r, 128), c.r.w * c.r.h / 40);
    }
    // Each level of the power gauge lights more of it than the one below.
    auto lit = [&](int b) {
        int n = 0;
        for (int y = 336 + 8 * b; y < 344 + 8 * b; ++y)
            for (int x = 416; x < 432; ++x)
                if (alphaOf(texel(ui, x, y)) > 200 && luminance(texel(ui, x, y)) > 0.45f)
                    ++n;
        return n;
    };
    for (int b = 1; b < 4; ++b)
        EXPECT_GT(lit(b), lit(b - 1)) << "gauge level " << b;
    // The display writes black text on the value frames: they are light.
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(meanLuminance(ui, Rect{16, 344 + 44 * t, 130, 36}), 0.6f) << "value frame " << t;
    // Rectangles that overlap must agree there: the continue item's last
    // columns are digit 0's first, the life icon's lowest rows the digits' top.
    EXPECT_EQ(drawnTexels(ui, Rect{428, 372, 4, 32}), 0);
    EXPECT_EQ(drawnTexels(ui, Rect{432, 372, 28, 2}), 0);
}

TEST(ContentPictures, ShipDialogueStageAndScreenPicturesHoldTheirRectangles) {
    // The ship: five clips of two 32 by 32 frames and two markers.
    const Rect shipParts[] = {{0, 0, 32, 32},  {32, 0, 32, 32},  {64, 0, 32, 32},  {96, 0, 32, 32},
                              {0, 32, 32, 32}, {32, 32, 32, 32}, {64, 32, 32, 32}, {96, 32, 32, 32},
                              {0, 64, 32, 32}, {32, 64, 32, 32}, {64, 64, 32, 32}, {96, 64, 32, 32}};
    std::set<std::vector<uint32_t>> looks;
    for (int t = 0; t < 3; ++t) {
        const plat::Picture& ship = picture(std::to_string(t) + "vanship.png");
        for (const Rect& r : shipParts)
            EXPECT_GT(drawnTexels(ship, r, 128), 20) << t << " at " << r.x << "," << r.y;
        // The slow marker shows the hit box: its middle 2 by 2 texels (the
        // ship's 4 by 4 pixels at twice the size) are lit and opaque.
        for (int y = 79; y <= 80; ++y)
            for (int x = 79; x <= 80; ++x)
                EXPECT_EQ(alphaOf(texel(ship, x, y)), 255) << t;
        std::vector<uint32_t> frame;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                frame.push_back(texel(ship, x, y));
        looks.insert(frame);
    }
    EXPECT_EQ(looks.size(), 3u) << "the three ships look alike";

    // The particles' glow: bright in the middle, nothing at its corners.
    const plat::Picture& particles = picture("particles.png");
    EXPECT_GT(alphaOf(texel(particles, 16, 112)), 200);
    EXPECT_EQ(alphaOf(texel(particles, 0, 96)), 0);
    EXPECT_EQ(alphaOf(texel(particles, 31, 127)), 0);

    // The dialogue box: pale where the black text goes, cursor frames and tag.
    const plat::Picture& dialog = picture("ui_dialog.png");
    EXPECT_EQ(drawnTexels(dialog, Rect{4, 4, 392, 112}, 200), 392 * 112);
    EXPECT_GT(meanLuminance(dialog, Rect{10, 10, 380, 100}), 0.7f);
    EXPECT_GT(drawnTexels(dialog, Rect{0, 120, 12, 8}, 128), 8);
    EXPECT_GT(drawnTexels(dialog, Rect{12, 120, 12, 8}, 128), 8);
    EXPECT_GT(drawnTexels(dialog, Rect{32, 120, 32, 32}, 128), 100);

    // The stage titles' four pieces.
    for (int stage = 1; stage <= 2; ++stage) {
        const plat::Picture& title = picture("ui_stage" + std::to_string(stage) + ".png");
        for (const Rect& r : {Rect{0, 0, 96, 35}, Rect{0, 35, 35, 100}, Rect{35, 35, 117, 61}, Rect{0, 224, 256, 32}})
            EXPECT_GT(drawnTexels(title, r, 128), r.w * r.h / 20) << stage << " at " << r.x << "," << r.y;
    }

    // Portraits: the select and dialogue half and the display's half, whose
    // figure stands where the right panel shows it (x from 624 on screen).
    const int widths[3] = {384, 256, 256}, shown[3] = {136, 42, 32};
    for (int t = 0; t < 3; ++t) {
        const plat::Picture& p = picture("ui_char" + std::to_string(t) + ".png");
        const int w = widths[t];
        EXPECT_GT(drawnTexels(p, Rect{0, 0, w, 480}, 128), w * 480 / 4) << t;
        EXPECT_GT(drawnTexels(p, Rect{w + shown[t], 120, 176, 360}, 128), 176 * 360 / 3) << t;
        // The figure reaches the bottom edge (portraits stand on y 600).
        EXPECT_GT(drawnTexels(p, Rect{0, 479, w, 1}, 128), w / 3) << t;
    }
    const plat::Picture& npc = picture("npcChar3.png");
    EXPECT_GT(drawnTexels(npc, Rect{340 - 100, 100, 200, 380}, 128), 200 * 380 / 2);
    // The warden stands about its hot spot, x 96, down to the bottom edge.
    const plat::Picture& warden = picture("npcChar4.png");
    EXPECT_GT(drawnTexels(warden, Rect{96 - 70, 100, 140, 380}, 128), 140 * 380 / 2);
    EXPECT_GT(drawnTexels(warden, Rect{0, 479, 256, 1}, 128), 256 / 2);

    // Full pictures that cover what lies behind them are opaque.
    for (const char* name : {"ui_titleBk.png", "ui_char0bg.png", "ui_char1bg.png", "ui_char2bg.png",
                             "stageBetween1.png", "stageBetween2.png"}) {
        const plat::Picture& p = picture(name);
        EXPECT_TRUE(allOpaque(p, Rect{0, 0, p.width, p.height})) << name;
    }
}

// ---------------------------------------------------------------- draw files

TEST(DrawFiles, EveryClipLiesOnDrawnTexelsOfItsPicture) {
    const std::vector<std::string> names = drawFiles();
    ASSERT_GE(names.size(), 30u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const DrawFile d = readDraw(name);
        EXPECT_EQ(d.ani, 0) << "sprite mode";
        ASSERT_FALSE(d.texture.empty());
        ASSERT_GE(d.clips.size(), 1u);
        ASSERT_LE(d.clips.size(), 8u);
        for (const std::string& texture : texturesOf(d)) {
            ASSERT_TRUE(exists(texture)) << texture;
            const plat::Picture& p = picture(texture);
            const int wrap = powerOfTwo(p.width);
            for (size_t i = 0; i < d.clips.size(); ++i) {
                const Clip& c = d.clips[i];
                SCOPED_TRACE("clip " + std::to_string(i) + " of " + texture);
                EXPECT_GE(c.frames, 1);
                EXPECT_GE(c.fps, 1);
                EXPECT_TRUE(c.next == -1 || (c.next >= 0 && c.next < static_cast<int>(d.clips.size())));
                EXPECT_TRUE(c.hotX >= 0 && c.hotX <= c.w && c.hotY >= 0 && c.hotY <= c.h);
                // One scale and one depth hold for the whole sprite: every
                // section gives the same.
                EXPECT_EQ(c.hscale, d.clips[0].hscale);
                EXPECT_EQ(c.vscale, d.clips[0].vscale);
                EXPECT_EQ(c.z, d.clips[0].z);
                for (const Rect& f : framesOf(c, wrap)) {
                    ASSERT_TRUE(inside(p, f)) << "frame at " << f.x << "," << f.y;
                    EXPECT_GT(drawnTexels(p, f, 24), 0) << "empty frame at " << f.x << "," << f.y;
                }
            }
        }
    }
}

TEST(DrawFiles, TheWorldsOwnDrawsExistAndPlayWithinTheirEffectsLives) {
    struct Fixed {
        int id;
        std::string file;
        int clips;    // at least
        int lifetime; // frames the world shows it (effects), 0 for others
        bool shape;   // it collides
    };
    std::vector<Fixed> fixed = {
        {12, "effect_power_up.ini", 1, 90, false},       {14, "effect_extend.ini", 1, 90, false},
        {20, "effect_ship_explosion.ini", 1, 70, false}, {21, "effect_spark.ini", 1, 20, false},
        {23, "effect_bomb.ini", 1, 120, false},
    };
    for (int level = 0; level < 4; ++level) {
        // Weapon 0 fires clips 0, 1 and 2 in every burst.
        fixed.push_back({level, "shot_w0_l" + std::to_string(level) + ".ini", 3, 0, true});
        fixed.push_back({4 + level, "shot_w1_l" + std::to_string(level) + ".ini", 1, 0, true});
        fixed.push_back({8 + level, "shot_w2_l" + std::to_string(level) + ".ini", 1, 0, true});
    }
    const char* const items[7] = {"item_500.ini",       "item_1000.ini", "item_2000.ini", "item_power_small.ini",
                                  "item_power_big.ini", "item_bomb.ini", "item_life.ini"};
    for (int k = 0; k < 7; ++k)
        fixed.push_back({80 + k, items[k], 1, 0, true});
    for (const Fixed& f : fixed) {
        SCOPED_TRACE("draw " + std::to_string(f.id) + " " + f.file);
        ASSERT_TRUE(exists("draw/" + f.file));
        const DrawFile d = readDraw(f.file);
        EXPECT_GE(static_cast<int>(d.clips.size()), f.clips);
        EXPECT_EQ(f.id < 12, f.file.rfind("shot_", 0) == 0) << "ids below 12 take the ship's digit";
        EXPECT_EQ(d.shape().rects.empty(), !f.shape);
        if (f.lifetime > 0 && d.clips[0].loop == 0) {
            // An explosion that ends must end inside the effect's life.
            const float seconds = static_cast<float>(d.clips[0].frames) / static_cast<float>(d.clips[0].fps);
            EXPECT_LE(seconds, static_cast<float>(f.lifetime) / 60.0f);
        }
    }
    // The items are caught by touching: their shapes are not smaller than
    // their looks' cores.
    for (int k = 0; k < 7; ++k) {
        const CcdShape item = readDraw(items[k]).shape();
        CcdShape ship;
        ship.addRect(-2, -2, 2, 2);
        EXPECT_TRUE(item.hit(ship, 0, 0, 6, 6)) << items[k];
    }
}

TEST(DrawFiles, CollisionShapesMeetTheShipsHitBoxInsideTheirLooks) {
    CcdShape ship;
    ship.addRect(-2.0f, -2.0f, 2.0f, 2.0f);
    const DrawFile shot = readDraw("shot_w0_l0.ini");
    for (const std::string& name : drawFiles()) {
        const DrawFile d = readDraw(name);
        const CcdShape shape = d.shape();
        if (shape.rects.empty() && shape.balls.empty())
            continue;
        SCOPED_TRACE(name);
        // Balls meet a rectangle only near its edges: over the ship's small
        // box a ball would miss when centred on it. Every shape here is
        // made of rectangles.
        for (const Clip& c : d.clips)
            EXPECT_EQ(c.balls, 0);
        const Clip& c0 = d.clips[0];
        const plat::Picture& p = picture(texturesOf(d)[0]);
        // How far the look reaches from the hot spot, in play-field pixels.
        int left = 0, right = 0, up = 0, down = 0;
        for (int y = 0; y < static_cast<int>(c0.h); ++y)
            for (int x = 0; x < static_cast<int>(c0.w); ++x)
                if (alphaOf(texel(p, static_cast<int>(c0.x) + x, static_cast<int>(c0.y) + y)) > 128) {
                    const float dx = (static_cast<float>(x) + 0.5f - c0.hotX) * c0.hscale;
                    const float dy = (static_cast<float>(y) + 0.5f - c0.hotY) * c0.vscale;
                    left = std::max(left, static_cast<int>(std::ceil(-dx)));
                    right = std::max(right, static_cast<int>(std::ceil(dx)));
                    up = std::max(up, static_cast<int>(std::ceil(-dy)));
                    down = std::max(down, static_cast<int>(std::ceil(dy)));
                }
        // The ship at the object's position is hit (or touches the enemy).
        EXPECT_TRUE(ship.hit(shape, 0, 0, 0, 0));
        const bool bullet = name.rfind("bullet_", 0) == 0;
        const bool enemy = name.rfind("enemy_", 0) == 0 || name.rfind("boss_", 0) == 0;
        if (bullet || enemy) {
            // What hurts or stops the ship does so only inside its look:
            // where the look only brushes the ship's box, nothing is hit.
            EXPECT_FALSE(ship.hit(shape, 0, 0, static_cast<float>(-left - 2), 0)) << "left " << left;
            EXPECT_FALSE(ship.hit(shape, 0, 0, static_cast<float>(right + 2), 0)) << "right " << right;
            EXPECT_FALSE(ship.hit(shape, 0, 0, 0, static_cast<float>(-up - 2))) << "up " << up;
            EXPECT_FALSE(ship.hit(shape, 0, 0, 0, static_cast<float>(down + 2))) << "down " << down;
        }
        // An enemy is hit by the weakest shot in its middle.
        if (enemy) {
            EXPECT_TRUE(shot.shape().hit(shape, 0, 0, 0, 0));
        }
        // An enemy bullet's shape is a small part of its look, forgiving
        // near misses in a dense curtain, and it lies nearer than the ship
        // (z 0.1), so no bullet hides under it.
        if (bullet) {
            for (const cdRect& r : shape.rects) {
                EXPECT_LE(r.x2 - r.x1, 0.8f * static_cast<float>(left + right));
                EXPECT_LE(r.y2 - r.y1, 0.8f * static_cast<float>(up + down));
            }
            EXPECT_LT(c0.z, 0.1f);
        }
    }
}

// ---------------------------------------------------------------- backgrounds

TEST(Backgrounds, ChainsStayInsideTheirTablesAndTheirBlocksMeetEdgeToEdge) {
    for (const char* file : {"bg1.ini", "bg2.ini"}) {
        SCOPED_TRACE(file);
        const std::string path = contentPath(file);
        ASSERT_TRUE(exists(file));
        const int numData = iniInt(path, "info", "numData", -1);
        const int numBlock = iniInt(path, "info", "numBlock", -1);
        const int start = iniInt(path, "info", "startBlock", -1);
        const std::string texName = iniString(path, "info", "texName");
        ASSERT_TRUE(numData >= 1 && numData <= 16);
        ASSERT_TRUE(numBlock >= 4 && numBlock <= 32);
        EXPECT_GT(iniFloat(path, "info", "speed", 0.0f), 0.0f);
        std::vector<std::string> pictures;
        for (int i = 0; i < numData; ++i) {
            const std::string name = texName + std::to_string(i) + ".png";
            EXPECT_LE(name.size(), 31u);
            ASSERT_TRUE(exists(name)) << name;
            const plat::Picture& p = picture(name);
            ASSERT_GE(p.width, 224);
            ASSERT_GE(p.height, 256);
            // A hole would show the play field's white clear colour.
            EXPECT_TRUE(allOpaque(p, Rect{0, 0, 224, 256})) << name;
            pictures.push_back(name);
        }
        std::vector<int> data(static_cast<size_t>(numBlock)), next(static_cast<size_t>(numBlock));
        for (int i = 0; i < numBlock; ++i) {
            data[static_cast<size_t>(i)] = iniInt(path, std::to_string(i), "dataIndex", -1);
            next[static_cast<size_t>(i)] = iniInt(path, std::to_string(i), "nextBlock", -1);
            ASSERT_TRUE(data[static_cast<size_t>(i)] >= 0 && data[static_cast<size_t>(i)] < numData) << "block " << i;
            ASSERT_TRUE(next[static_cast<size_t>(i)] >= -1 && next[static_cast<size_t>(i)] < numBlock) << "block " << i;
        }
        ASSERT_TRUE(start >= 0 && start < numBlock);
        ASSERT_NE(next[static_cast<size_t>(start)], -1) << "a chain of at least two blocks";
        // The chain ends, visits every block and stays edge to edge: the
        // bottom row of the block above meets the top row of the one below.
        std::set<int> seen;
        int b = start;
        while (b != -1) {
            ASSERT_TRUE(seen.insert(b).second) << "the chain loops at block " << b;
            const int above = next[static_cast<size_t>(b)];
            if (above != -1) {
                const plat::Picture& lower = picture(pictures[static_cast<size_t>(data[static_cast<size_t>(b)])]);
                const plat::Picture& upper = picture(pictures[static_cast<size_t>(data[static_cast<size_t>(above)])]);
                auto rowStep = [](const plat::Picture& a, int ya, const plat::Picture& c, int yc) {
                    float sum = 0.0f;
                    for (int x = 0; x < 224; ++x)
                        for (int sh : {0, 8, 16}) {
                            const int va = static_cast<int>((texel(a, x, ya) >> sh) & 0xFF);
                            const int vc = static_cast<int>((texel(c, x, yc) >> sh) & 0xFF);
                            sum += static_cast<float>(std::abs(va - vc));
                        }
                    return sum / (224.0f * 3.0f);
                };
                const float seam = rowStep(upper, 255, lower, 0);
                // Compared with the step between two rows inside a picture.
                const float inner = 0.5f * (rowStep(lower, 0, lower, 1) + rowStep(upper, 254, upper, 255));
                EXPECT_LE(seam, 2.0f * inner + 4.0f) << "blocks " << b << " and " << above;
            }
            b = above;
        }
        EXPECT_EQ(static_cast<int>(seen.size()), numBlock) << "blocks outside the chain";
    }
}
