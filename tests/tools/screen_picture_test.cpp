// The screenshot writer: a picture of few colours comes back exactly; one of
// many comes back within the error of its palette; a file that cannot be
// written says so.
#include "platform/picture.h"
#include "tests/support/scratch.h"
#include "tools/screenshots/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using tbxtest::ScratchDir;

// Reads the file through the platform's decoder, so the tests compare decoded pixels and not file
// bytes. A failed decode is reported with its reason, but the caller carries on with the returned
// picture.
plat::Picture readBack(const std::string& file) {
    const std::string bytes = tbxtest::readFile(file);
    plat::Picture p;
    std::string why;
    EXPECT_TRUE(plat::decodePicture(bytes.data(), bytes.size(), plat::pictureMaxSide, p, &why)) << why;
    return p;
}

// The largest difference in blue, green or red; alpha is left out. 0x102030 against 0x142530
// differs by 4, 5 and 0, which gives 5.
int channelError(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

TEST(ScreenPicture, FewColoursComeBackExactlyAndOpaque) {
    ScratchDir dir;
    const int w = 37, h = 11; // odd sizes: rows are not padded
    std::vector<uint32_t> argb(w * h);
    // The remainder is below 200, so the 407 pixels hold at most 200 colours and fit a palette of
    // 256. Pixel 1 has remainder 161 and colour 0xA243E3. The largest product stays below
    // 0x01000000, so alpha is 0 throughout.
    for (int i = 0; i < w * h; ++i)
        argb[i] = 0x00000000u | static_cast<uint32_t>((i * 2654435761u) % 200) * 0x010203u; // alpha ignored
    const std::string file = dir.path() + "/few.png";
    ASSERT_GT(tbxtools::writeScreenPicture(file, argb, w, h), 0u);
    const plat::Picture p = readBack(file);
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(p.texels[i], 0xFF000000u | (argb[i] & 0xFFFFFFu)) << "pixel " << i;
    // If an assertion returns earlier, the destructor removes the directory.
    dir.leave(true);
}

TEST(ScreenPicture, ManyColoursShareAPaletteOfNearColours) {
    // A smooth gradient of 4096 colours: every pixel lands on a near entry.
    std::vector<uint32_t> argb;
    // 16 levels in each channel make 4096 colours, which also fill the 64 by 64 picture written
    // below.
    for (uint32_t r = 0; r < 256; r += 16)
        for (uint32_t g = 0; g < 256; g += 16)
            for (uint32_t b = 0; b < 256; b += 16)
                argb.push_back(0xFF000000u | r << 16 | g << 8 | b);
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    tbxtools::reduceColours(argb, 256, palette, indices);
    ASSERT_EQ(palette.size(), 256u);
    ASSERT_EQ(indices.size(), argb.size());
    int worst = 0;
    for (size_t i = 0; i < argb.size(); ++i)
        worst = std::max(worst, channelError(argb[i], palette[indices[i]]));
    // Neighbouring levels are 16 apart, so 40 allows an error of two and a half steps in a
    // channel.
    EXPECT_LE(worst, 40);

    ScratchDir dir;
    const std::string file = dir.path() + "/many.png";
    ASSERT_GT(tbxtools::writeScreenPicture(file, argb, 64, 64), 0u);
    const plat::Picture p = readBack(file);
    ASSERT_EQ(p.texels.size(), argb.size());
    // The file must match the palette and indices computed above, so the writer has to reduce the
    // same pixels to the same result as the direct call.
    for (size_t i = 0; i < argb.size(); ++i)
        ASSERT_EQ(p.texels[i], 0xFF000000u | palette[indices[i]]);
    dir.leave(true);
}

// A return of 0 means refused: here for a missing folder, for 16 pixels given as 5 by 4, which
// needs 20, and for an empty picture. The last check shows that a refusal leaves no file behind.
TEST(ScreenPicture, RefusesWhatItCannotWrite) {
    const std::vector<uint32_t> argb(16, 0xFF102030u);
    EXPECT_EQ(tbxtools::writeScreenPicture("/nonexistent-folder/x.png", argb, 4, 4), 0u);
    EXPECT_EQ(tbxtools::writeScreenPicture("/tmp/never.png", argb, 5, 4), 0u); // size does not match
    EXPECT_EQ(tbxtools::writeScreenPicture("/tmp/never.png", {}, 0, 0), 0u);
    EXPECT_FALSE(tbxtest::fileExists("/tmp/never.png"));
}

} // namespace
