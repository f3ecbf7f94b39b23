/*
 * Exercises the file layer that finds a name first in the attached packs and then on disk. Packs
 * are built in memory with packFormat::build or by hand, written to disk, attached to a numbered
 * slot and read back through fsOpen, fsSize and fsRead. The slots are state shared by the whole
 * process, so the fixture empties them after each test. Most pack tests run both with the pack
 * read from its file and with it held in memory, because the results must not differ.
 */
#include "engine/fs.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tools/packFormat.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using tbxtest::writeFile;

namespace {

// Returns the file's content, or a marker text when the name cannot be opened, which keeps a
// missing file apart from an empty one. The buffer is sized before the read and starts as zero
// bytes, so a short read shows up as a mismatch in the caller. The limit can only lower the size.
std::string readName(const char* name, uint32_t limit = 0xFFFFFFFFu) {
    fsFile f;
    if (!fsOpen(&f, name))
        return "<missing>";
    uint32_t size = fsSize(&f);
    if (limit < size)
        size = limit;
    std::string out(size, '\0');
    fsRead(&f, out.data(), size);
    fsClose(&f);
    return out;
}

struct PackSlots : ::testing::Test {
    void TearDown() override {
        // Every slot is detached, used or not. A pack left behind would make a later attach to its
        // slot fail and could answer lookups in the next test.
        for (int s = 0; s < fsPackSlots; ++s)
            fsDetachPack(s);
    }
};

} // namespace

TEST_F(PackSlots, WorkedExampleReadsInBothModes) {
    // A record is name, offset and size, each ended by the byte 0x10, with offsets counted from
    // the end of the header. The second one reads b.bin, 5, 3, since "xyz" follows the five bytes
    // of "hello": 5 + 1 + 1 + 1 + 1 + 1 = 10 bytes.
    const std::string pack = packFormat::build({{"a.png", "hello"}, {"b.bin", "xyz"}});
    // The header size is the 16 fixed bytes plus two records of 10 bytes.
    EXPECT_EQ(pack.substr(8, 8), std::string("36\0\0\0\0\0\0", 8));
    const std::string one = packFormat::build({{"a.png", "hello"}});
    EXPECT_EQ(one.substr(8, 8), std::string("26\0\0\0\0\0\0", 8));
    EXPECT_EQ(one.substr(26), "hello");
    writeFile("p.dat", pack);

    for (bool toMemory : {false, true}) {
        SCOPED_TRACE(toMemory);
        ASSERT_TRUE(fsAttachPack(0, "p.dat", toMemory));
        EXPECT_EQ(fsEntryCount(0), 2);
        const fsLocation at = fsFind("b.bin");
        EXPECT_EQ(at.pack, 0);
        EXPECT_EQ(at.entry, 1);
        EXPECT_EQ(readName("a.png"), "hello");
        EXPECT_EQ(readName("b.bin"), "xyz");
        // An entry has no read position: every read starts at its first byte,
        // and no read goes past its end.
        fsFile f;
        ASSERT_TRUE(fsOpen(&f, "a.png"));
        char buf[16] = {};
        EXPECT_EQ(fsRead(&f, buf, 2), 2u);
        EXPECT_EQ(std::string(buf, 2), "he");
        // The filler makes an overrun visible: a request for 16 bytes may change only the first
        // five, so the sixth is still '#'.
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(fsRead(&f, buf, sizeof buf), 5u);
        EXPECT_EQ(std::string(buf, 6), "hello#");
        // A size of -1 asks for the whole entry, here the 3 bytes of "xyz". An entry number past
        // the directory reads nothing.
        EXPECT_EQ(fsReadEntry(at.pack, at.entry, buf, -1), 3u);
        EXPECT_EQ(fsReadEntry(at.pack, 7, buf, -1), 0u);
        fsClose(&f);
        // The next pass attaches to the same slot, which is refused while it holds a pack.
        fsDetachPack(0);
        EXPECT_EQ(fsFind("a.png").pack, -1);
    }
}

TEST_F(PackSlots, HigherSlotWinsFirstRecordWinsCaseMatters) {
    writeFile("low.dat", packFormat::build({{"x.txt", "low"}, {"dup", "first"}, {"dup", "second"}}));
    writeFile("high.dat", packFormat::build({{"x.txt", "high"}}));
    writeFile("X.TXT", "loose upper");
    writeFile("loose.txt", "loose");
    ASSERT_TRUE(fsAttachPack(0, "low.dat", false));
    // Slots 1 and 2 stay empty, so the lookup also has to pass over gaps between packs.
    ASSERT_TRUE(fsAttachPack(3, "high.dat", true));
    EXPECT_EQ(fsFind("x.txt").pack, 3);
    EXPECT_EQ(readName("x.txt"), "high");
    EXPECT_EQ(readName("dup"), "first");
    // The pack lookup is byte for byte; the fallback follows the file system.
    EXPECT_EQ(readName("X.TXT"), "loose upper");
    EXPECT_EQ(readName("loose.txt"), "loose");
    EXPECT_EQ(readName("nowhere.txt"), "<missing>");
    // Detaching the higher pack uncovers the entry of the same name in the lower one.
    fsDetachPack(3);
    EXPECT_EQ(readName("x.txt"), "low");
}

TEST_F(PackSlots, EmptyDirectoryFallsBackToDisk) {
    const std::string pack = packFormat::build({});
    EXPECT_EQ(pack.size(), 16u);
    writeFile("empty.dat", pack);
    writeFile("a.png", "disk");
    for (bool toMemory : {false, true}) {
        // A pack without records attaches successfully, so an entry count of 0 does not by itself
        // mean that the attach failed.
        ASSERT_TRUE(fsAttachPack(0, "empty.dat", toMemory));
        EXPECT_EQ(fsEntryCount(0), 0);
        EXPECT_EQ(readName("a.png"), "disk");
        fsDetachPack(0);
    }
}

TEST_F(PackSlots, MalformedPacksAreRefusedAndTheSlotStaysEmpty) {
    const std::string good = packFormat::build({{"a.png", "hello"}});
    // Puts the magic and the size text, padded with zero bytes to 8, before the given rest, so a
    // case can state a header size that does not match its records.
    auto withHeader = [](const std::string& h, const std::string& rest) {
        std::string hText = h;
        hText.resize(8, '\0');
        // The explicit length keeps the zero byte that ends the magic; without it the string would
        // stop after seven characters.
        return std::string("VorloPK\0", 8) + hText + rest;
    };
    const std::string longName(128, 'n');
    // The sizes are counted so that each row breaks one rule. The long name gives 16 + 128 + 5 =
    // 149, a correct size, which leaves the field length as the only fault. For the record without
    // its last 0x10, 23 ends the header one byte early, although the file does hold that byte.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"short file", "VorloPK"},
        {"wrong magic", "VorloPX" + good.substr(7)},
        {"magic without its zero byte", "VorloPKK" + good.substr(8)},
        {"no header size", std::string("VorloPK\0", 8)},
        {"header size not a number", withHeader("abc", "")},
        {"header size below 16", withHeader("15", "")},
        {"negative header size", withHeader("-20", "")},
        {"header size past the file", withHeader("400", "a\x10" "0\x10" "1\x10")},
        {"field over 127 bytes", withHeader(std::to_string(16 + 128 + 5), longName + "\x10" "0\x10" "0\x10")},
        {"number field over 127 bytes",
         withHeader(std::to_string(16 + 2 + 200 + 3), "a\x10" + std::string(200, '0') + "\x10" "0\x10")},
        {"record without its last 0x10", withHeader("23", "a.png\x10" "0\x10")},
        {"record cut short", withHeader("26", "a.png\x10" "0\x10" "5") + "hello"},
        {"entry past the data", withHeader("26", "a.png\x10" "0\x10" "6\x10") + "hello"},
        {"offset past the data", withHeader("26", "a.png\x10" "9\x10" "1\x10") + "hello"},
        {"negative size", withHeader("27", "a.png\x10" "0\x10" "-1\x10") + "hello"},
        {"negative offset", withHeader("27", "a.png\x10" "-1\x10" "1\x10") + "hello"},
        {"huge size", withHeader("35", "a.png\x10" "0\x10" "4294967295\x10") + "hello"},
    };
    for (const auto& c : cases) {
        for (bool toMemory : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (toMemory ? " (memory)" : " (disk)"));
            writeFile("bad.dat", c.bytes);
            tbxtest::LogCapture log;
            EXPECT_FALSE(fsAttachPack(2, "bad.dat", toMemory));
            EXPECT_TRUE(log.contains("ERROR::FS::")) << log.joined();
            EXPECT_EQ(fsEntryCount(2), 0);
            // Several of the bad packs name a.png, so a directory kept from a refused pack would
            // be found here.
            EXPECT_EQ(fsFind("a.png").pack, -1);
        }
    }
    // The slot is still usable.
    writeFile("good.dat", good);
    ASSERT_TRUE(fsAttachPack(2, "good.dat", false));
    EXPECT_EQ(readName("a.png"), "hello");
}

TEST_F(PackSlots, AttachFailuresAreLogged) {
    tbxtest::LogCapture log;
    EXPECT_FALSE(fsAttachPack(0, "missing.dat", false));
    EXPECT_EQ(log.lines().back(), "ERROR::FS::cannot attach file missing.dat \n");
    writeFile("text.dat", "just some text, no pack");
    EXPECT_FALSE(fsAttachPack(0, "text.dat", false));
    EXPECT_EQ(log.lines().back(), "ERROR::FS::file text.dat is not a packed file\n");
    // Slots outside 0 to 15, and a slot that holds a pack already.
    writeFile("p.dat", packFormat::build({{"a", "1"}}));
    EXPECT_FALSE(fsAttachPack(16, "p.dat", false));
    EXPECT_FALSE(fsAttachPack(-1, "p.dat", false));
    ASSERT_TRUE(fsAttachPack(1, "p.dat", false));
    EXPECT_FALSE(fsAttachPack(1, "p.dat", false));
    // One line for each refusal so far: the missing file, the text file, slots 16 and -1, and the
    // occupied slot 1.
    EXPECT_EQ(log.count("ERROR::FS::"), 5);
    // A pack held inside another pack is refused.
    writeFile("outer.dat", packFormat::build({{"inner.dat", packFormat::build({{"b", "2"}})}}));
    ASSERT_TRUE(fsAttachPack(4, "outer.dat", false));
    EXPECT_FALSE(fsAttachPack(5, "inner.dat", false));
    EXPECT_EQ(fsEntryCount(5), 0);
}

TEST(LooseFiles, AreOpenedForReadingOnly) {
    // A file that may be read but not written must still be read.
    std::string path;
    if (geteuid() != 0) {
        tbxtest::writeFile("readonly.txt", "data");
        chmod("readonly.txt", 0444);
        path = "readonly.txt";
    } else {
        // Root may write any ordinary file; a kernel attribute file refuses it.
        path = "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size";
        // Not every kernel or container offers this file, and without it root has nothing suitable
        // to open.
        if (access(path.c_str(), R_OK) != 0)
            GTEST_SKIP() << "no read-only file to try as root";
    }
    fsFile f;
    ASSERT_TRUE(fsOpen(&f, path.c_str()));
    char buf[8] = {};
    // Either of two files may be open here, so the test asks only that some bytes arrive.
    EXPECT_GT(fsRead(&f, buf, sizeof buf), 0u);
    fsClose(&f);
}
