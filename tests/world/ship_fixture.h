#pragma once
// The gaming state with a ship of a chosen type on fixture pictures, and
// helpers for BulletML patterns and the lists of shots and bullets.
#include "game/world/bullets/CbulletObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "tests/world/world_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbxtest {

class ShipTest : public WorldTest {
protected:
    void SetUp() override;

    // A pattern file whose one top-level action holds the text, loaded
    // under the id.
    void pattern(int32_t id, const std::string& topAction);
    // A whole pattern file, loaded under the id.
    void patternXml(int32_t id, const std::string& xml);
    // The game's entry move, declared as move 0 at the stage's tick -1.
    void entryMove();
    // The ship's three pictures and the particle picture, 128 by 96 texels.
    static void shipPictures();
    // Enters the gaming state with a ship of the type; without a move 0 the
    // ship is under the player's keys from its first frame.
    void enterAs(int32_t type);
    // Runs frames until the world's frame counter is at frame - 1, so that
    // keys pressed now act in the frame numbered frame.
    void runUntilBefore(int32_t frame);

    CvanshipObject* ship() const { return world->ship; }
    static std::vector<CbulletObject*> listed(const CobjectList<CbulletObject>& list);
};

} // namespace tbxtest
