/*
 * Prepares ship tests: the pictures are written first, then a test may declare patterns or the
 * entry move, and enterAs starts play with the chosen type. Patterns go through a file and the
 * world's own loader.
 */
#include "tests/world/ship_fixture.h"

#include "game/script/CscriptTimeline.h"
#include "tests/support/scratch.h"

namespace tbxtest {

void ShipTest::SetUp() {
    WorldTest::SetUp();
    shipPictures();
}

void ShipTest::pattern(int32_t id, const std::string& topAction) {
    patternXml(id, "<bulletml><action label=\"top\">" + topAction + "</action></bulletml>\n");
}

void ShipTest::patternXml(int32_t id, const std::string& xml) {
    // The count of loaded patterns is part of the name, so loading an id again normally writes a
    // new file.
    const std::string name = "pattern" + std::to_string(id) + "_" + std::to_string(world->bulletPatterns.size()) + ".xml";
    writeFile(name, xml);
    world->createBp(id, name.c_str());
}

void ShipTest::entryMove() {
    writeFile("ship_entry.ini", readFile(sourcePath("content/move/ship_entry.ini")));
    world->timeline.addCommand(-1, cmdCreateMove, "ship_entry.ini", 0, 0, 0, 0, 0, 0, 0, 0);
}

void ShipTest::shipPictures() {
    for (const char* name : {"0vanship.png", "1vanship.png", "2vanship.png", "particles.png"})
        picture(name, 128, 96);
}

void ShipTest::enterAs(int32_t type) {
    world->play.shipType = type;
    enterGaming();
    ASSERT_NE(world->ship, nullptr);
}

void ShipTest::runUntilBefore(int32_t frame) {
    // For frame 10 this stops with the counter at 9. The parameter hides the method, hence the
    // qualified call.
    while (world->play.frame < frame - 1)
        WorldTest::frame();
}

std::vector<CbulletObject*> ShipTest::listed(const CobjectList<CbulletObject>& list) {
    std::vector<CbulletObject*> out;
    list.forEach([&](CbulletObject* b) { out.push_back(b); });
    return out;
}

} // namespace tbxtest
