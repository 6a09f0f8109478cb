// Sheets saved as binary property lists read like their XML twins, and hostile binary files
// are refused with one line. The twins in tests/fixtures/render/sheets were written from the
// XML sheets by Python's plistlib (make_binary_twins.py there), not by our own code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/file_utils.h"
#include "engine/resources/binary_plist.h"
#include "engine/resources/sheet_reader.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

class BinarySheetTest : public testing::ResourceTreeFixture {
  protected:
    // Both caches are shared by the whole process, so frames and textures left by one test would
    // be found by the next. They are emptied before the base fixture takes down its own part.
    void TearDown() override {
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }

    // Failures here are recorded with EXPECT and do not stop the test: a file that cannot be read
    // or parsed gives back an empty SheetContents. Callers must therefore check the number of
    // frames before indexing them.
    SheetContents read(const std::string& name) {
        const std::optional<std::string> bytes = FileUtils::shared().readAll(name);
        EXPECT_TRUE(bytes) << name;
        std::optional<SheetContents> contents = readSheet(bytes.value_or(""), name);
        EXPECT_TRUE(contents) << name << ": " << (logLines.empty() ? "" : logLines.back());
        return contents.value_or(SheetContents{});
    }
};

TEST_F(BinarySheetTest, EachBinaryTwinReadsToTheSameFramesAsItsXmlSheet) {
    for (const std::string name : {"sheets/sheet", "sheets/sheet3", "sheets/names"}) {
        SCOPED_TRACE(name);
        const SheetContents xml = read(name + ".plist");
        const SheetContents binary = read(name + "_binary.plist");
        EXPECT_EQ(binary.textureFileName, xml.textureFileName);
        // Two failed reads both come back empty and would agree, so the XML side must hold
        // something. The size check after it is fatal because the loop indexes the binary frames
        // by the XML frames' positions.
        ASSERT_FALSE(xml.frames.empty());
        ASSERT_EQ(binary.frames.size(), xml.frames.size());
        for (std::size_t i = 0; i < xml.frames.size(); ++i) {
            // Frames are paired by position and not looked up by name, so the binary reader must
            // also keep the order of the XML sheet.
            const auto& [xmlName, xmlLayout] = xml.frames[i];
            const auto& [binaryName, binaryLayout] = binary.frames[i];
            EXPECT_EQ(binaryName, xmlName);
            EXPECT_EQ(binaryLayout.rectPx, xmlLayout.rectPx) << xmlName;
            EXPECT_EQ(binaryLayout.rotated, xmlLayout.rotated) << xmlName;
            EXPECT_EQ(binaryLayout.offsetPx, xmlLayout.offsetPx) << xmlName;
            EXPECT_EQ(binaryLayout.originalSizePx, xmlLayout.originalSizePx) << xmlName;
        }
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BinarySheetTest, NamesInUtf16WithEscapesAndSurrogatesComeOutAsUtf8) {
    const SheetContents names = read("sheets/names_binary.plist");
    ASSERT_EQ(names.frames.size(), 3u);
    // C3 BC is U+00FC, a single UTF-16 unit that takes two bytes in UTF-8.
    EXPECT_EQ(names.frames[0].first, "fl\xC3\xBCgel.png");
    // The ampersand and angle brackets must come back as plain characters, although XML text has
    // to escape them.
    EXPECT_EQ(names.frames[1].first, "\xE7\xBE\xBD & <wing>.png");
    // F0 9D 84 9E is U+1D11E, which UTF-16 stores as the pair D834 DD1E. Converting each half
    // alone would give two invalid sequences instead of this one character.
    EXPECT_EQ(names.frames[2].first, "\xF0\x9D\x84\x9E clef.png");
}

TEST_F(BinarySheetTest, ABinarySheetAddsItsFramesWithTheTextureItNames) {
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet_binary.plist"));
    SpriteFrame* trimmed = SpriteFrameCache::shared().frame("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->originalSizePx(), Size(16, 16));
    EXPECT_EQ(trimmed->texture(), TextureCache::shared().find("sheets/sheet.png"));
}

TEST_F(BinarySheetTest, EveryTruncationAndByteFlipIsRefusedWithOneLineOrReadsSafely) {
    const std::optional<std::string> whole =
        FileUtils::shared().readAll("sheets/sheet_binary.plist");
    ASSERT_TRUE(whole);
    // Damage that still parses is accepted with no check on the frames, since a changed byte may
    // leave a readable sheet. A refusal must log exactly one line that names the file. The fatal
    // check leaves only the lambda, so the loops go on to the next damaged copy.
    auto check = [&](const std::string& bytes, const std::string& what) {
        logLines.clear();
        if (!readSheet(bytes, "damaged.plist")) {
            ASSERT_EQ(logLines.size(), 1u) << what;
            EXPECT_NE(logLines[0].find("damaged.plist"), std::string::npos) << logLines[0];
        }
    };
    // Both loops start at 8 to keep the magic "bplist00" whole; without it the bytes would no
    // longer count as a binary list.
    for (std::size_t length = 8; length < whole->size(); ++length)
        check(whole->substr(0, length), "cut at " + std::to_string(length));
    for (std::size_t at = 8; at < whole->size(); ++at) {
        std::string flipped = *whole;
        // XOR with 0xFF inverts all eight bits, so the byte is certain to change: 0x09 becomes
        // 0xF6.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
        check(flipped, "flipped at " + std::to_string(at));
    }
}

// Builds a binary property list from its objects (each its encoded bytes, references one byte
// wide), with a correct offset table and trailer unless a test spoils them.
struct PlistBuilder {
    // An object's position here is the number by which other objects refer to it.
    std::vector<std::string> objects;
    std::uint64_t topObject = 0;
    std::uint8_t offsetWidth = 2;
    std::uint64_t extraObjectCount = 0;  // claimed beyond the real ones

    // The file is the magic, the objects, the offset table and a 32-byte trailer. With the single
    // object 0x09 and default settings, the object lies at 8, the table at 9 holds 00 08, the
    // trailer starts at 11 and the file is 43 bytes long.
    std::string build() const {
        std::string file = "bplist00";
        std::vector<std::size_t> offsets;
        for (const std::string& object : objects) {
            offsets.push_back(file.size());
            file += object;
        }
        // Taken before the offsets are appended, because the trailer must give the position where
        // the table starts.
        const std::uint64_t table = file.size();
        for (std::size_t offset : offsets) appendBigEndian(file, offset, offsetWidth);
        file += std::string(6, '\0');
        file += static_cast<char>(offsetWidth);
        file += static_cast<char>(1);  // reference width
        // Only the claimed count grows with extraObjectCount; the table keeps one entry for each
        // real object.
        appendBigEndian(file, objects.size() + extraObjectCount, 8);
        appendBigEndian(file, topObject, 8);
        appendBigEndian(file, table, 8);
        return file;
    }
    static void appendBigEndian(std::string& out, std::uint64_t value, int width) {
        // The highest byte goes first: 256 at width 2 uses shifts 8 and 0 and gives 01 00. A width
        // of 0 starts at shift -8 and writes nothing, and a value too large for its width loses
        // its high bytes.
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }
};

// Takes ints because values such as 0xA2 do not fit a signed char and would be refused as
// narrowing inside braces.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) out += static_cast<char>(value);
    return out;
}

struct HostileCase {
    const char* what;
    PlistBuilder plist;
    const char* problemPart;
};

TEST(BinaryPlistTest, HostileFilesAreRefusedWithTheirProblem) {
    // A chain of arrays, each holding the next twice: 2^40 objects to write from 41 in the file.
    PlistBuilder doubling;
    // For i = 0 this is A2 01 01: an array of two whose references both name object 1. Object 39
    // names object 40, the plain value added after the loop.
    for (int i = 0; i < 40; ++i) doubling.objects.push_back(bytes({0xA2, i + 1, i + 1}));
    doubling.objects.push_back(bytes({0x09}));
    PlistBuilder deep;
    // One child per level keeps the total at 101 objects, so depth is the only thing wrong with
    // this list.
    for (int i = 0; i < 100; ++i) deep.objects.push_back(bytes({0xA1, i + 1}));
    deep.objects.push_back(bytes({0x08}));

    // An object's first byte holds its kind in the high half and a count or size in the low half.
    // D1 00 01 is thus a dictionary of one pair, with object 0 as key and object 1 as value. A low
    // half of F puts the count in an integer that follows: AF 12 7F FF FF FF claims 2147483647
    // elements. Numbers after the object list fill topObject, offsetWidth and extraObjectCount in
    // that order, so 0, 2, 100 claims 101 objects where one exists.
    const HostileCase cases[] = {
        {"an array that holds itself", {{bytes({0xA1, 0x00})}}, "nest deeper"},
        {"arrays nested a hundred deep", deep, "nest deeper"},
        {"shared children that double at each level", doubling, "above the limit"},
        {"a dictionary whose key is itself",
         {{bytes({0xD1, 0x00, 0x01}), bytes({0x09})}},
         "key is not a string"},
        {"a dictionary whose key is a number",
         {{bytes({0xD1, 0x01, 0x01}), bytes({0x10, 0x05})}},
         "key is not a string"},
        {"a reference to no object", {{bytes({0xA1, 0x07})}}, "names no object"},
        {"an array longer than the file",
         {{bytes({0xAF, 0x12, 0x7F, 0xFF, 0xFF, 0xFF})}},
         "larger than the file"},
        {"a string running past the objects", {{bytes({0x53, 'a'})}}, "runs past"},
        {"a null", {{bytes({0x00})}}, "null"},
        {"a set", {{bytes({0xC0})}}, "cannot hold"},
        {"a keyed archive's reference", {{bytes({0x80, 0x01})}}, "cannot hold"},
        {"an integer of 16 bytes", {{bytes({0x14})}}, "wider than 8"},
        {"a lone surrogate", {{bytes({0x61, 0xD8, 0x00})}}, "lone surrogate"},
        {"a control character in a string", {{bytes({0x51, 0x01})}}, "control character"},
        {"a top object that is none", {{bytes({0x09})}, 3}, "top object"},
        {"more objects claimed than the table holds", {{bytes({0x09})}, 0, 2, 100}, "offset table"},
        {"an offset width of 0 bytes", {{bytes({0x09})}, 0, 0}, "width"},
    };
    for (const HostileCase& c : cases) {
        std::string problem;
        EXPECT_FALSE(binaryPlistToXml(c.plist.build(), problem)) << c.what;
        EXPECT_NE(problem.find(c.problemPart), std::string::npos) << c.what << ": " << problem;
    }
}

TEST(BinaryPlistTest, EveryKindASheetMayHoldBecomesItsXmlElement) {
    PlistBuilder plist;
    // Object 0 is the top array, and its references 1 to 7 fix the order in which the elements
    // appear in the XML.
    plist.objects = {
        bytes({0xA7, 1, 2, 3, 4, 5, 6, 7}),
        bytes({0x09}),
        bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}),  // -2, the signed form
        bytes({0x11, 0x01, 0x00}),                                      // 256
        bytes({0x23, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}),                    // 0.5
        bytes({0x33, 0, 0, 0, 0, 0, 0, 0, 0}),                          // the epoch of dates
        bytes({0x43, 'a', 'b', 'c'}),
        bytes({0x52, 'a', '&'}),
    };
    std::string problem;
    const std::optional<std::string> xml = binaryPlistToXml(plist.build(), problem);
    ASSERT_TRUE(xml) << problem;
    // Searching for a part leaves the XML header and outer element free to change. The bytes of
    // "abc" become YWJj in base64, and the ampersand must come out escaped.
    EXPECT_NE(xml->find("<array><true/><integer>-2</integer><integer>256</integer>"
                        "<real>0.5</real><date>2001-01-01T00:00:00Z</date><data>YWJj</data>"
                        "<string>a&amp;</string></array>"),
              std::string::npos)
        << *xml;
}

TEST(BinaryPlistTest, OnlyTheMagicMakesAFileBinary) {
    EXPECT_TRUE(isBinaryPlist("bplist00rest"));
    // Seven characters are one short of the magic, so the test must cope with input shorter than
    // what it compares against.
    EXPECT_FALSE(isBinaryPlist("bplist0"));
    EXPECT_FALSE(isBinaryPlist("<?xml version=\"1.0\"?><plist/>"));
}

}  // namespace
}  // namespace stage
