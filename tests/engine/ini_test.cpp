#include "engine/ini.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>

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
