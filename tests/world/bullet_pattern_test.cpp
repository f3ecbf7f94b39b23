// BulletML files through the pattern table: files the library must not read
// and patterns it must not run are logged and left out; well-formed
// spellings that the library reads run as it runs them, repeats and actions
// of nothing without holding the turn; patterns that would hang or crash its
// runner on their numbers run within bounds, angles modulo 360; a pattern
// that fails in play makes its bullets vanish; the game's own patterns load.
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/objects/objectPools.h"
#include "tests/support/scratch.h"
#include "tests/world/ship_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Pattern texts are built as strings by the static helpers, loaded into the world's pattern table
// under a numeric id, and run by a free enemy bullet made on that id. Refusals and failures in
// play are read back from harness.log, so a test that counts lines per case has to clear the log
// before loading.
class BulletPattern : public tbxtest::ShipTest {
protected:
    void SetUp() override {
        ShipTest::SetUp();
        enterAs(0);
    }
    static std::string top(const std::string& body) {
        return "<bulletml><action label=\"top\">" + body + "</action></bulletml>\n";
    }
    // A straight shot at an absolute direction and a speed.
    static std::string fire(const std::string& direction, const std::string& speed) {
        // Both values go in as text, so a caller may pass a formula such as "0 - 1234567" or a
        // parameter such as "$1". The direction is absolute so that the expected angle does not
        // depend on where the ship stands.
        return "<fire><direction type=\"absolute\">" + direction + "</direction><speed>" + speed +
               "</speed><bullet/></fire>";
    }
    // A pattern whose elements are nested depth deep (<bulletml> the first)
    // down to a fire's direction.
    static std::string nested(int depth) {
        // Four levels are there without any padding: bulletml, the top action, the fire and its
        // direction. Depth 64 therefore adds 60 inner actions and depth 65 adds 61. A depth below
        // 4 adds none and still gives 4 levels.
        std::string open, close;
        for (int i = 0; i < depth - 4; ++i) {
            open += "<action>";
            close += "</action>";
        }
        return "<bulletml><action label=\"top\">" + open + fire("45", "1") + close + "</action></bulletml>";
    }
    // A free enemy bullet on the pattern, run until it fires (at most 30
    // frames): the frames it waited (-1: none), and the straight shots of
    // that frame.
    int firstVolley(int32_t id, std::vector<CbulletObject*>& shots) {
        // Cleared before anything can return, so a caller that reuses its vector never sees the
        // shots of an earlier pattern.
        shots.clear();
        CbulletObject* root = world->makeBullet(id, 200.0, 300.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
        // No bullet comes back for an id without a pattern; the answer is then the same -1 as for
        // a pattern that never fires.
        if (!root)
            return -1;
        world->addEnemyBullet(root);
        // The number of the first frame the bullet takes part in. With play.frame at 10, start is
        // 11: a pattern that fires at once stops the loop at frame 11 and gives 0, one that waits
        // 3 frames stops it at 14 and gives 3.
        const int32_t start = world->play.frame + 1;
        // The list must hold nothing but the root on entry. The loop ends as soon as the count is
        // no longer 1, whether because shots joined the root or because the root left; the frame
        // limit ends it for a pattern that stays silent.
        while (world->enemyBullets.count() == 1 && world->play.frame < start + 30)
            frame();
        // The root may have left the list by now, so its pointer is only compared, not followed.
        // Shots are taken in list order, which is what lets callers treat the back of the vector
        // as the last one fired.
        for (CbulletObject* b : listed(world->enemyBullets))
            if (b != root)
                shots.push_back(b);
        // Empty covers both ways of not firing: the limit ran out, or the root left without a
        // shot.
        return shots.empty() ? -1 : world->play.frame - start;
    }
    // A direction in radians as degrees from 0 to 360.
    static double degrees(double radians) {
        // fmod keeps the sign of its first argument, so -90 degrees stays -90 here and becomes 270
        // on the next line. A negative value very close to zero can round up to 360 itself, so
        // expected angles are best kept away from 0.
        const double d = std::fmod(radians * 180.0 / kPi, 360.0);
        return d < 0.0 ? d + 360.0 : d;
    }
};

TEST_F(BulletPattern, FilesAndPatternsThatCannotBeRunAreLoggedAndLeftOut) {
    // Seventy nested actions, plus the bulletml around them and the vanish inside, come to 72
    // levels, well past the limit of 64. The nested(65) case covers the exact edge.
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<action>";
    deep += "<vanish/>";
    for (int i = 0; i < 70; ++i)
        deep += "</action>";
    // Each row gives a text and a piece of the reason its refusal must log. The row with a NUL
    // byte passes its length, 10 + 1 + 11 = 22, because a string built from the literal alone
    // would end at the NUL and lose the closing tag.
    const struct {
        const char* what;
        std::string text; // none: no file at all
        const char* why;
    } cases[] = {
        {"no file", "", "cannot be opened"},
        {"an empty file", "", "is empty"},
        {"no XML at all", "a pattern, but not in XML", "outside the <bulletml>"},
        {"markup left open", "<bulletml><action label=\"top\"><vanish/></action></bulletml", "not closed"},
        {"another root", "<foo/>", "bulletml"},
        {"a NUL byte", std::string("<bulletml>\0</bulletml>", 22), "NUL"},
        {"the end tag of another element", "<bulletml><action label=\"top\"></fire></bulletml>", "closes <action>"},
        {"a second bulletml inside", "<bulletml><bulletml/></bulletml>", "one element"},
        {"an instruction inside an element", top("<?pi x?><vanish/>"), "neither an element"},
        {"a declaration the reader misreads", "<?xml version=\"1.standalone0\" ?><bulletml/>", "declaration"},
        {"an element name the reader cannot read", top("<\xecullet/>"), "name"},
        {"a comment closed by its own dashes", "<!-->\n<bulletml><action label=\"top\"/></bulletml><!-- -->",
         "comment"},
        {"an attribute without a value", "<bulletml><action label><vanish/></action></bulletml>", "attribute"},
        {"an unknown element", top("<jump/>"), ""},
        {"nesting too deep", "<bulletml>" + deep + "</bulletml>", "nested more than"},
        {"nesting one past the deepest", nested(65), "nested more than 64"},
        {"too large", "<bulletml>" + std::string(300 * 1024, ' ') + "</bulletml>", "larger than"},
        {"a wait without a number", top("<wait/>"), "cannot be read"},
        {"a number that is no formula", top("<wait>1+</wait>"), "cannot be read"},
        {"a number where a command goes", top("<wait>1</wait><speed>3</speed><vanish/>"), "holds a <speed>"},
        {"a fire without a bullet", top("<fire><speed>1</speed></fire>"), "<fire>"},
        {"something after the fire's bullet", top("<fire><bullet/><direction>3</direction></fire>"), "<fire>"},
        {"a changeDirection without a term", top("<changeDirection><direction>3</direction></changeDirection>"),
         "<term>"},
        {"an accel without a term", top("<accel><horizontal>1</horizontal></accel>"), "<term>"},
        {"a repeat without times", top("<repeat><action><wait>1</wait></action></repeat>"), "<times>"},
        {"a reference without a label", top("<actionRef/>") + "<action label=\"a\"/>", "no label"},
        {"a reference to nothing", top("<actionRef label=\"b\"/>"), "names no action"},
        {"a reference of the wrong kind",
         "<bulletml><bullet label=\"b\"/><action label=\"top\"><actionRef label=\"b\"/></action></bulletml>",
         "names no action"},
        {"an action that calls itself",
         "<bulletml><action label=\"top\"><actionRef label=\"a\"/></action><action label=\"a\"><wait>1</wait>"
         "<actionRef label=\"top\"/></action></bulletml>",
         "reaches itself"},
        // What the library's own reader cannot read.
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + top("<vanish/>"), "byte-order mark"},
        {"white space before the end of an end tag",
         "<bulletml><action label=\"top\"><vanish/></action ></bulletml>", "</action> has white space"},
        {"a declaration with a quote left open", "<?xml version=\"1.0\" encoding='UTF-8\"?>" + top("<vanish/>"),
         "declaration"},
        {"a declaration without its version", "<?xml encoding=\"UTF-8\"?>" + top("<vanish/>"), "declaration"},
        {"an attribute whose name has a dot", "<bulletml a.b=\"1\"><action label=\"top\"/></bulletml>",
         "attribute"},
        {"a CDATA section left open", top("<wait><![CDATA[3</wait>"), "CDATA section is not closed"},
        {"a CDATA section outside the elements", "<![CDATA[3]]>" + top("<vanish/>"), "outside the elements"},
        {"a CDATA section spelled in small letters", top("<wait><![cdata[3]]></wait>"), "neither an element"},
        {"an empty CDATA section for a number", top("<wait><![CDATA[]]></wait>"), "cannot be read"},
        {"a CDATA section holding an end tag", top("<wait><![CDATA[</wait>]]></wait>"), "cannot be read"},
        // What it reads otherwise than XML has it: only the first part.
        {"a number split by a comment", top("<wait>1<!-- ten -->0</wait>"), "<wait> is split"},
        {"a number split by a CDATA section", top("<wait>1<![CDATA[0]]></wait>"), "<wait> is split"},
        {"a number in two CDATA sections", top("<wait><![CDATA[1]]> <![CDATA[0]]></wait>"), "<wait> is split"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Taken before n is raised on the next line, so id and file name carry the same number:
        // the first case is id 100 and bad0.xml. An id of its own ties each log line to one case.
        const int32_t id = 100 + n;
        const std::string file = "bad" + std::to_string(n++) + ".xml";
        // Two rows have the same empty text, so the text cannot tell a missing file from an empty
        // one; the row's name decides whether a file is written.
        if (std::string(c.what) != "no file")
            tbxtest::writeFile(file, c.text);
        // The count below must be of this case alone, since the same log serves the whole table.
        harness.log.clear();
        world->createBp(id, file.c_str());
        EXPECT_EQ(world->findBulletML(id), nullptr) << c.what;
        const std::string line = "BulletML pattern " + std::to_string(id) + " (" + file + ") cannot be read";
        // Exactly one line: a refusal that is silent and one that is logged by two layers both
        // fail here.
        EXPECT_EQ(harness.log.count(line), 1) << c.what << "\n" << harness.log.joined();
        EXPECT_TRUE(harness.log.contains(c.why)) << c.what << "\n" << harness.log.joined();
        // An id that was refused must not yield a bullet either. It is asked after the log checks,
        // so these cover the loading alone.
        EXPECT_EQ(world->makeBullet(id, 10.0, 10.0, 0.0, 0.0, -1, false, 0, 1, 1.0f), nullptr);
    }
    // Looks at the table itself, so that a refused file leaves no entry behind, which a null
    // answer from findBulletML would not show.
    EXPECT_TRUE(world->bulletPatterns.empty());

    // A folder is not a pattern file.
    ASSERT_EQ(mkdir("folder.xml", 0755), 0);
    // Without this the lines of the last row of the table would still be in the log when the
    // folder's reason is looked for.
    harness.log.clear();
    world->createBp(99, "folder.xml");
    EXPECT_TRUE(harness.log.contains("not a file"));
    EXPECT_EQ(world->findBulletML(99), nullptr);
}

// Each text has to load, fire its first volley after the stated wait, and give the stated number
// of shots; the last shot's direction and speed are checked, then one frame of its flight. No line
// about BulletML may be logged on the way.
TEST_F(BulletPattern, WellFormedSpellingsThatTheLibraryReadsAreTakenAndRunAsItRunsThem) {
    // Actions that only call empty ones, fifty to an action, eight deep.
    std::string fan = "<action label=\"a0\"/>";
    // Every level calls the one below it fifty times, so the text holds only 400 references, yet
    // calling a8 in full would mean 50 to the 8th, about 39 million million, calls of the empty
    // a0. The case can only end if calls that do nothing are not walked one by one.
    for (int level = 1; level <= 8; ++level) {
        fan += "<action label=\"a" + std::to_string(level) + "\">";
        for (int i = 0; i < 50; ++i)
            fan += "<actionRef label=\"a" + std::to_string(level - 1) + "\"/>";
        fan += "</action>";
    }
    // Left open on purpose; the case that nests three of these closes them itself. Together they
    // ask for 10 to the 18th rounds of nothing, which must not delay the shot after them.
    const std::string million = "<repeat><times>1000000</times><action>";
    // The angles follow from 1234567 = 3429 x 360 + 127. The negative one gives -127, which is
    // 233; adding 3 gives 130; a sequence after a shot at 10 gives 137. In the CDATA row a rank of
    // 1 makes 45 + 90 = 135, and (1 + 2) / 2 makes the speed 1.5.
    const struct {
        const char* what;
        std::string xml;
        int wait;       // frames before the volley
        size_t shots;   // straight shots in it
        double degrees; // the last one's direction
        double speed;
    } cases[] = {
        {"a declaration with its encoding in single quotes",
         "<?xml version=\"1.0\" encoding='UTF-8'?>\n" + top(fire("90", "2")), 0, 1, 90, 2},
        {"a declaration naming EUC-JP, with its bytes in comments",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<!-- \xA4\xB3\xA4\xCE\xC3\xAF -->\n"
         "<bulletml><action label=\"top\"><!-- \xC3\xAF\xCB\xEB -->" +
             fire("120", "1.5") + "</action></bulletml>",
         0, 1, 120, 1.5},
        {"a declaration naming Shift_JIS, all in single quotes, with its bytes in comments",
         "<?xml version='1.0' encoding='Shift_JIS' standalone='yes' ?>\r\n<!-- \x83\x65\x83\x58\x83\x67 -->\r\n" +
             top(fire("200", "1") + "<!-- \x92\x65 -->"),
         0, 1, 200, 1},
        {"namespace declarations and prefixed attributes",
         "<bulletml xmlns=\"http://example.org/bulletml\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
         "          xsi:schemaLocation=\"http://example.org/bulletml bulletml.xsd\" type=\"vertical\">"
         "<action label=\"top\" xsi:type=\"none\">" +
             fire("45", "3") + "</action></bulletml>",
         0, 1, 45, 3},
        {"CDATA sections in a number and in expressions",
         top("<wait><![CDATA[3]]></wait><fire><direction type = 'absolute'> <![CDATA[45 + $rank * 90]]> "
             "</direction><speed><![CDATA[(1 + 2) / 2]]></speed><bullet/></fire>"),
         3, 1, 135, 1.5},
        {"a repeat with no command", top("<repeat><times>3</times><action></action></repeat>" + fire("180", "1")),
         0, 1, 180, 1},
        {"repeats of a million, three deep, of nothing",
         top(million + million + million + "</action></repeat></action></repeat></action></repeat>" +
             fire("10", "1")),
         0, 1, 10, 1},
        {"actionRefs fifty to an action, eight deep, down to an empty action",
         "<bulletml><action label=\"top\"><actionRef label=\"a8\"/>" + fire("20", "1") + "</action>" + fan +
             "</bulletml>",
         0, 1, 20, 1},
        {"an empty action repeated under its label and named elsewhere",
         top("<repeat><times>5</times><action label=\"idle\"/></repeat><actionRef label=\"idle\"/>" +
             fire("30", "1")),
         0, 1, 30, 1},
        {"a repeat whose command is reached through an actionRef",
         "<bulletml><action label=\"top\"><repeat><times>3</times><actionRef label=\"shot\"/></repeat></action>"
         "<action label=\"shot\">" +
             fire("40", "1") + "</action></bulletml>",
         0, 3, 40, 1},
        {"elements nested as deep as allowed", nested(64), 0, 1, 45, 1},
        // An angle is reduced modulo 360 as the library reduces it, however
        // it reaches the direction.
        {"a direction of 1234567 degrees", top(fire("1234567", "1")), 0, 1, 127, 1},
        {"a direction of -1234567 degrees", top(fire("0 - 1234567", "1")), 0, 1, 233, 1},
        {"1234567 degrees through an actionRef's parameter",
         "<bulletml><action label=\"top\"><actionRef label=\"a\"><param>1234567</param></actionRef></action>"
         "<action label=\"a\">" +
             fire("$1", "1") + "</action></bulletml>",
         0, 1, 127, 1},
        {"1234567 degrees through a bulletRef's parameter",
         "<bulletml><action label=\"top\"><fire><bulletRef label=\"b\"><param>1234567</param></bulletRef></fire>"
         "</action><bullet label=\"b\"><direction type=\"absolute\">$1</direction><speed>1</speed></bullet>"
         "</bulletml>",
         0, 1, 127, 1},
        {"1234567 degrees through a fireRef's parameter, added to",
         "<bulletml><action label=\"top\"><fireRef label=\"f\"><param>1234567</param></fireRef></action>"
         "<fire label=\"f\"><direction type=\"absolute\">$1 + 3</direction><speed>1</speed><bullet/></fire>"
         "</bulletml>",
         0, 1, 130, 1},
        {"a sequence of 1234567 degrees",
         top(fire("10", "1") + "<fire><direction type=\"sequence\">1234567</direction><speed>1</speed><bullet/></fire>"),
         0, 2, 137, 1},
        {"a turn to 1234567 degrees",
         top("<changeDirection><direction type=\"absolute\">1234567</direction><term>1</term></changeDirection>"
             "<wait>2</wait><fire><direction type=\"relative\">0</direction><speed>1</speed><bullet/></fire>"),
         2, 1, 127, 1},
    };
    int32_t id = 300;
    for (const auto& c : cases) {
        harness.log.clear();
        patternXml(id, c.xml);
        // Raises id before the early exits below, so a case that is skipped does not leave its id
        // to the next one. The local name hides the fixture's pattern() for the rest of the loop
        // body.
        const int32_t pattern = id++;
        // A refused text is reported and skipped instead of ending the test, so one bad row does
        // not hide the results of the others.
        if (!world->findBulletML(pattern)) {
            ADD_FAILURE() << c.what << " is refused\n" << harness.log.joined();
            continue;
        }
        std::vector<CbulletObject*> shots;
        // Must run before the size check, as it is this call that fills shots.
        EXPECT_EQ(firstVolley(pattern, shots), c.wait) << c.what;
        EXPECT_EQ(shots.size(), c.shots) << c.what;
        if (shots.empty())
            continue;
        // With more than one shot, the last shows what the earlier ones led to: in the sequence
        // row the first flies at 10 degrees and only the second at 137.
        CbulletObject* last = shots.back();
        // The angle has been through radians and back, hence a tolerance; the speed is handed on
        // without such a conversion and is compared as a double.
        EXPECT_NEAR(degrees(last->direction), c.degrees, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(last->speed, c.speed) << c.what;
        // It flies that way.
        const double x = last->x, y = last->y;
        frame();
        // Zero degrees points up the screen, angles grow clockwise and y grows downward. A shot at
        // 90 degrees and speed 2 moves x by 2 and y by nothing; one at 180 and speed 1 moves y by
        // 1.
        EXPECT_NEAR(last->x - x, std::sin(c.degrees * kPi / 180.0) * c.speed, 1e-9) << c.what;
        EXPECT_NEAR(last->y - y, -std::cos(c.degrees * kPi / 180.0) * c.speed, 1e-9) << c.what;
        EXPECT_FALSE(harness.log.contains("BulletML")) << c.what << "\n" << harness.log.joined();
        // firstVolley runs only while the list holds one bullet. With leftovers here it would stop
        // before its first frame and count the old bullets as shots of the next pattern.
        for (CbulletObject* b : listed(world->enemyBullets))
            world->removeEnemyBullet(b);
        frame();
    }
}

TEST_F(BulletPattern, ANumberThatCannotBeReadNeverSharesAnotherPatternsNumber) {
    // The library's reader answers such a number with the last one it read.
    pattern(1, "<wait>7</wait><fire><speed>2.5</speed><bullet/></fire>");
    // This pattern must be read first, so that 7 and 2.5 are the numbers a later faulty one could
    // pick up or disturb.
    ASSERT_NE(world->findBulletML(1), nullptr);
    // The bad number stands alone, after a good one, and twice in a row, so that neither a good
    // number before it nor a second bad one hides it.
    for (const char* bad : {"<wait>1+</wait>", "<wait>3</wait><wait>(2</wait>", "<wait>$</wait><wait>4*</wait>"}) {
        // Id 2 can be used again for each text because none of them may take its place in the
        // table.
        pattern(2, bad);
        EXPECT_EQ(world->findBulletML(2), nullptr) << bad;
    }
    EXPECT_TRUE(harness.log.contains("a number cannot be read"));
    // The first pattern keeps its own numbers: it waits 7 frames, then fires
    // at 2.5.
    CbulletObject* b = world->makeBullet(1, 200.0, 300.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
    ASSERT_NE(b, nullptr);
    world->addEnemyBullet(b);
    const int32_t start = world->play.frame + 1;
    // The limit lies well above the expected 7 frames; if the shot never comes, the loop still
    // ends and the checks below fail.
    while (world->enemyBullets.count() == 1 && world->play.frame < start + 20)
        frame();
    EXPECT_EQ(world->play.frame, start + 7);
    // An assertion that stops the test, since the next line reads the second element. The root
    // comes first in the list and its shot after it.
    ASSERT_EQ(world->enemyBullets.count(), 2u);
    EXPECT_DOUBLE_EQ(listed(world->enemyBullets)[1]->speed, 2.5);
}

// Division by zero gives infinity and (1/0)-(1/0) gives no number at all; neither may reach a
// bullet's position, direction or speed. These patterns are accepted when loaded, so the bounds
// have to hold while they run.
TEST_F(BulletPattern, NumbersOutsideAnyUseAreBoundedSoTheRunnerNeitherHangsNorLeavesTheField) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"a direction of infinity", "<fire><direction>1/0</direction><speed>1</speed><bullet/></fire>"},
        {"a huge direction", "<fire><direction>1000000000000</direction><bullet/></fire>"},
        {"a huge relative direction", "<fire><direction type=\"relative\">0-1000000000000</direction><bullet/></fire>"},
        {"a change of direction without end",
         "<changeDirection><direction>1/0</direction><term>3</term></changeDirection><wait>5</wait>"},
        {"a turn over no time",
         "<changeDirection><direction type=\"sequence\">5</direction><term>0</term></changeDirection><wait>5</wait>"},
        {"a speed of infinity", "<fire><speed>1/0</speed><bullet/></fire><changeSpeed><speed>0-1/0</speed>"
                                "<term>2</term></changeSpeed><wait>5</wait>"},
        {"an acceleration of infinity",
         "<accel><horizontal>1/0</horizontal><vertical>(1/0)-(1/0)</vertical><term>2</term></accel><wait>5</wait>"},
        {"a negative wait", "<wait>0-5</wait><fire><bullet/></fire>"},
    };
    int32_t id = 200;
    for (const auto& c : cases) {
        pattern(id, c.body);
        ASSERT_NE(world->findBulletML(id), nullptr) << c.what << "\n" << harness.log.joined();
        CbulletObject* b = world->makeBullet(id, 200.0, 300.0, 0.0, 0.5, -1, false, 0, 1, 1.0f);
        ASSERT_NE(b, nullptr);
        world->addEnemyBullet(b);
        // Eight frames outlast the longest wait, 5, and the longest term, 3, so each command has
        // run its course before the case ends.
        for (int f = 0; f < 8; ++f) {
            frame();
            // Visits the shots as well as the bullet that fired them. Bullets of earlier cases are
            // not removed, so those still in the list are checked again, and a failure may then
            // name a later case than the one that caused it.
            world->enemyBullets.forEach([&](CbulletObject* o) {
                EXPECT_TRUE(std::isfinite(o->x) && std::isfinite(o->y)) << c.what;
                EXPECT_TRUE(std::isfinite(o->direction) && std::isfinite(o->speed)) << c.what;
                // The absolute value is needed because 0-1/0 drives the speed toward minus
                // infinity.
                EXPECT_LE(std::fabs(o->speed), CMyBulletCommand::maxSpeed) << c.what;
            });
        }
        ++id;
    }
    // The log is not cleared between the cases, so one look at the end covers them all.
    EXPECT_FALSE(harness.log.contains("failed in play")) << harness.log.joined();
}

// A term bounded to 1,000,000 gives 1,000,000 / 1,000,000 = 1 a frame. Left at 1234567 it would
// give about 0.81, and reduced like an angle to 127 it would give about 7874. A speed left at
// 2,000,000,000,000 would give 2,000,000 a frame.
TEST_F(BulletPattern, NumbersOtherThanAnglesKeepTheirBoundsAlsoWhenAParameterBringsThem) {
    // Each changes the bullet's speed linearly toward a target over a term:
    // with both within +-1,000,000 it gains 1 a frame.
    const struct {
        const char* what;
        const char* body;
        const char* param;
        bool horizontal; // the horizontal speed, not the speed
    } cases[] = {
        {"a term", "<changeSpeed><speed>1000000</speed><term>$1</term></changeSpeed>", "1234567", false},
        {"a speed", "<changeSpeed><speed>$1</speed><term>1000000</term></changeSpeed>", "2000000000000", false},
        {"an acceleration", "<accel><horizontal>$1</horizontal><term>1000000</term></accel>", "2000000000000",
         true},
    };
    int32_t id = 400;
    for (const auto& c : cases) {
        // The command sees the value only as $1, so a bound applied just to numbers written in the
        // command itself would miss it.
        patternXml(id, std::string("<bulletml><action label=\"top\"><actionRef label=\"a\"><param>") + c.param +
                           "</param></actionRef></action><action label=\"a\">" + c.body +
                           "<wait>100</wait></action></bulletml>");
        CbulletObject* b = world->makeBullet(id++, 200.0, 300.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
        ASSERT_NE(b, nullptr) << c.what << "\n" << harness.log.joined();
        world->addEnemyBullet(b);
        // Lets the change get under way first, so that the measured frame lies inside the term.
        frames(2);
        // The gain over a single frame is compared, not the speed reached, so the result does not
        // depend on how many steps were taken before.
        const double before = c.horizontal ? b->speedX() : b->speed;
        frame();
        EXPECT_DOUBLE_EQ((c.horizontal ? b->speedX() : b->speed) - before, 1.0) << c.what;
        world->removeEnemyBullet(b);
        frame();
    }
}

TEST_F(BulletPattern, ATurnThatRunsAwayOrThrowsMakesItsBulletsVanishAndIsLoggedOnce) {
    // A repeat of nearly a thousand million shots without a wait would all fall into one turn, so
    // the turn has to be cut off.
    pattern(1, "<repeat><times>999999999</times><action><fire><bullet/></fire></action></repeat>");
    // The plain shots come from shotPool, not from the pool of bullets that run a pattern; the
    // count before is the baseline for the check below.
    const int32_t shotsBefore = shotPool.liveCount();
    CbulletObject* a = world->makeBullet(1, 200.0, 300.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
    // A second bullet on the same pattern fails in the same frame, which is what puts the single
    // log line to the test.
    CbulletObject* b = world->makeBullet(1, 210.0, 300.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
    ASSERT_TRUE(a && b);
    world->addEnemyBullet(a);
    world->addEnemyBullet(b);
    frame();
    // Either bullet may be deleted by now, so the pointers serve only to search the list.
    EXPECT_FALSE(world->enemyBullets.contains(a));
    EXPECT_FALSE(world->enemyBullets.contains(b));
    // The opening bracket keeps the search to id 1; without it, ids such as 10 would match too.
    EXPECT_EQ(harness.log.count("BulletML pattern 1 ("), 1) << harness.log.joined();
    EXPECT_TRUE(harness.log.contains("failed in play"));
    // The shots it fired before it was cut off are ordinary bullets.
    EXPECT_GT(shotPool.liveCount(), shotsBefore);
    // Further frames must add no second line for the same pattern.
    frames(3);
    EXPECT_EQ(harness.log.count("BulletML pattern 1 ("), 1);
}

TEST_F(BulletPattern, SelfSpawningBulletsStopAtThePoolAndNothingLeaks) {
    // Every bullet fires two of its own kind in its first turn, so the generations number 1, 2, 4
    // and so on. The first twelve add up to 4095, more than a pool of 4000 holds, and 20 frames
    // leave room for them.
    patternXml(1, "<bulletml><bullet label=\"b\"><action><fire><bulletRef label=\"b\"/></fire><fire><bulletRef "
                  "label=\"b\"/></fire><wait>1</wait></action></bullet><action label=\"top\"><fire><bulletRef "
                  "label=\"b\"/></fire></action></bulletml>");
    CbulletObject* root = world->makeBullet(1, 200.0, 300.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
    ASSERT_NE(root, nullptr);
    world->addEnemyBullet(root);
    frames(20);
    // Shows that the limit was really reached; without it the bound on the list could pass merely
    // because few bullets were born.
    EXPECT_EQ(bulletPool.freeCount(), 0);
    EXPECT_LE(world->enemyBullets.count(), static_cast<size_t>(objectPoolCapacity));
}

TEST_F(BulletPattern, TheGamesOwnPatternsLoad) {
    namespace fs = std::filesystem;
    int32_t id = 0;
    int loaded = 0;
    // The order of a directory is unspecified, so an id may belong to another file on the next
    // run; failures name the path for that reason.
    for (const fs::directory_entry& e : fs::directory_iterator(tbxtest::sourcePath("content/bulletml"))) {
        if (e.path().extension() != ".xml")
            continue;
        const std::string path = e.path().string();
        world->createBp(id, path.c_str());
        EXPECT_NE(world->findBulletML(id), nullptr) << path << "\n" << harness.log.joined();
        ++id;
        ++loaded;
    }
    // An empty or wrong folder would run the loop without checking anything, so a minimum number
    // of files is required.
    EXPECT_GE(loaded, 10);
    // Covers all the files at once, as the log is not cleared in the loop: a line about a pattern
    // that loaded nevertheless fails here.
    EXPECT_FALSE(harness.log.contains("BulletML pattern")) << harness.log.joined();
}

} // namespace
