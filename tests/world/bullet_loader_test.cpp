// The one call that loads a BulletML file, on its own: each step that may
// refuse a file gives its own problem text and the loader logs nothing (the
// world logs the refusal), a file that loads comes out as a record of its id
// and file ready to run, and a record logs its failure in play once.
#include "game/world/bullets/patterns/bulletPatternLoader.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string top(const std::string& body) {
    return "<bulletml><action label=\"top\">" + body + "</action></bulletml>\n";
}

TEST(BulletPatternLoader, EachStepThatRefusesAFileGivesItsOwnProblemAndTheLoaderLogsNothing) {
    const struct {
        const char* step;
        std::string text;
        const char* problem;
    } cases[] = {
        {"the screening", "", "is empty"},
        {"the screening", "<bulletml><action label=\"top\"><vanish/></action></bulletml", "not closed"},
        {"the library's read", top("<jump/>"), "jump"},
        {"the numbers the library could not read", top("<wait>1+</wait>"), "a number cannot be read"},
        {"the numbers the library could not read", top("<wait>2</wait><wait>(3</wait>"), "a number cannot be read"},
        {"the check", top("<wait/>"), "the number of a <wait> cannot be read"},
        {"the check", top("<fire><speed>1</speed></fire>"), "a <fire> must end with its one <bullet> or <bulletRef>"},
        {"the check", top("<actionRef label=\"b\"/>"), "a <actionRef> names no action"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = "refused" + std::to_string(n++) + ".xml";
        tbxtest::writeFile(file, c.text);
        tbxtest::LogCapture log;
        const bulletPatternLoad load = loadBulletPattern(7, file.c_str());
        EXPECT_EQ(load.pattern, nullptr) << c.step << ": " << c.text;
        EXPECT_NE(load.problem.find(c.problem), std::string::npos)
            << c.step << ": " << c.text << "\ngave: " << load.problem;
        EXPECT_TRUE(log.lines().empty()) << c.step << ": " << c.text << "\n" << log.joined();
    }
    // No file at all, and no name.
    for (const char* file : {"missing.xml", static_cast<const char*>(nullptr)}) {
        const bulletPatternLoad load = loadBulletPattern(7, file);
        EXPECT_EQ(load.pattern, nullptr);
        EXPECT_FALSE(load.problem.empty());
    }
}

TEST(BulletPatternLoader, AFileThatLoadsComesOutAsARecordOfItsIdAndFileThatLogsAFailureInPlayOnce) {
    tbxtest::writeFile("ring.xml", top("<wait>3</wait><fire><speed>2</speed><bullet/></fire>"));
    tbxtest::LogCapture log;
    bulletPatternLoad load = loadBulletPattern(12, "ring.xml");
    ASSERT_NE(load.pattern, nullptr) << load.problem;
    EXPECT_TRUE(load.problem.empty()) << load.problem;
    EXPECT_EQ(load.pattern->id, 12);
    EXPECT_EQ(load.pattern->file, "ring.xml");
    EXPECT_NE(load.pattern->parser, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.joined();

    reportPatternFailure(load.pattern.get(), "a turn ran away");
    reportPatternFailure(load.pattern.get(), "unknown error");
    EXPECT_EQ(log.count("ERROR::WORLD::BulletML pattern 12 (ring.xml) failed in play: a turn ran away; its bullets "
                        "vanish"),
              1)
        << log.joined();
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();

    // A runner on no record is logged every time.
    log.clear();
    reportPatternFailure(nullptr, "unknown error");
    reportPatternFailure(nullptr, "unknown error");
    EXPECT_EQ(log.count("ERROR::WORLD::a BulletML pattern failed in play: unknown error; its bullets vanish"), 2)
        << log.joined();
}

} // namespace
