// The picture decoder: every form of PNG comes out as the same ARGB texels;
// damaged and absurd files are refused without reading past their end, and
// without allocating more than the file can hold.
#include "platform/picture.h"
#include "tests/support/alloc_probe.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tbxtest::makePng;
using tbxtest::PngForm;
using tbxtest::PngKind;

namespace {

// A small picture whose texels survive every form: grey levels in the red,
// green and blue alike, a few alphas, few enough colours for a palette.
std::vector<uint32_t> greyPicture(int w, int h, bool withAlpha, uint32_t levels) {
    std::vector<uint32_t> t;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = ((static_cast<uint32_t>(x + y * w) % levels) * 255u) / (levels - 1u);
            const uint32_t a = withAlpha ? (x % 3 == 0 ? 0u : x % 3 == 1 ? 128u : 255u) : 255u;
            t.push_back(a << 24 | v << 16 | v << 8 | v);
        }
    return t;
}

} // namespace

TEST(Picture, EveryFormDecodesToTheSameTexels) {
    const int w = 7, h = 5;
    const struct {
        const char* name;
        PngForm form;
        bool alpha;
        uint32_t levels; // grey levels the form can carry
    } cases[] = {
        {"rgba 8", {PngKind::Rgba, 8, false}, true, 256},
        {"rgba 16", {PngKind::Rgba, 16, false}, true, 256},
        {"rgb 8 (opaque)", {PngKind::Rgb, 8, false}, false, 256},
        {"rgb 16", {PngKind::Rgb, 16, false}, false, 256},
        {"grey 8", {PngKind::Grey, 8, false}, false, 256},
        {"grey 16", {PngKind::Grey, 16, false}, false, 256},
        {"grey 4", {PngKind::Grey, 4, false}, false, 16},
        {"grey 2", {PngKind::Grey, 2, false}, false, 4},
        {"grey 1", {PngKind::Grey, 1, false}, false, 2},
        {"grey with alpha", {PngKind::GreyAlpha, 8, false}, true, 256},
        {"palette 8 with transparency", {PngKind::Palette, 8, false}, true, 8},
        {"palette 4, opaque", {PngKind::Palette, 4, false}, false, 8},
        {"palette 2", {PngKind::Palette, 2, false}, false, 4},
        {"interlaced rgba", {PngKind::Rgba, 8, true}, true, 256},
        {"interlaced palette", {PngKind::Palette, 8, true}, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> want = greyPicture(w, h, c.alpha, c.levels);
        const std::vector<uint8_t> file = makePng(want, w, h, c.form);
        plat::Picture pic;
        std::string why;
        ASSERT_TRUE(plat::decodePicture(file.data(), file.size(), 4096, pic, &why)) << why;
        EXPECT_EQ(pic.width, w);
        EXPECT_EQ(pic.height, h);
        EXPECT_EQ(pic.texels, want);
    }
}

TEST(Picture, ColoursKeepTheirChannels) {
    const std::vector<uint32_t> want = {0xFF102030u, 0x80FF0000u, 0x0000FF00u, 0xFF0000FFu, 0x01ABCDEFu, 0xFFFFFFFFu};
    const std::vector<uint8_t> file = makePng(want, 3, 2);
    plat::Picture pic;
    ASSERT_TRUE(plat::decodePicture(file.data(), file.size(), 16, pic));
    EXPECT_EQ(pic.texels, want);
}

TEST(Picture, DamagedOrAbsurdFilesAreRefused) {
    const std::vector<uint8_t> good = makePng(tbxtest::testPattern(20, 10), 20, 10);
    plat::Picture pic;
    ASSERT_TRUE(plat::decodePicture(good.data(), good.size(), 4096, pic));

    // Cut short anywhere: in the signature, the header, the data, the end chunk.
    for (size_t cut : {size_t(0), size_t(4), size_t(8), size_t(20), size_t(33), good.size() / 2, good.size() - 13,
                       good.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
        std::string why;
        EXPECT_FALSE(plat::decodePicture(part.data(), part.size(), 4096, pic, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(pic.texels.empty());
    }

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t maxSide;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> huge = good;
        tbxtest::setPngSize(huge, 100000, 100000);
        cases.push_back({"a header claiming 100000 by 100000", huge, 4096});
        std::vector<uint8_t> zero = good;
        tbxtest::setPngSize(zero, 0, 10);
        cases.push_back({"a header claiming width 0", zero, 4096});
        std::vector<uint8_t> wide = good;
        tbxtest::setPngSize(wide, 0x7FFFFFFFu, 1);
        cases.push_back({"a header claiming 2^31 - 1 wide", wide, 4096});
        std::vector<uint8_t> badSum = good;
        badSum[18] ^= 0x01; // the width changes, the checksum does not
        cases.push_back({"a header whose checksum fails", badSum, 4096});
        cases.push_back({"a picture wider than allowed", good, 16});
        std::vector<uint8_t> garbled = good;
        for (size_t i = 41; i < garbled.size() - 20; ++i)
            garbled[i] = static_cast<uint8_t>(i * 7);
        cases.push_back({"garbled image data", garbled, 4096});
        cases.push_back({"not a picture", std::vector<uint8_t>{'D', 'D', 'S', ' ', 0, 0, 0, 0, 0, 0, 0, 0}, 4096});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(plat::decodePicture(c.bytes.data(), c.bytes.size(), c.maxSide, pic, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(pic.width, 0);
        EXPECT_TRUE(pic.texels.empty());
    }
    EXPECT_FALSE(plat::decodePicture(nullptr, 100, 4096, pic));
}

namespace {

// Far more than refusing a small file takes, far less than any declared size
// below would cost.
constexpr size_t kSmallAllocation = size_t(1) << 20;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

} // namespace

TEST(Picture, DeclaredSizesBeyondTheFileAreRefusedWithoutLargeAllocations) {
    const std::vector<uint8_t> good = makePng(tbxtest::testPattern(20, 10), 20, 10);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Found by fuzzing: a palette picture whose suggested-palette chunk says
    // 0x73737373 bytes; libpng asked for 1.9 GB before it found the end.
    cases.push_back({"the fuzzer's suggested palette", bytesOf(tbxtest::readFile(
                                                           tbxtest::sourcePath("tests/fuzz/seeds/picture/"
                                                                               "splt_length_past_end.png")))});
    {
        std::vector<uint8_t> png = good;
        tbxtest::insertPngChunk(png, "zTXt", bytesOf("Comment"), 0x40000000u);
        cases.push_back({"a text chunk longer than the file", png});
    }
    {
        std::vector<uint8_t> png = good;
        tbxtest::insertPngChunk(png, "ruSt", {1, 2, 3}, 0x80000003u);
        cases.push_back({"a chunk length with the top bit set", png});
    }
    {
        std::vector<uint8_t> png = good;
        tbxtest::setPngSize(png, 4096, 4096);
        cases.push_back({"a header claiming 4096 by 4096 over 20 by 10 texels of data", png});
    }
    {
        std::vector<uint8_t> png = good;
        png.resize(png.size() - 12); // the end chunk
        cases.push_back({"no end chunk", png});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 8u);
        plat::Picture pic;
        std::string why;
        tbxtest::AllocationProbe probe;
        EXPECT_FALSE(plat::decodePicture(c.bytes.data(), c.bytes.size(), 4096, pic, &why));
        EXPECT_LT(probe.largestBlock(), kSmallAllocation);
        EXPECT_LT(probe.peakBytes(), kSmallAllocation);
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(pic.texels.empty());
    }
}

TEST(Picture, FilesAtTheLimitsStillDecode) {
    // Texts and other ancillary chunks are skipped, whatever they hold.
    {
        const std::vector<uint32_t> want = tbxtest::testPattern(20, 10);
        std::vector<uint8_t> png = makePng(want, 20, 10);
        tbxtest::insertPngChunk(png, "tEXt", bytesOf(std::string("Comment") + '\0' + std::string(3000, 'x')));
        tbxtest::insertPngChunk(png, "sPLT", bytesOf(std::string("palette") + '\0' + '\x08' + "rgba01"));
        tbxtest::insertPngChunk(png, "ruSt", std::vector<uint8_t>(100, 7));
        plat::Picture pic;
        std::string why;
        ASSERT_TRUE(plat::decodePicture(png.data(), png.size(), 4096, pic, &why)) << why;
        EXPECT_EQ(pic.texels, want);
    }
    // The most compressible picture there is: one bit a texel, all zero,
    // compressed as far as deflate goes; its data is near the smallest that
    // can hold its size.
    {
        const int side = 2048;
        const std::vector<uint32_t> black(static_cast<size_t>(side) * side, 0xFF000000u);
        const std::vector<uint8_t> png = makePng(black, side, side, {PngKind::Grey, 1, false});
        EXPECT_LT(png.size(), 1200u) << png.size();
        plat::Picture pic;
        std::string why;
        ASSERT_TRUE(plat::decodePicture(png.data(), png.size(), 4096, pic, &why)) << why;
        EXPECT_EQ(pic.texels, black);
    }
    // No picture is larger than 4096 a side, whatever the caller allows.
    {
        const std::vector<uint8_t> png = makePng(tbxtest::testPattern(4097, 1), 4097, 1);
        plat::Picture pic;
        EXPECT_FALSE(plat::decodePicture(png.data(), png.size(), 1 << 20, pic));
    }
}
