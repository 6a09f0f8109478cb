// The JSON source as authors write it: faults name the file, the JSON path and what is wrong;
// scenec reports them with exit code 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "tools/scenec/scene_source.h"

namespace stage::testing {
namespace {

// Wraps a root node in an otherwise valid document. `rest` goes in straight after the root, so it
// must start with its own comma, as in `, "autoplay": "Intro"`.
std::string source(const std::string& root, const std::string& rest = "") {
    return R"({"format": "wingbeat-scene", "version": 1, "root": )" + root + rest + "}";
}

// The text is a std::string because most cases build it with source(); the other two point at
// literals, which outlive the table.
struct BadSource {
    const char* what;
    std::string text;
    const char* expected;  // part of the message
};

TEST(SceneSource, FaultsNameTheFileThePathAndTheProblem) {
    // Each expected path starts at $ for the whole document, then adds .key for an object and [n],
    // counted from zero, for an array. The second child with a bad class is therefore
    // $.root.children[1].class. Times are checked at both ends: a keyframe at 2 in a timeline of
    // length 1 is outside it, and so is a call-back at -1.
    const BadSource cases[] = {
        {"syntax", "{\"format\": ", "pattern.json: JSON syntax error at byte"},
        {"format", R"({"format": "other", "version": 1, "root": {"class": "Node"}})",
         "$.format: expected \"wingbeat-scene\""},
        {"version", R"({"format": "wingbeat-scene", "version": 2, "root": {"class": "Node"}})",
         "$.version: expected 1"},
        {"no root", R"({"format": "wingbeat-scene", "version": 1})", "$: no \"root\" node"},
        {"unknown key", source(R"({"class": "Node", "colour": 1})"),
         "$.root: unknown key \"colour\""},
        {"no class", source(R"({"properties": {}})"), "$.root.class: expected a class name"},
        {"pair", source(R"({"class": "Node", "properties": {"position": [1]}})"),
         "$.root.properties.position: expected [x, y]"},
        {"opacity", source(R"({"class": "Node", "properties": {"opacity": 300}})"),
         "$.root.properties.opacity: expected a whole number 0..255"},
        {"unknown property", source(R"({"class": "Node", "properties": {"wobble": 1}})"),
         "$.root.properties.wobble: unknown property"},
        {"child", source(R"({"class": "Node", "children": [{"class": "Node"}, {"class": 3}]})"),
         "$.root.children[1].class: expected a class name"},
        {"target", source(R"({"class": "Node", "member": {"name": "m", "target": "parent"}})"),
         "$.root.member.target: expected \"root\", \"owner\" or \"none\""},
        {"event",
         source(R"({"class": "ControlButton", "selectors": [{"name": "getString",)"
                R"( "events": ["tap"]}]})"),
         "$.root.selectors[0].events[0]: unknown event"},
        {"track timeline", source(R"({"class": "Node", "tracks": {"Open": {}}})"),
         "$.root.tracks.Open: no timeline called \"Open\""},
        {"not animatable",
         source(R"({"class": "Node", "tracks": {"T": {"tag": [{"time": 0, "value": 1}]}}})",
                R"(, "timelines": [{"name": "T", "duration": 1}])"),
         "$.root.tracks.T.tag: this property cannot be animated"},
        {"keyframe past end",
         source(R"({"class": "Node", "tracks": {"T": {"rotation": [{"time": 2, "value": 1}]}}})",
                R"(, "timelines": [{"name": "T", "duration": 1}])"),
         "$.root.tracks.T.rotation[0].time: outside the timeline"},
        {"easing",
         source(R"({"class": "Node", "tracks": {"T": {"rotation": [{"time": 0,)"
                R"( "value": 1, "easing": "wobbly"}]}}})",
                R"(, "timelines": [{"name": "T", "duration": 1}])"),
         "$.root.tracks.T.rotation[0].easing: unknown easing"},
        {"chain",
         source(R"({"class": "Node"})",
                R"(, "timelines": [{"name": "T", "duration": 1, "chain": "U"}])"),
         "$.timelines[0].chain: no timeline called \"U\""},
        {"twice",
         source(R"({"class": "Node"})",
                R"(, "timelines": [{"name": "T", "duration": 1}, {"name": "T", "duration": 1}])"),
         "$.timelines[1].name: a second timeline called \"T\""},
        {"callback",
         source(R"({"class": "Node"})", R"(, "timelines": [{"name": "T", "duration": 1,)"
                                        R"( "callbacks": [{"time": -1, "name": "End"}]}])"),
         "$.timelines[0].callbacks[0].time: outside the timeline"},
        {"autoplay", source(R"({"class": "Node"})", R"(, "autoplay": "Intro")"),
         "$.autoplay: no timeline called \"Intro\""},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.what);
        std::string error;
        EXPECT_FALSE(parseSceneSource(bad.text, "pattern.json", &error));
        // rfind with position 0 can match only at the very start, so this tests for a prefix:
        // every message opens with the name passed to the parser.
        EXPECT_EQ(error.rfind("pattern.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(bad.expected), std::string::npos) << error;
    }
}

TEST(SceneSource, KeyframesAndCallbacksAreKeptInTimeOrder) {
    // Both lists are written out of order: keyframes at 0.5 and then 0, call-backs at 1 and then
    // 0.2. The error pointer is null, which the parser accepts from callers that do not want the
    // message.
    const auto document = parseSceneSource(
        source(R"({"class": "Node", "tracks": {"T": {"rotation": [{"time": 0.5,)"
               R"( "value": 1}, {"time": 0, "value": 2}]}}})",
               R"(, "timelines": [{"name": "T", "duration": 1, "callbacks": [{"time": 1,)"
               R"( "name": "End"}, {"time": 0.2, "name": "Start"}]}])"),
        "t.json", nullptr);
    ASSERT_TRUE(document);
    // Authors write tracks under the node they move, but the parsed document keeps them in the
    // timeline they belong to.
    const SceneTimeline& timeline = document->timelines[0];
    // The value 2 was written second, at time 0, so finding it first shows that the keyframes were
    // sorted.
    EXPECT_EQ(timeline.tracks[0].keyframes[0].value, SceneValue::ofFloat(2));
    EXPECT_EQ(timeline.callbacks[0].name, "Start");
    // The source gives no target for this call-back, so the document root is the default.
    EXPECT_EQ(timeline.callbacks[0].target, SceneTarget::DocumentRoot);
}

TEST(SceneSource, ScenecExitsWithOneOnAFaultAndWritesNothing) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("scenec_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before scenec opens the file.
        std::ofstream(dir / "bad.json")
            << source(R"({"class": "Node", "properties": {"position": "left"}})");
    }
    // std::system gives back only a status, so the messages on standard error are sent to a file
    // and read from there.
    const std::string command = std::string(SCENEC_PATH) + " " + (dir / "bad.json").string() +
                                " -o " + (dir / "bad.ccbi").string() + " 2> " +
                                (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    // The status is a packed value, not the exit code. It has to be checked for a normal exit
    // first, since WEXITSTATUS means nothing for a process ended by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // A refused source must not leave an output file, which a build could take for a finished one.
    EXPECT_FALSE(fs::exists(dir / "bad.ccbi"));
    std::ifstream err(dir / "err.txt");
    std::string line;
    std::getline(err, line);
    // scenec is given the full path, so the name is looked for anywhere in the line and not only
    // at its start.
    EXPECT_NE(line.find("bad.json: $.root.properties.position: expected [x, y]"), std::string::npos)
        << line;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stage::testing
