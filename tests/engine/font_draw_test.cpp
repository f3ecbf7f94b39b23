// Text drawn into textures of the graphics driver on the recording back end,
// whose textures keep their texels in memory.
#include "engine/CftFreetype2.h"
#include "engine/VorloDevice.h"
#include "tests/support/alloc_probe.h"
#include "tests/support/game_harness.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr uint32_t kFill = 0xFF123456u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct FontDraw : tbxtest::GameTest {
    void SetUp() override {
        if (!tbxtest::fileExists(kCjkFont))
            GTEST_SKIP() << "fonts-wqy-microhei is not installed";
        device = harness.startDevice();
        gx = device->gx;
        ft = CftFreetype2::current();
        ASSERT_NE(gx, nullptr);
        ASSERT_NE(ft, nullptr);
        ASSERT_TRUE(ft->loadFont(kCjkFont));
        ASSERT_TRUE(ft->setPixelSize(26, 26));
    }
    void TearDown() override {
        for (gxTexture t : made)
            gx->freeTexture(t);
    }

    // A texture of the given size filled with one value.
    gxTexture texture(int32_t w, int32_t h, uint32_t fill = kFill) {
        const gxTexture t = gx->createTexture(w, h);
        made.push_back(t);
        EXPECT_EQ(gx->textureWidth(t), w) << "sizes here are powers of two";
        uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
        std::fill(p, p + w * h, fill);
        gx->unlockTexture(t);
        return t;
    }
    std::vector<uint32_t> texels(gxTexture t) {
        const int32_t w = gx->textureWidth(t), h = gx->textureHeight(t);
        uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
        EXPECT_NE(p, nullptr) << "the texture was left locked";
        if (!p)
            return {};
        std::vector<uint32_t> v(p, p + w * h);
        gx->unlockTexture(t);
        return v;
    }
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    // Where the texels differ from the fill.
    static Box changed(const std::vector<uint32_t>& v, int w, uint32_t fill = kFill) {
        Box b;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == fill)
                continue;
            const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
        return b;
    }

    VorloDevice* device = nullptr;
    Igx* gx = nullptr;
    CftFreetype2* ft = nullptr;
    std::vector<gxTexture> made;
};

} // namespace

TEST_F(FontDraw, OneGlyphIsItsCoverageBlendedAtItsPlace) {
    const gxTexture t = texture(64, 64);
    ft->drawText(t, "A", 0xFFFF0000u, 10, 12);
    const std::vector<uint32_t> got = texels(t);

    // The same glyph straight from FreeType.
    FT_Face face = ft->face;
    FT_Vector origin = {0, 0};
    FT_Set_Transform(face, nullptr, &origin);
    ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_RENDER), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    ASSERT_GT(bm.rows, 10u);
    const int left = 10 + 2 * face->glyph->bitmap_left; // the first glyph's bearing counts twice
    const int top = 12;                                 // its top row lands on y
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) {
            const int gr = r - top, gc = c - left;
            uint32_t expected = kFill;
            if (gr >= 0 && gr < static_cast<int>(bm.rows) && gc >= 0 && gc < static_cast<int>(bm.width))
                expected = ftBlend(kFill, 0xFFFF0000u, bm.buffer[gr * bm.pitch + gc]);
            ASSERT_EQ(got[static_cast<size_t>(r * 64 + c)], expected) << c << "," << r;
        }
    }
}

TEST_F(FontDraw, AnEmptyTextChangesNothingAndUnlocks) {
    const gxTexture t = texture(32, 32);
    ft->drawText(t, "", kWhite, 4, 4);
    const std::vector<uint32_t> got = texels(t); // locks again: it was unlocked
    EXPECT_TRUE(changed(got, 32).empty());
    // A null text is an empty one.
    ft->drawText(t, nullptr, kWhite, 4, 4);
    EXPECT_TRUE(changed(texels(t), 32).empty());
}

TEST_F(FontDraw, ThePenStartsOverOnEveryCall) {
    const gxTexture a = texture(256, 64);
    const gxTexture b = texture(256, 64);
    const gxTexture other = texture(256, 64);
    ft->drawText(a, "Score 12345", kWhite, 3, 5);
    ft->drawText(other, "Combo 99", kWhite, 40, 20); // moves the pen on
    ft->drawText(b, "Score 12345", kWhite, 3, 5);
    EXPECT_EQ(texels(a), texels(b));
    EXPECT_FALSE(changed(texels(a), 256).empty());
}

TEST_F(FontDraw, TheStopCodePointEndsTheText) {
    const gxTexture a = texture(256, 64);
    const gxTexture b = texture(256, 64);
    ft->drawText(a, "AB", kWhite, 2, 2);
    ft->drawText(b, "AB\xEF\xB7\xBD" "CD", kWhite, 2, 2);
    EXPECT_EQ(texels(a), texels(b));
    const gxTexture c = texture(256, 64);
    ft->drawText(c, "ABCD", kWhite, 2, 2);
    EXPECT_NE(texels(a), texels(c));
}

TEST_F(FontDraw, CjkTextIsDrawnFromUtf8) {
    const gxTexture t = texture(128, 64);
    ft->drawText(t, "\xE4\xBD\xA0\xE5\xA5\xBD", kWhite, 2, 2); // two CJK characters
    const Box b = changed(texels(t), 128);
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.right - b.left, 40) << "two glyphs of about 26 pixels each";
    EXPECT_EQ(b.top, 2);
}

TEST_F(FontDraw, GlyphsOutsideTheTextureAreClipped) {
    // Nothing may land outside the texture: the sanitizers see the ends of
    // its buffer, and a row that wrapped would show at the other edge.
    const int w = 64, h = 32;
    // A tall glyph after a short one at y 0 reaches above row 0.
    const gxTexture tall = texture(w, h);
    ft->drawText(tall, "a\xE4\xBD\xA0|", kWhite, 0, 0);
    const Box tallBox = changed(texels(tall), w);
    ASSERT_FALSE(tallBox.empty());
    EXPECT_EQ(tallBox.top, 0);
    // Past the right edge: nothing wraps to the left of the next rows.
    const gxTexture right = texture(w, h);
    ft->drawText(right, "WWWW", kWhite, 50, 8);
    const Box rightBox = changed(texels(right), w);
    ASSERT_FALSE(rightBox.empty());
    EXPECT_GE(rightBox.left, 40);
    EXPECT_EQ(rightBox.right, w - 1);
    // Past the left edge: nothing wraps to the right of the rows above.
    const gxTexture left = texture(w, h);
    ft->drawText(left, "WWWW", kWhite, -60, 8);
    const Box leftBox = changed(texels(left), w);
    ASSERT_FALSE(leftBox.empty());
    EXPECT_EQ(leftBox.left, 0);
    EXPECT_LT(leftBox.right, 40);
    // Past the bottom, and far away.
    const gxTexture bottom = texture(w, h);
    ft->drawText(bottom, "gjpq", kWhite, 20, 28);
    EXPECT_EQ(changed(texels(bottom), w).bottom, h - 1);
    const gxTexture far = texture(w, h);
    ft->drawText(far, "far", kWhite, 100000, -100000);
    ft->drawText(far, "far", kWhite, INT32_MIN, INT32_MAX);
    EXPECT_TRUE(changed(texels(far), w).empty());
}

TEST_F(FontDraw, ALongTextStaysInItsBuffer) {
    const gxTexture t = texture(128, 64);
    const std::string ascii(3000, 'W');
    ft->drawText(t, ascii.c_str(), kWhite, 0, 0);
    std::string cjk;
    for (int i = 0; i < 700; ++i)
        cjk += "\xE4\xBD\xA0"; // 2100 bytes
    ft->drawText(t, cjk.c_str(), kWhite, 0, 30);
    // The text buffer is left cleared.
    for (char32_t u : ft->wideText)
        ASSERT_EQ(u, U'\0');
    EXPECT_FALSE(changed(texels(t), 128).empty());
}

TEST_F(FontDraw, WithoutAFaceOrALockNothingIsDrawn) {
    const gxTexture t = texture(32, 32);
    // A texture that cannot be locked (none) is left alone.
    ft->drawText(0, "A", kWhite, 0, 0);
    ft->destroy();
    ASSERT_TRUE(ft->create());
    ft->drawText(t, "A", kWhite, 0, 0);
    EXPECT_TRUE(changed(texels(t), 32).empty());
}

TEST_F(FontDraw, AGlyphLargerThanTheFontHeapIsSkipped) {
    // A font can ask for glyph bitmaps of any size; here a huge pixel size
    // stands in for such a font: 'W' at 20000 pixels would take some 300 MB.
    const gxTexture t = texture(64, 64);
    ASSERT_TRUE(ft->setPixelSize(20000, 20000));
    {
        tbxtest::AllocationProbe probe;
        ft->drawText(t, "W", kWhite, 0, 0);
        EXPECT_LT(probe.largestBlock(), CftFreetype2::memoryCap);
        EXPECT_LT(probe.peakBytes(), CftFreetype2::memoryCap + (size_t(1) << 20));
    }
    EXPECT_EQ(ft->error, FT_Err_Out_Of_Memory);
    EXPECT_LE(ft->memoryInUse(), CftFreetype2::memoryCap);
    EXPECT_TRUE(changed(texels(t), 64).empty());
    // Glyphs of a sensible size draw as before.
    ASSERT_TRUE(ft->setPixelSize(26, 26));
    ft->drawText(t, "W", kWhite, 0, 20);
    EXPECT_EQ(ft->error, 0);
    EXPECT_FALSE(changed(texels(t), 64).empty());
}
