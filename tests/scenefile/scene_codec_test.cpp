// The binary codec and the JSON source together: every scene source survives
// compile → dump → compile byte for byte, and the build's compiled files are what the library
// writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scenefile/scene_binary.h"
#include "tools/scenec/scene_source.h"

namespace stage::testing {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    // Binary mode stops line ends from being translated, which would spoil the byte comparisons. A
    // file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The fixture sources, and every scene source under Resources/ once the content has some.
std::vector<fs::path> sceneSources() {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(SCENE_SOURCE_DIR)) {
        if (entry.path().extension() == ".json")
            sources.push_back(entry.path());
    }
    // The recursive iterator throws on a directory that does not exist, so this check has to come
    // first.
    if (fs::exists(SCENE_RESOURCES_DIR)) {
        for (const auto& entry : fs::recursive_directory_iterator(SCENE_RESOURCES_DIR)) {
            if (entry.path().extension() != ".json")
                continue;
            // Other JSON files may share this tree; the format marker inside the text, not the
            // file name, picks out the scene sources.
            if (readWhole(entry.path()).find("\"wingbeat-scene\"") != std::string::npos)
                sources.push_back(entry.path());
        }
    }
    return sources;
}

// Goes from source text to encoded bytes. ASSERT cannot be used in a function that returns a
// value, so a failed step is recorded with EXPECT and an empty string is returned to the caller.
std::string compile(const std::string& source, const std::string& name) {
    std::string error;
    const auto document = parseSceneSource(source, name, &error);
    EXPECT_TRUE(document) << error;
    if (!document)
        return {};
    const auto bytes = encodeSceneDocument(*document, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : std::string();
}

TEST(SceneCodec, CompileDumpCompileGivesTheSameBytesForEverySource) {
    const auto sources = sceneSources();
    // Keeps the test from passing on a missing or half-filled source directory.
    ASSERT_GE(sources.size(), 9u);
    for (const fs::path& path : sources) {
        SCOPED_TRACE(path.string());
        const std::string first = compile(readWhole(path), path.filename().string());
        std::string error;
        const auto decoded = decodeSceneDocument(first, &error);
        ASSERT_TRUE(decoded) << error;
        const std::string dumped = writeSceneSource(*decoded);
        // Bytes are compared, not JSON text, so the dump is free to differ from the author's
        // source in spacing or key order. The two compilations also use different names, so
        // equality shows that the name does not get into the output.
        EXPECT_EQ(compile(dumped, "dump of " + path.filename().string()), first) << dumped;
    }
}

TEST(SceneCodec, TheBuildCompilesFixturesAsTheLibraryDoes) {
    for (const auto& entry : fs::directory_iterator(SCENE_SOURCE_DIR)) {
        // Pairs the files by stem, so wiring.json is expected as wiring.ccbi. There is no
        // extension filter here, unlike in sceneSources(): every entry in the source directory
        // must be a scene source with a compiled partner.
        const fs::path compiled =
            fs::path(SCENE_COMPILED_DIR) / (entry.path().stem().string() + ".ccbi");
        SCOPED_TRACE(compiled.string());
        ASSERT_TRUE(fs::exists(compiled));
        EXPECT_EQ(readWhole(compiled),
                  compile(readWhole(entry.path()), entry.path().filename().string()));
    }
}

TEST(SceneCodec, DecodedDocumentKeepsEveryPartOfTheSource) {
    const auto document =
        decodeSceneDocument(readWhole(fs::path(SCENE_COMPILED_DIR) / "wiring.ccbi"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->root.className, "RecordingRoot");
    EXPECT_EQ(document->nodeCount(), 8u);
    ASSERT_EQ(document->root.customProperties.size(), 1u);
    EXPECT_EQ(document->root.customProperties[0].value, SceneValue::ofFloat(2.5f));
    // Children are addressed by position, so reordering the nodes in the wiring source breaks the
    // checks below even if nothing else changes.
    const SceneNodeRecord& ownerButton = document->root.children[3];
    ASSERT_EQ(ownerButton.selectors.size(), 1u);
    EXPECT_EQ(ownerButton.selectors[0].target, SceneTarget::Owner);
    // Equality on the whole mask also catches an extra event bit, which testing the two bits one
    // by one would miss.
    EXPECT_EQ(ownerButton.selectors[0].eventMask, kSceneEventTouchDown | kSceneEventTouchUpOutside);
    EXPECT_EQ(document->root.children[1].memberTarget, SceneTarget::Owner);
    EXPECT_EQ(document->root.children[5].selectors[0].kind, SceneSelectorKind::MenuItem);
    EXPECT_EQ(document->root.children[5].selectors[0].eventMask, kSceneEventTouchUpInside);
    ASSERT_EQ(document->timelines.size(), 2u);
    EXPECT_EQ(document->autoplayTimeline, 0);
    ASSERT_EQ(document->timelines[0].callbacks.size(), 3u);
    EXPECT_EQ(document->timelines[0].callbacks[1].name, "Mid");
    EXPECT_EQ(document->timelines[0].callbacks[1].target, SceneTarget::Owner);
}

TEST(SceneCodec, TwoTimelinesOfOneNameAreRefusedHoweverManyThereAre) {
    // Renaming the last timeline gives T0, T0 for a count of 2, but T0 to T38 and then T0 for 40.
    // A check that compared only neighbours would catch the first and miss the second.
    for (const int count : {2, 5, 40}) {
        SCOPED_TRACE(count);
        SceneDocument document;
        document.root.className = "Node";
        for (int i = 0; i < count; ++i)
            document.timelines.push_back({"T" + std::to_string(i), 1, -1, {}, {}});
        // Shows that the document decodes while its names differ, so the later refusal can only be
        // due to the repeated name.
        const auto distinct = encodeSceneDocument(document);
        ASSERT_TRUE(distinct);
        EXPECT_TRUE(decodeSceneDocument(*distinct));
        document.timelines.back().name = "T0";
        std::string error;
        // The encoder lets the repeated name through; it is the decoder that refuses it.
        EXPECT_FALSE(decodeSceneDocument(*encodeSceneDocument(document), &error));
        EXPECT_NE(error.find("two timelines called \"T0\""), std::string::npos) << error;
    }
}

TEST(SceneCodec, EncoderRefusesWhatTheFormatCannotHold) {
    SceneDocument deep;
    deep.root.className = "Node";
    SceneNodeRecord* at = &deep.root;
    // Builds a single chain, one level more below the root than the constant. The pointer stays
    // valid because each children vector receives just one element and is not touched again.
    for (int i = 0; i < kSceneMaxTreeDepth + 1; ++i) {
        at->children.push_back({});
        at = &at->children.back();
        at->className = "Node";
    }
    std::string error;
    EXPECT_FALSE(encodeSceneDocument(deep, &error));
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;

    SceneDocument wide;
    wide.root.className = "Node";
    // This tree has only a root, so the depth rule cannot be what stops it; the refusal has to
    // come from the number of properties.
    wide.root.properties.assign(70000, SceneProperty{ScenePropertyId::Tag, SceneValue::ofInt(1)});
    EXPECT_FALSE(encodeSceneDocument(wide, &error));
    EXPECT_NE(error.find("too many properties"), std::string::npos) << error;
}

}  // namespace
}  // namespace stage::testing
