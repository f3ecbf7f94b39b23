// The texture cache over the graphics driver's recording back end: one load
// per name or address, failures remembered until a release.
#include "engine/CgxDX9.h"
#include "engine/CtextureCache.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TextureCache : tbxtest::GameTest {
    VorloDevice* device = nullptr;
    CgxDX9* gx = nullptr;
    CtextureCache* cache = CtextureCache::instance();
    std::vector<uint8_t> png = tbxtest::makePng(tbxtest::testPattern(20, 10), 20, 10);

    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver | tbxtest::gxDriver);
        gx = CgxDX9::current();
        ASSERT_NE(gx->getD3DDevice(), nullptr);
        tbxtest::writeFile("particles.png", png);
        tbxtest::writeFile("A.png", png);
        tbxtest::writeFile("a.png", png);
    }
    void TearDown() override {
        cache->releaseAll();
        EXPECT_EQ(gx->liveTextures, 0);
    }
};

} // namespace

TEST_F(TextureCache, ANameIsLoadedOnceAndCaseMatters) {
    const gxTexture t = cache->getTexture("particles.png");
    ASSERT_NE(t, 0u);
    EXPECT_EQ(cache->getTexture("particles.png"), t);
    EXPECT_EQ(gx->liveTextures, 1);
    EXPECT_EQ(gx->textureWidth(t), 32);

    const gxTexture upper = cache->getTexture("A.png"), lower = cache->getTexture("a.png");
    EXPECT_NE(upper, 0u);
    EXPECT_NE(lower, 0u);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(gx->liveTextures, 3);
    ASSERT_EQ(cache->namedTextures.size(), 3u);
    EXPECT_EQ(cache->namedTextures[1].name, "A.png");
    EXPECT_EQ(cache->namedTextures[2].name, "a.png");
    // A name that only starts like a known one is another name.
    EXPECT_EQ(cache->getTexture("particles.pn"), 0u);
    EXPECT_EQ(cache->namedTextures.size(), 4u);

    // After a release the same name is loaded again.
    cache->releaseAll();
    EXPECT_TRUE(cache->namedTextures.empty());
    EXPECT_EQ(gx->liveTextures, 0);
    EXPECT_NE(cache->getTexture("particles.png"), 0u);
    EXPECT_EQ(gx->liveTextures, 1);
}

TEST_F(TextureCache, AFailedLoadIsRememberedUntilARelease) {
    tbxtest::LogCapture log;
    EXPECT_EQ(cache->getTexture("missing.png"), 0u);
    EXPECT_EQ(cache->getTexture("missing.png"), 0u);
    EXPECT_EQ(log.count("ERROR::GX::DX9::Can't load texture file missing.png\n"), 1);
    // The file appears; the cache still answers 0 until it is released.
    tbxtest::writeFile("missing.png", png);
    EXPECT_EQ(cache->getTexture("missing.png"), 0u);
    cache->releaseNamedTextures();
    EXPECT_NE(cache->getTexture("missing.png"), 0u);
    EXPECT_EQ(log.count("ERROR::GX::DX9::"), 1);
}

TEST_F(TextureCache, MemoryTexturesAreKeyedByAddressAndReleasedApart) {
    std::vector<uint8_t> copy = png;
    const gxTexture named = cache->getTexture("particles.png");
    const gxTexture m = cache->getTextureFromMemory(png.data(), static_cast<uint32_t>(png.size()));
    ASSERT_NE(m, 0u);
    // Same address, another size: the same texture, no second load.
    EXPECT_EQ(cache->getTextureFromMemory(png.data(), 3), m);
    // The same bytes at another address: another texture.
    const gxTexture other = cache->getTextureFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, m);
    EXPECT_EQ(gx->liveTextures, 3);
    // A picture that cannot be read is remembered as 0.
    const std::vector<uint8_t> junk(64, 0x55);
    tbxtest::LogCapture log;
    EXPECT_EQ(cache->getTextureFromMemory(junk.data(), 64), 0u);
    EXPECT_EQ(cache->getTextureFromMemory(junk.data(), 64), 0u);
    EXPECT_EQ(log.count("ERROR::GX::DX9::Cannot create texture!!\n"), 1);

    // Replacing a background frees the memory textures only.
    cache->releaseMemoryTextures();
    EXPECT_TRUE(cache->memoryTextures.empty());
    EXPECT_EQ(gx->liveTextures, 1);
    EXPECT_EQ(cache->getTexture("particles.png"), named);
    EXPECT_EQ(gx->textureWidth(named), 32);
}
