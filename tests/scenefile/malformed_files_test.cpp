// Hostile and broken scene files: no node, one log line, no crash, and decoding never
// allocates more than a small multiple of the file's size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/scenefile/scene_binary.h"
#include "tests/scenefile/scene_fixture.h"

// Counts every byte this test program allocates, so that a test can bound what a call costs.
namespace {
// Atomic because the operators below serve every thread of the program. The count only grows:
// frees are not subtracted, so the difference between two readings is the total asked for in
// between, not the peak held at one time.
std::atomic<std::size_t> g_allocatedBytes{0};
}  // namespace

// This replacement holds for the whole program, not just this file. Memory from each form here
// comes from malloc, so each form of delete below has to hand it to free.
void* operator new(std::size_t size) {
    g_allocatedBytes += size;
    // malloc(0) may return null, which would be taken here for a lack of memory, while operator
    // new must give a non-null pointer even for size zero. Asking for one byte avoids that; the
    // count still grows by zero.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Counting happens in the single-object form, so adding the size here as well would count each
    // array twice.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocatedBytes += size;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace stage::testing {
namespace {

namespace fs = std::filesystem;

// Decoding may cost this much per byte of file, plus a fixed allowance (scene_binary.cpp keeps
// to 48 per byte and 64 KiB; the rest covers the messages).
constexpr std::size_t kAllowedBytesPerFileByte = 64;
// The fixed part lets tiny files pass: a 1000-byte file may cost 64 000 + 131 072 = 195 072 bytes,
// and an empty one still 131 072.
constexpr std::size_t kAllowedFixedBytes = 128 * 1024;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<fs::path> malformedFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(SCENE_MALFORMED_DIR)) {
        if (entry.path().extension() == ".ccbi")
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the files run in the same order each
    // time.
    std::sort(files.begin(), files.end());
    return files;
}

class MalformedSceneFiles : public SceneFileTest {};

TEST_F(MalformedSceneFiles, EachYieldsNoNodeAndOneLogLineNamingTheFile) {
    const auto files = malformedFiles();
    // With a wrong or nearly empty directory the loop would pass having tested nothing.
    ASSERT_GE(files.size(), 30u);
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = readWhole(path);
        errors.clear();
        // A new reader for each file, so the null timeline player checked below cannot be left
        // over from an earlier one.
        RefPtr<SceneReader> hostile(SceneReader::create(*registry));
        EXPECT_EQ(hostile->readBytes(bytes, path.filename().string(), nullptr), nullptr);
        // Must be an ASSERT: the next line indexes errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path.filename().string()), std::string::npos) << errors[0];
        EXPECT_EQ(hostile->timelinePlayer(), nullptr);
    }
}

TEST_F(MalformedSceneFiles, DecodingCostsAtMostASmallMultipleOfTheFileSize) {
    for (const fs::path& path : malformedFiles()) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = readWhole(path);
        std::string error;
        // Taken after the file has been read, so the buffer holding its bytes does not count as a
        // decoding cost.
        const std::size_t before = g_allocatedBytes;
        EXPECT_FALSE(decodeSceneDocument(bytes, &error));
        const std::size_t spent = g_allocatedBytes - before;
        EXPECT_LE(spent, bytes.size() * kAllowedBytesPerFileByte + kAllowedFixedBytes) << error;
    }
}

TEST_F(MalformedSceneFiles, EveryTruncationOfAGoodFileFailsCleanly) {
    const std::string good = readWhole(fs::path(SCENE_COMPILED_DIR) / "wiring.ccbi");
    ASSERT_TRUE(decodeSceneDocument(good));
    // Runs from the empty file up to one byte short; the full length is left out because it
    // decodes.
    for (std::size_t length = 0; length < good.size(); ++length) {
        std::string error;
        EXPECT_FALSE(decodeSceneDocument(std::string_view(good).substr(0, length), &error))
            << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

TEST_F(MalformedSceneFiles, AnySingleByteChangeOfAGoodFileIsReadOrRefusedWithoutHarm) {
    const std::string good = readWhole(fs::path(SCENE_COMPILED_DIR) / "tracks.ccbi");
    RefPtr<RecordingOwner> owner = makeRef<RecordingOwner>();
    for (std::size_t at = 0; at < good.size(); ++at) {
        // A changed byte may still give a valid file, such as one with another number in it, or
        // may equal the old byte. So a root is allowed, and only a refusal has a rule: exactly one
        // log line.
        for (const unsigned char changed : {0x00, 0x01, 0x7f, 0xff}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(changed);
            errors.clear();
            RefPtr<SceneReader> probe(SceneReader::create(*registry));
            const RefPtr<Node> root(probe->readBytes(bytes, "tracks.ccbi", owner.get()));
            if (!root) {
                EXPECT_EQ(errors.size(), 1u) << at;
            }
        }
    }
    // The probes and their roots have been released by now, so a tick would reach anything a read
    // had left behind in the engine.
    ticks(1);
}

TEST_F(MalformedSceneFiles, NestedFilesThatFormACycleAreRefused) {
    EXPECT_EQ(read("cycle_a.ccbi"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cycle_a.ccbi > cycle_b.ccbi > cycle_a.ccbi"), std::string::npos)
        << errors[0];
}

TEST_F(MalformedSceneFiles, ANestedFileOutsideTheResourceTreeIsRefused) {
    EXPECT_EQ(read("nested_escape.ccbi"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].find("nested_escape.ccbi > ../wiring.ccbi: a name outside the resource tree"),
        std::string::npos)
        << errors[0];
}

TEST_F(MalformedSceneFiles, NestedFilesThatMultiplyBeyondTheNodeLimitAreRefused) {
    // 150 nested files of 150 nodes each: 22 500 nodes from two small files.
    EXPECT_EQ(read("fanout_outer.ccbi"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fanout_outer.ccbi: builds more than 20000 nodes"), std::string::npos)
        << errors[0];
    // Read alone, the inner file is within the limit, so the refusal above comes from the total
    // across nested files.
    EXPECT_NE(read("fanout_inner.ccbi"), nullptr);
}

TEST_F(MalformedSceneFiles, AMissingFileIsOneLogLine) {
    EXPECT_EQ(read("no_such_file.ccbi"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_file.ccbi: cannot be read"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace stage::testing
