/*
 * Checks what text drawing rests on, from plain functions up to the device. The blend and the
 * UTF-8 decoder run on tables of worked values and need no device. The font driver is then taken
 * by hand from instance and create, through loading and sizing a face, to destroy and delete, each
 * step relying on the state the one before it left. The last test lets the device create the
 * driver and reads the start-up order out of the log. In both driver tests CftFreetype2::current()
 * must be null once the driver is gone.
 */
#include "engine/CftFreetype2.h"
#include "engine/VorloDevice.h"
#include "engine/utf8.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const char* const kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
} // namespace

TEST(FontBlend, EachChannelMixesByCoverageAndAlphaIsTheCoverage) {
    const struct {
        uint32_t texel, colour, coverage, expected;
    } cases[] = {
        {0xFFFFFFFFu, 0xFFFF0000u, 128, 0x80FF7F7Fu}, // red at half over opaque white
        {0xFF123456u, 0xFFFFFFFFu, 0, 0x00123456u},   // no coverage: colour kept, transparent
        {0x12ABCDEFu, 0xFF000000u, 255, 0xFF000000u}, // full coverage in black
        {0x00000000u, 0x00FFFFFFu, 255, 0xFFFFFFFFu}, // the colour's alpha is not used
        {0xFF000000u, 0xFFFFFFFFu, 1, 0x01010101u},   // 0 + floor(255 * 1 / 255)
        {0xFFFFFFFFu, 0xFF000000u, 1, 0x01FEFEFEu},   // floor(255 * 254 / 255) + 0
        {0xFF804020u, 0xFF20C0FFu, 100, 0x64597177u}, // 77 + 12, 38 + 75, 19 + 100
    };
    // The two products are divided and cut off separately before they are added. In the last row
    // red is floor(128 * 155 / 255) + floor(32 * 100 / 255) = 77 + 12 = 89 (0x59); one division of
    // the sum would give 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.texel << " " << c.colour << " " << std::dec << c.coverage);
        EXPECT_EQ(ftBlend(c.texel, c.colour, c.coverage), c.expected);
    }
    // Every channel stays within a byte for every coverage.
    for (uint32_t a = 0; a <= 255; ++a) {
        // White over white adds 255 - a and a, so each colour channel is exactly 255 and nothing
        // carries into the channel above.
        const uint32_t v = ftBlend(0xFFFFFFFFu, 0xFFFFFFFFu, a);
        ASSERT_EQ(v, (a << 24) | 0x00FFFFFFu) << a;
    }
}

TEST(Utf8, DecodesToCodePoints) {
    const struct {
        const char* text;
        std::u32string expected;
    } cases[] = {
        {"", U""},
        {"Score 100", U"Score 100"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", U"\u4F60\u597D"},
        {"\xEF\xB7\xBD", U"\uFDFD"},
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"a\x80z", U"a\uFFFDz"},                     // stray continuation byte
        {"\xE4\xBD", U"\uFFFD\uFFFD"},               // cut at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},               // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},     // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xFF", U"\uFFFD"},
    };
    // In the malformed rows each rejected byte gives its own U+FFFD, so the three bytes of a
    // surrogate give three, not one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char32_t out[16];
        const size_t n = utf8Decode(c.text, out, 16);
        EXPECT_EQ(std::u32string(out, n), c.expected);
        EXPECT_EQ(out[n], U'\0');
    }
}

TEST(Utf8, NeverWritesBeyondItsBuffer) {
    const std::string longText(5000, 'x');
    char32_t out[1001];
    // A marker just past the 1000 elements the decoder is told of; the last of those goes to the
    // terminator, which leaves 999 characters.
    out[1000] = U'#';
    EXPECT_EQ(utf8Decode(longText.c_str(), out, 1000), 999u);
    EXPECT_EQ(out[999], U'\0');
    EXPECT_EQ(out[1000], U'#');
    // The long text left 'x' in out[0]. The null text must put the terminator there, and the call
    // with no room must then leave it alone instead of storing 'a'.
    EXPECT_EQ(utf8Decode(nullptr, out, 4), 0u);
    EXPECT_EQ(utf8Decode("abc", out, 0), 0u);
    EXPECT_EQ(out[0], U'\0');
}

TEST(FontDriver, LoadsAFaceAndItsSizes) {
    CftFreetype2* ft = CftFreetype2::instance();
    // Before create there is no library: nothing loads.
    EXPECT_FALSE(ft->loadFont(kCjkFont));
    // Capturing starts after the refused load, so the exact comparison below covers the lines of
    // create alone.
    tbxtest::LogCapture log;
    ASSERT_TRUE(ft->create());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"info::FT::freetype2::begin create ft!\n",
                                                     "info::FT::freetype2::create ft complete!\n"}));
    EXPECT_FALSE(ft->setPixelSize(26, 26)) << "no face yet";
    EXPECT_FALSE(ft->loadFont("simhei.ttf"));
    EXPECT_NE(ft->error, 0);
    EXPECT_EQ(ft->face, nullptr);
    tbxtest::writeFile("broken.ttf", std::string("not a font at all"));
    EXPECT_FALSE(ft->loadFont("broken.ttf"));
    if (!tbxtest::fileExists(kCjkFont))
        GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    ASSERT_TRUE(ft->loadFont(kCjkFont));
    FT_Face first = ft->face;
    EXPECT_TRUE(ft->setPixelSize(26, 26));
    // The failed loads left error non-zero; success has to bring it back to 0.
    EXPECT_EQ(ft->error, 0);
    // The collection's first face covers CJK as well as Latin.
    EXPECT_NE(FT_Get_Char_Index(ft->face, 0x4F60), 0u);
    EXPECT_NE(FT_Get_Char_Index(ft->face, 'A'), 0u);
    // A failed load keeps the face there is; a new one replaces it.
    EXPECT_FALSE(ft->loadFont("missing.ttf"));
    EXPECT_EQ(ft->face, first);
    EXPECT_TRUE(ft->loadFont(kCjkFont));
    // Compared with null rather than with first, because a new face may be given the address of
    // the old one.
    EXPECT_NE(ft->face, nullptr);
    ft->destroy();
    EXPECT_EQ(ft->face, nullptr);
    EXPECT_EQ(ft->library, nullptr);
    delete ft;
    EXPECT_EQ(CftFreetype2::current(), nullptr);
}

using FontDriverDevice = tbxtest::GameTest;

TEST_F(FontDriverDevice, CreatedFifthByTheDevice) {
    tbxtest::LogCapture log;
    VorloDevice* device = harness.startDevice(tbxtest::allDrivers & ~tbxtest::osDriver);
    ASSERT_NE(device->ft, nullptr);
    EXPECT_EQ(device->ft, CftFreetype2::current());
    EXPECT_EQ(CftFreetype2::current()->device, device);
    const int snd = log.find("info::Snd::Audiere::create snd complete!");
    const int begin = log.find("info::FT::freetype2::begin create ft!");
    const int done = log.find("info::FT::freetype2::create ft complete!");
    // With snd known to be 0 or more, each later comparison proves both that its line was logged
    // and that it came after the one before.
    EXPECT_GE(snd, 0);
    EXPECT_GT(begin, snd);
    EXPECT_GT(done, begin);
    EXPECT_GT(log.find("info::vorloDevice::all driver created"), done);
    // Without a face (or a graphics driver) text draws nothing and is safe.
    device->ft->drawText(1, "text", 0xFFFFFFFFu, 0, 0);
    device->release();
    EXPECT_EQ(CftFreetype2::current(), nullptr);
    delete device;
}
