/*
 * Writes small ini files and reads keys back through two calls: one fills a buffer with the value
 * or a default, the other also tells whether the key exists. The helper wraps the first call and
 * checks that the returned length matches the text. Both tests use the name p.ini, so each writes
 * its own text before reading.
 */
#include "platform/profile.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// size is the room the reader is told about and must stay within the 512 bytes of buf.
std::string get(const char* section, const char* key, const char* def = "D", size_t size = 256,
                const std::string& file = "p.ini") {
    char buf[512];
    // Filled with '#' so that a missing terminator shows: strlen would run past the value and
    // disagree with n.
    memset(buf, '#', sizeof buf);
    size_t n = plat::getPrivateProfileString(section, key, def, buf, size, file);
    EXPECT_EQ(n, strlen(buf));
    return buf;
}
} // namespace

TEST(ProfileReader, BehavesLikeTheProfileStringReader) {
    // The three bytes before the first header are a UTF-8 byte order mark; unless it is skipped,
    // "sec one" is not found.
    tbxtest::writeFile("p.ini", "\xEF\xBB\xBF[ Sec One ]\n"
                                "key=value\n"
                                "; key=comment\n"
                                "Spaced Key   =   a b c   \n"
                                "single='q'\n"
                                "noequals\n"
                                "inline = 5 ; not a comment\n"
                                "[other]\n"
                                "key=other\n");
    EXPECT_EQ(get("sec one", "KEY"), "value");
    EXPECT_EQ(get("SEC ONE", "spaced key"), "a b c");
    EXPECT_EQ(get("sec one", "single"), "q");
    EXPECT_EQ(get("sec one", "; key"), "D");
    EXPECT_EQ(get("sec one", "noequals"), "D");
    EXPECT_EQ(get("sec one", "inline"), "5 ; not a comment");
    EXPECT_EQ(get("other", "key"), "other");
    EXPECT_EQ(get("none", "key", "default  "), "default"); // the default loses trailing blanks
    EXPECT_EQ(get("sec one", "key", "D", 4), "val");        // cut to the buffer
    EXPECT_EQ(get("sec one", "key", "D", 1), "");
    EXPECT_EQ(get("sec one", "key", "D", 256, "missing.ini"), "D");
    EXPECT_EQ(get(nullptr, "key"), "D");
}

TEST(ProfileReader, TellsAKeyWrittenEmptyFromAMissingOne) {
    tbxtest::writeFile("p.ini", "[s]\nempty=\nblank =   \nfull = v \n");
    const struct {
        const char* section;
        const char* key;
        const char* file;
        bool there;
        const char* value;
    } cases[] = {
        {"s", "empty", "p.ini", true, ""},      {"S", "BLANK", "p.ini", true, ""},
        {"s", "full", "p.ini", true, "v"},      {"s", "missing", "p.ini", false, ""},
        {"other", "empty", "p.ini", false, ""}, {"s", "empty", "missing.ini", false, ""},
        {nullptr, "empty", "p.ini", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(none)") + "." + c.key + " in " + c.file);
        char buf[16];
        memset(buf, '#', sizeof buf);
        // No case expects 99, so the length must be written even when the key is missing.
        size_t length = 99;
        EXPECT_EQ(plat::getPrivateProfileValue(c.section, c.key, buf, sizeof buf, c.file, &length), c.there);
        EXPECT_STREQ(buf, c.value);
        EXPECT_EQ(length, strlen(c.value));
    }
}
