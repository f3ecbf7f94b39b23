#include "engine/ini.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {
const char* const kIni = "; a description file\r\n"
                         "[Global]\r\n"
                         "  Count = 12  \r\n"
                         "Word=abc\r\n"
                         "Empty=\r\n"
                         "Float = 2.5\r\n"
                         "Name =  hello world  \r\n"
                         "Quoted = \"  spaced  \"\r\n"
                         "Count = 99\r\n"
                         "[second]\r\n"
                         "x=-7\r\n"
                         "[GLOBAL]\r\n"
                         "late = 5\r\n";
} // namespace

TEST(IniReaders, IntegersFloatsAndDefaults) {
    tbxtest::writeFile("d.ini", kIni);
    const struct {
        const char* section;
        const char* key;
        int32_t expected;
    } ints[] = {
        {"global", "count", 12},  // names in any case, blanks trimmed, first key wins
        {"GLOBAL", "COUNT", 12},  //
        {"Global", "word", 0},    // present but not a number: 0, not the default
        {"Global", "empty", -1},  // present but empty: the default
        {"Global", "missing", -1},
        {"nosection", "count", -1},
        {"second", "x", -7},
        {"global", "late", 5},    // a repeated section adds to the first
        {"global", "float", 2},   // read like atoi
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(std::string(c.section) + "." + c.key);
        EXPECT_EQ(iniReadInt("d.ini", c.section, c.key, -1), c.expected);
    }
    EXPECT_EQ(iniReadInt("missing.ini", "global", "count", 42), 42);
    EXPECT_FLOAT_EQ(iniReadFloat("d.ini", "global", "float", 9.0f), 2.5f);
    EXPECT_FLOAT_EQ(iniReadFloat("d.ini", "global", "word", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(iniReadFloat("d.ini", "global", "empty", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(iniReadFloat("d.ini", "global", "missing", 9.0f), 9.0f);
}

TEST(IniReaders, StringsShareOneBuffer) {
    tbxtest::writeFile("d.ini", kIni);
    EXPECT_STREQ(iniReadString("d.ini", "global", "name", "def"), "hello world");
    EXPECT_STREQ(iniReadString("d.ini", "global", "quoted", "def"), "  spaced  ");
    EXPECT_STREQ(iniReadString("d.ini", "global", "empty", "def"), "def");
    EXPECT_STREQ(iniReadString("d.ini", "global", "missing", "def"), "def");
    EXPECT_STREQ(iniReadString("d.ini", "global", "missing", ""), "");
    const char* first = iniReadString("d.ini", "global", "word", "");
    const char* second = iniReadString("d.ini", "second", "x", "");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "-7");
    // A value longer than the buffer is cut to 255 characters.
    tbxtest::writeFile("long.ini", "[a]\nk=" + std::string(400, 'v') + "\n");
    EXPECT_EQ(std::string(iniReadString("long.ini", "a", "k", "")), std::string(255, 'v'));
    // A long default is cut the same way.
    EXPECT_EQ(std::string(iniReadString("long.ini", "a", "none", std::string(300, 'd').c_str())).size(), 255u);
}

TEST(IniReaders, SeeAFileThatChanged) {
    tbxtest::writeFile("c.ini", "[a]\nk=1\n");
    EXPECT_EQ(iniReadInt("c.ini", "a", "k", 0), 1);
    tbxtest::writeFile("c.ini", "[a]\nk=22\n");
    EXPECT_EQ(iniReadInt("c.ini", "a", "k", 0), 22);
}

// Every kind of number text an author writes, read as an integer and as a
// float: the checked reader gives the plain readers' value and names the key
// when its text is not a number, or not only one.
TEST(IniReaders, ACheckedReaderGivesThePlainValueAndNamesEveryKeyThatIsNoNumber) {
    const struct {
        const char* text;
        int32_t intValue;
        const char* intWarning; // the end of the line, or null for none
        float floatValue;
        bool floatWarns;
    } cases[] = {
        {"12", 12, nullptr, 12.0f, false},
        {"-7", -7, nullptr, -7.0f, false},
        {"+3", 3, nullptr, 3.0f, false},
        {"\" 4 \"", 4, nullptr, 4.0f, false}, // blanks kept inside quotes
        {"12 ; hits", 12, nullptr, 12.0f, false}, // a comment after the number
        {"12;hits", 12, nullptr, 12.0f, false},
        {"12abc", 12, "=12abc is not a whole number, read as 12", 12.0f, true},
        {"3.5", 3, "=3.5 is not a whole number, read as 3", 3.5f, false},
        {"1e3", 1, "=1e3 is not a whole number, read as 1", 1000.0f, false},
        {"0x10", 0, "=0x10 is not a whole number, read as 0", 16.0f, false},
        {".5", 0, "=.5 is not a number, read as 0", 0.5f, false},
        {"three", 0, "=three is not a number, read as 0", 0.0f, true},
        {"wide", 0, "=wide is not a number, read as 0", 0.0f, true},
        {"-", 0, "=- is not a number, read as 0", 0.0f, true},
        {"; no value", 0, "=; no value is not a number, read as 0", 0.0f, true},
        {"99999999999", INT32_MAX, "=99999999999 is beyond -2147483648 to 2147483647, read as 2147483647",
         99999999999.0f, false},
        {"-2147483648", INT32_MIN, nullptr, -2147483648.0f, false},
    };
    std::string text = "[s]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "k" + std::to_string(i) + "=" + cases[i].text + "\n";
    text += "empty=\n";
    tbxtest::writeFile("n.ini", text);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.text);
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(iniReadInt("n.ini", "s", key.c_str(), -1), c.intValue);
        EXPECT_FLOAT_EQ(iniReadFloat("n.ini", "s", key.c_str(), -1.0f), c.floatValue);

        tbxtest::LogCapture log;
        CiniReader reader("TEST::number file", "n.ini");
        EXPECT_EQ(reader.readInt("s", key.c_str(), -1), c.intValue);
        if (c.intWarning) {
            EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::TEST::number file n.ini [s]: " + key +
                                                             c.intWarning + "\n"}));
        } else {
            EXPECT_TRUE(log.lines().empty()) << log.joined();
        }
        log.clear();
        EXPECT_FLOAT_EQ(reader.readFloat("s", key.c_str(), -1.0f), c.floatValue);
        EXPECT_EQ(log.count("ERROR::TEST::number file n.ini [s]: " + key + "=" + c.text + " is not a number, read as "),
                  c.floatWarns ? 1 : 0)
            << log.joined();
        EXPECT_EQ(log.lines().size(), c.floatWarns ? 1u : 0u);
        EXPECT_EQ(reader.warnings(), (c.intWarning ? 1 : 0) + (c.floatWarns ? 1 : 0));
    }

    // Empty and missing keys take the default without a word; so does a
    // file that is not there.
    tbxtest::LogCapture log;
    CiniReader reader("TEST::number file", "n.ini");
    EXPECT_EQ(reader.readInt("s", "empty", 42), 42);
    EXPECT_EQ(reader.readInt("s", "missing", 42), 42);
    EXPECT_FLOAT_EQ(reader.readFloat("s", "empty", 4.5f), 4.5f);
    EXPECT_FLOAT_EQ(reader.readFloat("nosection", "k0", 4.5f), 4.5f);
    CiniReader none("TEST::number file", "none.ini");
    EXPECT_EQ(none.readInt("s", "k0", 7), 7);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    // Infinity and not-a-number hold no digit: the float is what strtod
    // makes of them, and the key is named.
    tbxtest::writeFile("inf.ini", "[s]\na=inf\nb=nan\n");
    CiniReader inf("TEST::number file", "inf.ini");
    EXPECT_TRUE(std::isinf(inf.readFloat("s", "a", 0.0f)));
    EXPECT_TRUE(std::isnan(inf.readFloat("s", "b", 0.0f)));
    EXPECT_EQ(log.count("is not a number"), 2);
}

TEST(IniReaders, ACheckedReaderLeavesTheSharedStringBufferAlone) {
    tbxtest::writeFile("d.ini", kIni);
    const char* name = iniReadString("d.ini", "global", "name", "def");
    CiniReader reader("TEST::file", "d.ini");
    bool written = false;
    EXPECT_EQ(reader.readString("global", "word", "def", &written), "abc");
    EXPECT_TRUE(written);
    EXPECT_EQ(reader.readInt("second", "x", 0), -7);
    EXPECT_FLOAT_EQ(reader.readFloat("global", "float", 0.0f), 2.5f);
    EXPECT_STREQ(name, "hello world");

    // Strings come out as iniReadString gives them; whether the key is
    // written at all tells an empty value from a missing key.
    const struct {
        const char* section;
        const char* key;
        const char* def;
        bool written;
    } strings[] = {
        {"global", "name", "def", true},    {"global", "quoted", "def", true}, {"global", "empty", "def", true},
        {"global", "empty", "def  ", true}, {"global", "missing", "d  ", false}, {"global", "missing", "  ", false},
        {"nosection", "name", "", false},
    };
    for (const auto& c : strings) {
        SCOPED_TRACE(std::string(c.key) + " '" + c.def + "'");
        const std::string plain = iniReadString("d.ini", c.section, c.key, c.def);
        EXPECT_EQ(reader.readString(c.section, c.key, c.def, &written), plain);
        EXPECT_EQ(written, c.written);
    }
    // A value that starts with a zero byte is an empty text, not the
    // default, for both.
    tbxtest::writeFile("zero.ini", std::string("[s]\nk=\0x\n", 10));
    CiniReader zero("TEST::file", "zero.ini");
    EXPECT_STREQ(iniReadString("zero.ini", "s", "k", "def"), "");
    EXPECT_EQ(zero.readString("s", "k", "def"), "");
}
