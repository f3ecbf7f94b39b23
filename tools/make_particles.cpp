// Writes the game's particle emitters into a content folder:
// make_particles <content folder> gives particle/fire.psi (the ship's shot
// flash, restarted with every shot) and particle/bossExplorer.psi (the burst
// of a destroyed boss). Both draw with the 32 by 32 glow of "particles.png"
// added onto what lies behind.
#include "tools/psiFormat.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

psiFormat::record fire() {
    psiFormat::record r;
    r.emission = 150;
    r.lifetime = 0.08f; // a little longer than one shot's frame
    r.lifeMin = 0.08f;
    r.lifeMax = 0.18f;
    r.direction = 0.0f; // up, the way the shots go
    r.spread = 0.7f;
    r.speedMin = 120.0f;
    r.speedMax = 260.0f;
    r.sizeStart = 0.55f;
    r.sizeEnd = 0.1f;
    r.sizeVariation = 0.3f;
    r.spinStart = 2.0f;
    r.spinEnd = 6.0f;
    r.spinVariation = 0.5f;
    const float start[4] = {1.0f, 0.85f, 0.4f, 0.9f};
    const float end[4] = {1.0f, 0.35f, 0.05f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        r.startColour[c] = start[c];
        r.endColour[c] = end[c];
    }
    r.colourVariation = 0.2f;
    r.alphaVariation = 0.0f;
    return r;
}

psiFormat::record bossExplosion() {
    psiFormat::record r;
    r.emission = 450;
    r.lifetime = 0.9f;
    r.lifeMin = 0.6f;
    r.lifeMax = 1.6f;
    r.direction = 0.0f;
    r.spread = 2.0f * kPi; // every way
    r.speedMin = 40.0f;
    r.speedMax = 320.0f;
    r.gravityMin = 10.0f;
    r.gravityMax = 40.0f;
    r.radialMin = -60.0f; // slowing as they fly out
    r.radialMax = -10.0f;
    r.tangentialMin = -30.0f;
    r.tangentialMax = 30.0f;
    r.sizeStart = 1.6f;
    r.sizeEnd = 0.3f;
    r.sizeVariation = 0.5f;
    r.spinStart = -4.0f;
    r.spinEnd = 4.0f;
    r.spinVariation = 1.0f;
    const float start[4] = {1.0f, 0.95f, 0.7f, 1.0f};
    const float end[4] = {0.9f, 0.2f, 0.05f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        r.startColour[c] = start[c];
        r.endColour[c] = end[c];
    }
    r.colourVariation = 0.4f;
    r.alphaVariation = 0.1f;
    return r;
}

bool write(const std::filesystem::path& path, const psiFormat::record& r) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = psiFormat::encode(r);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_particles <content folder>\n";
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "particle";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!write(dir / "fire.psi", fire()) || !write(dir / "bossExplorer.psi", bossExplosion())) {
        std::cerr << "make_particles: cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}
