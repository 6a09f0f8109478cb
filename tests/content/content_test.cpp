// The packaged content as the game will find it: the course's pattern files, the scene files
// with the names the game looks up in them, the collision outlines, and every image, frame and
// font a scene file or a configuration file names.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scenefile/scene_binary.h"
#include "engine/scenefile/scene_document.h"

namespace {

namespace fs = std::filesystem;
using stage::SceneDocument;
using stage::SceneNodeRecord;
using stage::ScenePropertyId;

const fs::path kPackage = WINGBEAT_PACKAGE_ROOT;

// Reads in binary mode so that scene files keep their exact bytes. A file that cannot be opened
// gives an empty string, not an error.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Returns nothing both for an absent file and for one that does not decode; `error`, when given,
// tells the two apart. The name is relative to the package root and includes the extension.
std::optional<SceneDocument> loadScene(const std::string& name, std::string* error = nullptr) {
    const fs::path path = kPackage / name;
    if (!fs::exists(path)) {
        if (error)
            *error = "missing";
        return std::nullopt;
    }
    return stage::decodeSceneDocument(readWhole(path), error);
}

// The XML document of a packaged configuration file; the test fails when it does not parse.
struct Xml {
    // Only records whether the file parsed. Callers either assert `loaded` or check `root()` for
    // null before they walk the document.
    explicit Xml(const std::string& name) {
        loaded = doc.LoadFile((kPackage / name).string().c_str()) == tinyxml2::XML_SUCCESS;
    }
    const tinyxml2::XMLElement* root() const { return doc.RootElement(); }
    tinyxml2::XMLDocument doc;
    bool loaded = false;
};

// A null element and an element without text both give "", so callers can chain a lookup straight
// into this without a check; `std::atof` then reads such a field as 0.
std::string textOf(const tinyxml2::XMLElement* element) {
    return element && element->GetText() ? element->GetText() : "";
}

// Holds elements only, so comments and text between them do not shift the positions callers index
// by. The pointers belong to the XML document, which must outlive the list; a null parent gives an
// empty list.
std::vector<const tinyxml2::XMLElement*> childrenOf(const tinyxml2::XMLElement* parent) {
    std::vector<const tinyxml2::XMLElement*> out;
    for (auto* e = parent ? parent->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        out.push_back(e);
    return out;
}

// Visits a node before its children, in file order. A `return` or a failed ASSERT inside `visit`
// ends that one visit, and the walk goes on with the next node.
void forEachNode(const SceneNodeRecord& node,
                 const std::function<void(const SceneNodeRecord&)>& visit) {
    visit(node);
    for (const SceneNodeRecord& child : node.children) forEachNode(child, visit);
}

// An absent property and an empty one look the same to the caller: both give "".
std::string textProperty(const SceneNodeRecord& node, ScenePropertyId id) {
    const stage::SceneValue* value = node.property(id);
    return value ? value->text : "";
}

// Drops empty pieces, so "a;;b;" split at ';' gives just "a" and "b".
std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, delimiter)) {
        if (!piece.empty())
            out.push_back(piece);
    }
    return out;
}

// Looks at the top folder of the package only and returns bare file names, the form `loadScene`
// takes.
std::vector<std::string> packagedSceneFiles() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kPackage)) {
        if (entry.path().extension() == ".ccbi")
            out.push_back(entry.path().filename().string());
    }
    return out;
}

// Every frame name of every sprite sheet in the package (the game's frame cache is one pool).
std::set<std::string> packagedFrameNames() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kPackage)) {
        if (entry.path().extension() != ".plist")
            continue;
        // Xml puts the package root in front of the name it is given, so the path is made relative
        // first.
        Xml plist(fs::relative(entry.path(), kPackage).string());
        const tinyxml2::XMLElement* dict =
            plist.root() ? plist.root()->FirstChildElement("dict") : nullptr;
        // A property list stores each entry as a key element followed by its value as a sibling,
        // so the value of "frames" is the next dict after that key.
        for (auto* key = dict ? dict->FirstChildElement("key") : nullptr; key;
             key = key->NextSiblingElement("key")) {
            if (textOf(key) != "frames")
                continue;
            const tinyxml2::XMLElement* frames = key->NextSiblingElement("dict");
            // Only the direct keys of the frames dict are frame names. The keys that describe one
            // frame sit a level deeper, inside its value, and are not reached.
            for (auto* f = frames ? frames->FirstChildElement("key") : nullptr; f;
                 f = f->NextSiblingElement("key")) {
                names.insert(textOf(f));
            }
        }
    }
    return names;
}

// One row of the course table. The id is not read from the file: it is the row's position, counted
// from 0.
struct CourseRow {
    int id;
    std::string ccbName;
    std::string actionName;
    double posY;
    double distance;
    double backNum;
};

// Reads fields by position and leaves the first one unread, so a row needs at least six. A shorter
// row is reported as a failure and left out, while the count of ids still moves on.
std::vector<CourseRow> readCourse() {
    Xml course("xml/block_test.xml");
    std::vector<CourseRow> rows;
    const tinyxml2::XMLElement* row =
        course.root() ? course.root()->FirstChildElement("Row") : nullptr;
    for (int id = 0; row; row = row->NextSiblingElement(), ++id) {
        const auto fields = childrenOf(row);
        if (fields.size() < 6) {
            ADD_FAILURE() << "course row " << id << " has " << fields.size() << " fields";
            continue;
        }
        rows.push_back({id, textOf(fields[1]), textOf(fields[2]),
                        std::atof(textOf(fields[3]).c_str()), std::atof(textOf(fields[4]).c_str()),
                        std::atof(textOf(fields[5]).c_str())});
    }
    return rows;
}

TEST(Course, EveryPatternFileOfTheCourseIsPackagedWithPillarsAndTheTimelineItStarts) {
    const std::vector<CourseRow> rows = readCourse();
    // Without a lower bound, a course file that failed to load would give no rows and the loop
    // below would pass without checking anything.
    ASSERT_GE(rows.size(), 150u);
    for (const CourseRow& row : rows) {
        SCOPED_TRACE("pattern " + std::to_string(row.id) + " " + row.ccbName);
        std::string error;
        const auto scene = loadScene(row.ccbName + ".ccbi", &error);
        ASSERT_TRUE(scene) << error;
        EXPECT_EQ(scene->root.className, "BlockLayer");
        // AutoPlay is the one action name that is not looked up as a timeline; any other must
        // exist in the pattern's own file, where a negative index means it is absent.
        if (row.actionName != "AutoPlay") {
            EXPECT_GE(scene->timelineIndex(row.actionName), 0) << row.actionName;
        }
    }
}

TEST(Course, RestartsFromEveryTenthPatternAndStaysFlyable) {
    // One flap lifts the bird 135 points in 20 ticks; the course scrolls 7 points a tick. The
    // spacing gives the bird 57-72 ticks between patterns, enough for a change of gap height
    // of 240 points, and the gaps keep clear of the ground (top at 106) and the ceiling.
    const std::vector<CourseRow> rows = readCourse();
    for (const CourseRow& row : rows) {
        SCOPED_TRACE("pattern " + std::to_string(row.id));
        // `backNum` is how many patterns a run goes back from where it ended. For example, pattern
        // 23 with a `backNum` of 3 restarts at 20, and the remainder by ten is 0.
        EXPECT_EQ((row.id - static_cast<int>(row.backNum)) % 10, 0)
            << "checkpoint of a run ending here";
        // At 7 points a tick these limits are the 57 and 72 ticks named above: 400 / 7 is about 57
        // and 510 / 7 is about 72.
        EXPECT_GE(row.distance, 400);
        EXPECT_LE(row.distance, 510);
        EXPECT_GE(row.posY, 320);
        EXPECT_LE(row.posY, 860);
        // Two flaps lift the bird 270 points in 40 ticks, so a rise of 240 fits into the shortest
        // spacing of 57 ticks. The first pattern has no earlier one to be compared with.
        if (row.id > 0) {
            EXPECT_LE(std::fabs(row.posY - rows[static_cast<std::size_t>(row.id - 1)].posY), 240);
        }
    }
}

TEST(SceneFiles, EveryPackagedSceneFileDecodes) {
    const std::vector<std::string> files = packagedSceneFiles();
    // Guards against a wrong package path or an incomplete package, where a loop over few or no
    // files would pass.
    ASSERT_GE(files.size(), 18u);
    for (const std::string& file : files) {
        std::string error;
        EXPECT_TRUE(loadScene(file, &error)) << file << ": " << error;
    }
}

// What the game looks up in each scene file it reads.
struct SceneNeeds {
    // The name is relative to the package root, as `loadScene` expects.
    std::string file;
    std::string rootClass;
    std::map<std::string, std::string> members;  // member name -> class ("" any)
    std::vector<std::string> timelines;
    std::map<std::string, std::string> callbacks;  // call-back name -> timeline it sits in
    std::vector<std::string> commands;             // one command each, found in some button
};

// The table is built once, on first use, and shared by reference. Entries fill the fields by
// position, so an empty pair of braces stands for a list with nothing to look up and must stay in
// place to keep the later lists in their own fields.
const std::vector<SceneNeeds>& sceneNeeds() {
    static const std::vector<SceneNeeds> needs{
        {"Welcome.ccbi", "StartLayer", {}, {}, {{"WelcomeEnd", "Welcome"}}, {}},
        {"GameView.ccbi",
         "GameView",
         {{"BirdFly", "ControlButton"},
          {"btn_se_enable", "ControlButton"},
          {"btn_se_disable", "ControlButton"},
          {"SpriteObject", ""},
          {"Show@gameRemaining", "Label"}},
         {},
         {{"GameStartEnd", "Intro"}},
         {"UseItem@restart", "UseItem@story", "UseItem@showLeaderboard", "UseItem@se_enable"}},
        {"Animation_Bg.ccbi",
         "AnimationBG",
         {},
         {"Day", "Night"},
         {{"DayEnd", "Day"}, {"NightEnd", "Night"}},
         {}},
        {"Bird.ccbi", "BirdLayer", {{"collision", "Node"}}, {"RedBirdFly"}, {}, {}},
        {"naozi.ccbi", "BrainLayer", {{"collision", "Node"}}, {}, {}, {}},
        {"Box_GameEnd.ccbi",
         "GameEndLayer",
         {{"btnContinueChanceZero", "ControlButton"},
          {"btnContinueChanceX", "ControlButton"},
          {"Show@BestMedal", "Sprite"},
          {"Show@BestScore", "Label"},
          {"Show@CurScore", "Label"},
          {"Show@bCount", "Label"},
          {"Show@gameRemaining", "Label"}},
         {},
         {{"GameStart", "Open"}, {"GameEnd", "Open"}, {"CloseAndRestart", "Close"}},
         {"UseItem@gameZero", "UseItem@continue", "UseItem@backToTitle", "UseItem@story"}},
        {"Buy.ccbi",
         "GamingPurchaseLayer",
         {{"labCountdown", "Label"},
          {"libCurGameRemaining", "Label"},
          {"btnBuyClose", "ControlButton"},
          {"btnNomClose", "ControlButton"},
          {"shadeNode", ""}},
         {"BuySuccess"},
         {{"CloseDia", "Close"}},
         {"BuyItem@GameContinue"}},
        {"Confirm.ccbi",
         "NewGameAlert",
         {{"shadeNode", ""}},
         {},
         {{"CloseSelf", "Close"}, {"NewGame", "Yes"}},
         {}},
        {"Story.ccbi",
         "GameStory",
         {{"_content", "Label"},
          {"btnNoNext", "ControlButton"},
          {"btnHasNext", "ControlButton"},
          {"shadeNode", ""}},
         {},
         {},
         {"UseItem@prePage", "UseItem@nextPage", "UseItem@close"}},
    };
    return needs;
}

TEST(SceneFiles, EachScreenHasTheNamesTheGameLooksUp) {
    for (const SceneNeeds& need : sceneNeeds()) {
        SCOPED_TRACE(need.file);
        std::string error;
        const auto scene = loadScene(need.file, &error);
        ASSERT_TRUE(scene) << error;
        EXPECT_EQ(scene->root.className, need.rootClass);

        // The whole tree is gathered first and the table is compared afterwards, so a member or a
        // command may sit at any depth of the scene.
        std::map<std::string, std::string> members;
        std::set<std::string> commands;
        forEachNode(scene->root, [&](const SceneNodeRecord& node) {
            // Only names bound to the document root count; a node with the right name but another
            // target is treated as absent. If a name occurs twice, `emplace` keeps the class of
            // the first node visited.
            if (!node.memberName.empty() && node.memberTarget == stage::SceneTarget::DocumentRoot) {
                members.emplace(node.memberName, node.className);
            }
            const std::string name = textProperty(node, ScenePropertyId::Name);
            // A button's name doubles as its command list, separated by ';'. A name such as
            // "playAnimation@Close;UseItem@close" adds two commands to the set.
            if (node.className == "ControlButton" && !name.empty()) {
                for (const std::string& command : split(name, ';')) commands.insert(command);
            }
        });
        for (const auto& [member, className] : need.members) {
            const auto found = members.find(member);
            ASSERT_NE(found, members.end()) << "member " << member;
            if (!className.empty()) {
                EXPECT_EQ(found->second, className) << "member " << member;
            }
        }
        for (const std::string& timeline : need.timelines)
            EXPECT_GE(scene->timelineIndex(timeline), 0) << timeline;
        for (const auto& [callback, timeline] : need.callbacks) {
            const std::int32_t index = scene->timelineIndex(timeline);
            // Has to stop the test here, because a negative index cast to an unsigned type would
            // read far outside the list of timelines.
            ASSERT_GE(index, 0) << "timeline " << timeline;
            bool fired = false;
            for (const auto& key : scene->timelines[static_cast<std::size_t>(index)].callbacks) {
                // The call-back must sit in this very timeline and be aimed at the root. The same
                // name in another timeline, or with another target, leaves `fired` false.
                fired |= key.name == callback && key.target == stage::SceneTarget::DocumentRoot;
            }
            EXPECT_TRUE(fired) << callback << " in " << timeline;
        }
        // The set holds each command once, so a count of 1 means that at least one button carries
        // it, not that exactly one does.
        for (const std::string& command : need.commands)
            EXPECT_EQ(commands.count(command), 1u) << command;
    }
}

TEST(SceneFiles, ButtonsWithCommandsReachTheRootAndPlayTimelinesTheirFileHas) {
    for (const std::string& file : packagedSceneFiles()) {
        SCOPED_TRACE(file);
        const auto scene = loadScene(file);
        ASSERT_TRUE(scene);
        forEachNode(scene->root, [&](const SceneNodeRecord& node) {
            const std::string name = textProperty(node, ScenePropertyId::Name);
            // Leaves only this node's visit. Buttons without a name carry no commands and need no
            // selector.
            if (node.className != "ControlButton" || name.empty())
                return;
            bool bound = false;
            for (const auto& selector : node.selectors) {
                // All three conditions must hold for the same selector: the name, the root as
                // target, and touch-up-inside among its events. The event mask is a set of bits,
                // so other events may be set beside it.
                bound |= selector.name == "getString" &&
                         selector.target == stage::SceneTarget::DocumentRoot &&
                         (selector.eventMask & stage::kSceneEventTouchUpInside) != 0;
            }
            EXPECT_TRUE(bound) << "button " << name << " has no getString selector on the root";
            for (const std::string& command : split(name, ';')) {
                const auto parts = split(command, '@');
                // "playAnimation@Close" splits into two parts, and the second must be a timeline
                // of this file. Commands of another kind, such as "UseItem@close", are passed over
                // here.
                if (parts.size() == 2 && parts[0] == "playAnimation") {
                    EXPECT_GE(scene->timelineIndex(parts[1]), 0) << "button " << name;
                }
            }
        });
        const bool standing = scene->root.className == "BlockLayer";
        if (!standing)
            continue;
        // The value comes back as a pointer that is null when the root has no content size, so it
        // is asserted before its width is read.
        const stage::SceneValue* size = scene->root.property(ScenePropertyId::ContentSize);
        ASSERT_TRUE(size) << "a pattern's width places its scoring centre";
        EXPECT_EQ(size->pair.x, 120);
    }
}

TEST(SceneFiles, EveryFrameImageAndFontTheyNameIsPackaged) {
    // Frame names are looked up in one set for the whole package, so a scene may use a frame from
    // any sheet, whichever sheet that is.
    const std::set<std::string> frames = packagedFrameNames();
    ASSERT_FALSE(frames.empty());
    for (const std::string& file : packagedSceneFiles()) {
        SCOPED_TRACE(file);
        const auto scene = loadScene(file);
        ASSERT_TRUE(scene);
        std::vector<std::string> frameNames;
        forEachNode(scene->root, [&](const SceneNodeRecord& node) {
            for (const auto& property : node.properties) {
                switch (property.id) {
                    case ScenePropertyId::SpriteFrame:
                    case ScenePropertyId::NormalFrame:
                    case ScenePropertyId::HighlightedFrame:
                    case ScenePropertyId::DisabledFrame:
                    case ScenePropertyId::BarFrame:
                        // Frames are only collected here and are checked after the timelines have
                        // added theirs. Images, nested scene files and fonts are files of their
                        // own and are checked on the spot.
                        frameNames.push_back(property.value.text);
                        break;
                    case ScenePropertyId::SpriteImage:
                    case ScenePropertyId::SceneFile:
                        EXPECT_TRUE(fs::exists(kPackage / property.value.text))
                            << property.value.text;
                        break;
                    case ScenePropertyId::LabelFont: {
                        const fs::path font = kPackage / property.value.text;
                        ASSERT_TRUE(fs::exists(font)) << property.value.text;
                        const std::string text = readWhole(font);
                        // The font file names its page image as file="...", and the 6 skipped
                        // below is the length of that opening. With a match at 10 and the closing
                        // quote at 21, the name starts at 16 and is 21 - 10 - 6 = 5 characters
                        // long. The page is looked up beside the font, not from the package root.
                        const auto page = text.find("file=\"");
                        ASSERT_NE(page, std::string::npos) << property.value.text;
                        const auto end = text.find('"', page + 6);
                        EXPECT_TRUE(
                            fs::exists(font.parent_path() / text.substr(page + 6, end - page - 6)))
                            << "page of " << property.value.text;
                        break;
                    }
                    default:
                        break;
                }
            }
        });
        // A timeline can swap a sprite's frame while it plays, so the frames in its keyframes must
        // be packaged too, even if no node names them at rest.
        for (const auto& timeline : scene->timelines) {
            for (const auto& track : timeline.tracks) {
                if (track.property != ScenePropertyId::SpriteFrame)
                    continue;
                for (const auto& key : track.keyframes) frameNames.push_back(key.value.text);
            }
        }
        for (const std::string& frame : frameNames)
            EXPECT_EQ(frames.count(frame), 1u) << "frame " << frame;
    }
}

TEST(Outlines, EveryTracedSpriteIsANamedSpriteOfItsPatternAndNoGapLetsTheBirdThrough) {
    const auto bird = loadScene("Bird.ccbi");
    ASSERT_TRUE(bird);
    // Stays 0 unless a direct child of the bird's root is the member "collision"; the assertion
    // after the loop turns that into a failure. The width of that node is the size no side of an
    // outline may exceed.
    float diameter = 0;
    for (const SceneNodeRecord& child : bird->root.children) {
        if (child.memberName == "collision")
            diameter = child.property(ScenePropertyId::ContentSize)->pair.x;
    }
    ASSERT_GT(diameter, 0);

    Xml nodeinfo("xml/nodeinfo.xml");
    ASSERT_TRUE(nodeinfo.loaded);
    int patterns = 0;
    for (auto* ccb = nodeinfo.root()->FirstChildElement("ccb"); ccb;
         ccb = ccb->NextSiblingElement(), ++patterns) {
        // A string cannot be built from a null pointer, so an absent attribute becomes "", and the
        // scene lookup below then fails with a message instead of a crash.
        const std::string pattern = ccb->Attribute("name") ? ccb->Attribute("name") : "";
        SCOPED_TRACE(pattern);
        const auto scene = loadScene(pattern + ".ccbi");
        ASSERT_TRUE(scene);
        for (const tinyxml2::XMLElement* node : childrenOf(ccb)) {
            const std::string member = node->Attribute("name") ? node->Attribute("name") : "";
            bool sprite = false;
            for (const SceneNodeRecord& child : scene->root.children) {
                // The sprite has to be a direct child of the pattern's root and bound to it as a
                // member. One nested deeper would not match here.
                sprite |= child.memberName == member && child.className == "Sprite" &&
                          child.memberTarget == stage::SceneTarget::DocumentRoot;
            }
            EXPECT_TRUE(sprite) << member << " is no sprite member of the pattern's root";

            std::vector<std::pair<float, float>> points;
            for (const tinyxml2::XMLElement* p : childrenOf(node)) {
                float x = 0, y = 0;
                // Each point is text of the form "x,y". Both numbers must be read, so a result of
                // 1 or less stops the test.
                ASSERT_EQ(std::sscanf(textOf(p).c_str(), "%f,%f", &x, &y), 2) << textOf(p);
                points.emplace_back(x, y);
            }
            ASSERT_GE(points.size(), 4u) << member;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto& [ax, ay] = points[i];
                // The index wraps round, so the side from the last point back to the first is
                // measured as well: with four points, i = 3 pairs with point 0.
                const auto& [bx, by] = points[(i + 1) % points.size()];
                EXPECT_LE(std::hypot(bx - ax, by - ay), diameter) << member << " after point " << i;
            }
        }
    }
    // The loop passes for an outline file with no patterns in it, so the number seen is checked as
    // well.
    EXPECT_GE(patterns, 8);
}

TEST(Configuration, SettingsMedalsAndSheetGroupsNamePackagedFiles) {
    Xml tollgate("xml/tollgate.xml");
    ASSERT_TRUE(tollgate.loaded);
    const auto settings = childrenOf(tollgate.root()->FirstChildElement());
    // The settings below are picked by position, so the exact count is asserted first. An added or
    // removed setting fails here instead of silently shifting the ones after it.
    ASSERT_EQ(settings.size(), 28u);
    EXPECT_GT(std::atof(textOf(settings[19]).c_str()), 640) << "patterns start off the right edge";
    for (std::size_t i = 24; i < 28; ++i)
        EXPECT_TRUE(fs::exists(kPackage / textOf(settings[i]))) << textOf(settings[i]);

    Xml groups("xml/ResourcesInfo.xml");
    ASSERT_TRUE(groups.loaded);
    std::map<std::string, std::vector<std::string>> sheets;
    for (const tinyxml2::XMLElement* group : childrenOf(groups.root())) {
        const auto parts = childrenOf(group);
        ASSERT_FALSE(parts.empty());
        // The first child of a group is its key, and each later child holds a list of sheets. The
        // entry is created even if the group lists none, so the check of keys below accepts an
        // empty group; "game" is then required to have sheets.
        auto& list = sheets[textOf(parts[0])];
        for (std::size_t i = 1; i < parts.size(); ++i) {
            for (const tinyxml2::XMLElement* sheet : childrenOf(parts[i]))
                list.push_back(textOf(sheet));
        }
    }
    for (const char* key : {"loading", "menu", "map", "farm", "game", "home"})
        EXPECT_EQ(sheets.count(key), 1u) << key;
    EXPECT_FALSE(sheets["game"].empty());
    for (const auto& [key, list] : sheets) {
        for (const std::string& sheet : list) {
            // Sheets are listed without an extension. Each name stands for a pair of files, the
            // image and its frame list, and needs both.
            EXPECT_TRUE(fs::exists(kPackage / (sheet + ".png"))) << key << ": " << sheet;
            EXPECT_TRUE(fs::exists(kPackage / (sheet + ".plist"))) << key << ": " << sheet;
        }
    }
    for (const char* sheet : {"img/Ui1", "img/Ui2", "img/Ui3"}) {
        EXPECT_TRUE(fs::exists(kPackage / (std::string(sheet) + ".plist"))) << sheet;
    }
    for (const char* image :
         {"img/bg/Bg_Loading.png", "img/imgback/loading_1.png", "img/imgback/loading_2.png"}) {
        EXPECT_TRUE(fs::exists(kPackage / image)) << image;
    }

    Xml story("xml/word.xml");
    ASSERT_TRUE(story.loaded);
    int chapters = 0;
    for (auto* row = story.root()->FirstChildElement("Row"); row; row = row->NextSiblingElement()) {
        ++chapters;
        // The counter has already moved on for this row, so the message takes one off to give the
        // chapter's number from 0.
        EXPECT_FALSE(textOf(row->FirstChildElement()).empty()) << "chapter " << chapters - 1;
    }
    EXPECT_GE(chapters, 5) << "12 brains open chapters 0 to 4";
}

#ifdef WINGBEAT_HOST
// One headless run of the game from a fresh installation; the trace's lines.
std::vector<std::string> playHeadless(const fs::path& work, long ticks,
                                      const std::string& inputPath) {
    // Clears what an earlier run left, saved data included, so that the game starts as if newly
    // installed. Everything under `work` is lost, so callers keep files they still need outside
    // it.
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path trace = work / "trace.jsonl";
    // The paths are quoted because they may hold spaces. The clock is a fixed argument, so
    // repeated runs are given the same time.
    std::string command = std::string("\"") + WINGBEAT_HOST + "\" --headless --ticks " +
                          std::to_string(ticks) + " --resources \"" + WINGBEAT_PACKAGE_DIR +
                          "\" --data-dir \"" + (work / "data").string() + "\" --trace \"" +
                          trace.string() + "\" --clock 1700000000";
    if (!inputPath.empty())
        command += " --input \"" + inputPath + "\"";
    command += " > \"" + (work / "log.txt").string() + "\" 2>&1";
    // An ASSERT cannot be used in a function that returns a value, so a failed run is reported
    // with its log and the caller still gets the lines written so far, possibly none.
    EXPECT_EQ(std::system(command.c_str()), 0) << readWhole(work / "log.txt");
    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

#ifdef WINGBEAT_COURSE_INPUT
// The first tick the gameplay layer spends in GAME_STATE_PLAYING, or -1.
long firstPlayingTick(const std::vector<std::string>& trace) {
    // Relies on the trace having one line per tick, so that a line's index is its tick.
    for (std::size_t tick = 0; tick < trace.size(); ++tick) {
        if (trace[tick].find("\"state\":3") != std::string::npos)
            return static_cast<long>(tick);
    }
    return -1;
}

TEST(Playthrough, TheWholeCourseCanBeFlownAndItsTwelveBrainsEaten) {
    // The taps were found by course-check in this build, flying the game's own gameplay layer;
    // the whole game plays them here, from a fresh installation, through its welcome and
    // loading screens. They count from the start of play: a first run measures when play
    // starts, and the taps are moved by that much.
    const std::string input = readWhole(WINGBEAT_COURSE_INPUT);
    // Both numbers come from the header of the input file. The 8 and the 20 added below are the
    // lengths of the two search texts, which puts `atol` at the first digit.
    const auto lengthAt = input.find("--ticks ");
    const auto startAt = input.find("play starts on tick ");
    ASSERT_TRUE(lengthAt != std::string::npos && startAt != std::string::npos)
        << "the input's header";
    const long length = std::atol(input.c_str() + lengthAt + 8);
    const long recordedStart = std::atol(input.c_str() + startAt + 20);

    const fs::path work =
        fs::temp_directory_path() / ("wingbeat-course-" + std::to_string(::getpid()));
    // Runs without any taps, just to learn when play starts in this setup. The 3600 ticks are the
    // minute named in the message, at 60 ticks a second.
    const long start = firstPlayingTick(playHeadless(work / "probe", 3600, ""));
    ASSERT_GE(start, 0) << "play never started within a minute of game time";

    // Lies beside the "run" folder, not in it, because `playHeadless` empties its own folder
    // before it starts the game.
    const fs::path shifted = work / "taps.input";
    {
        // The braces end the stream's life before the game is started, so all the taps have been
        // written out by the time it reads them.
        std::ofstream out(shifted);
        std::istringstream lines(input);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            // Moves a tap by the difference between the two starts and copies the rest of its line
            // unchanged. With a recorded start of 500 and a measured one of 520, a tap on tick 510
            // moves to 530.
            out << std::atol(line.c_str()) - recordedStart + start << line.substr(line.find(' '))
                << '\n';
        }
    }
    const std::vector<std::string> trace =
        playHeadless(work / "run", length - recordedStart + start + 60, shifted.string());
    ASSERT_FALSE(trace.empty());
    // The runner waits for every image it asked for before each tick, so two runs from fresh
    // installations start play on the same tick; if they do not, the runs are not deterministic,
    // and that is a fault of its own, not a reason to skip.
    ASSERT_EQ(firstPlayingTick(trace), start)
        << "play started on a different tick than in the first run: the welcome or the loading "
           "screen took a different number of ticks";
    int hits = 0, brains = 0;
    for (const std::string& line : trace) {
        // Counts trace lines, not sounds: a line adds at most one, however often it names the
        // sound.
        hits += line.find("sound:sounds/sfx_hit.ogg") != std::string::npos;
        brains += line.find("sound:sounds/sfx_eat.ogg") != std::string::npos;
    }
    const auto score = trace.back().find("\"score\":");
    ASSERT_NE(score, std::string::npos) << trace.back();
    // The last line carries the final score, which must equal the number of course rows: one point
    // for each pattern passed.
    EXPECT_EQ(std::atoi(trace.back().c_str() + score + 8), static_cast<int>(readCourse().size()));
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(brains, 12);
    // Reached only if no ASSERT ended the test early, so after such a failure the traces and logs
    // stay on disk.
    fs::remove_all(work);
}

#endif

TEST(Playthrough, TheSameScriptPlaysTheSameGameTwice) {
    // The flow of the screenshots — deaths, continues, a retry, a purchase, the story, a new
    // game — from two fresh installations: every tick's trace line (state, score, bird, pillars,
    // sounds, host calls, scene reads) must be the same, whatever the threads did.
    constexpr long kFlowTicks = 2012;
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path work =
        fs::temp_directory_path() / ("wingbeat-twice-" + std::to_string(::getpid()));
    const std::vector<std::string> first =
        playHeadless(work / "first", kFlowTicks, WINGBEAT_FLOW_INPUT);
    const std::vector<std::string> second =
        playHeadless(work / "second", kFlowTicks, WINGBEAT_FLOW_INPUT);
    // Two runs that both wrote nothing would compare as equal, so the full length is required
    // first. Equal sizes also keep the index into `second` within range.
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFlowTicks));
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t tick = 0; tick < first.size(); ++tick) {
        // Stops at the first difference, since the ticks after it would mostly repeat the same
        // news.
        ASSERT_EQ(first[tick], second[tick]) << "the runs part at tick " << tick;
    }
    // The flow reached what it is there to show, so the comparison covers it.
    std::string whole;
    // The lines are joined so that each event can be searched for once over the whole run. The
    // first run is enough, as the second has just been shown to be equal.
    for (const std::string& line : first) whole += line;
    for (const char* event : {"sound:sounds/sfx_die.ogg", "notify:BUY_ITEM_SUCCESS",
                              "read:Story.ccbi", "read:Confirm.ccbi", "read:Buy.ccbi"}) {
        EXPECT_NE(whole.find(event), std::string::npos) << event;
    }
    fs::remove_all(work);
}
#endif

}  // namespace
