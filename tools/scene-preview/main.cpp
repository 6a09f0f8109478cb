// scene-preview: draws one or more compiled scene files on the 640x1136 canvas at a moment of
// their timelines and writes the frame as a PNG, for content authors checking a layout or a
// composed screen without running the game.
//
//   scene-preview --resources DIR [--sheet NAME]... [--ticks N] -o OUT.png PLACE...
//   PLACE: FILE.ccbi[:TIMELINE][@X,Y]   (default: the file's own autoplay, at 0,0)
//
// Game classes are not linked in: a class the reader does not know is built as a plain layer,
// so call-backs do nothing and members are not wired. Sheets are loaded from the packaged tree
// (NAME without extension, e.g. img/Ui1). Exit code 0, or 1 with one line on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/scene_reader.h"
#include "tools/version/program_version.h"

namespace {

constexpr const char* kUsage =
    "usage: scene-preview --resources DIR [--sheet NAME]... [--ticks N] -o OUT.png PLACE...\n"
    "  PLACE          FILE.ccbi[:TIMELINE][@X,Y]: a scene file, the timeline to run (default:\n"
    "                 its automatic one) and where its root goes in design points (default 0,0)\n"
    "  --resources    the packaged resource root\n"
    "  --sheet NAME   a sprite sheet to load first, without extension (e.g. img/Ui1)\n"
    "  --ticks N      ticks to run before drawing (default 0)\n"
    "  -o OUT.png     where to write the picture\n"
    "  --help, -h     this text\n"
    "  --version      the version of this build\n";

struct Placement {
    std::string file;
    std::string timeline;
    float x = 0;
    float y = 0;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "scene-preview: %s\n", message.c_str());
    return 1;
}

bool parsePlacement(const std::string& text, Placement& out) {
    std::string rest = text;
    if (const auto at = rest.find('@'); at != std::string::npos) {
        if (std::sscanf(rest.c_str() + at + 1, "%f,%f", &out.x, &out.y) != 2)
            return false;
        rest.resize(at);
    }
    if (const auto colon = rest.find(':'); colon != std::string::npos) {
        out.timeline = rest.substr(colon + 1);
        rest.resize(colon);
    }
    out.file = rest;
    return !out.file.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources;
    std::string outPath;
    std::vector<std::string> sheets;
    std::vector<Placement> placements;
    long ticks = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--resources") {
            resources = next();
        } else if (arg == "--sheet") {
            sheets.push_back(next());
        } else if (arg == "--ticks") {
            ticks = std::strtol(next().c_str(), nullptr, 10);
        } else if (arg == "-o") {
            outPath = next();
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("scene-preview");
            return 0;
        } else {
            Placement placement;
            if (!parsePlacement(arg, placement))
                return fail("bad placement \"" + arg + "\"");
            placements.push_back(placement);
        }
    }
    if (resources.empty() || outPath.empty() || placements.empty())
        return fail("see --help");

    stage::FileUtils::shared().setResourceRoot(resources);
    stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
    for (const std::string& sheet : sheets) {
        if (!stage::SpriteFrameCache::shared().addSheet(sheet + ".plist"))
            return fail("no sheet " + sheet);
    }
    auto renderer = stage::SdlRenderer::createOffscreen(640, 1136);
    if (!renderer)
        return fail("the offscreen renderer could not be made");

    stage::Scene* scene = stage::Scene::create();
    stage::Engine::shared().runFirstScene(scene);
    int z = 0;
    for (const Placement& placement : placements) {
        stage::SceneReader* reader =
            stage::SceneReader::create(stage::NodeLoaderRegistry::shared());
        reader->retain();  // its timeline player drives the chains; the tool never lets it go
        reader->setUnknownClassFallback("Layer");
        stage::Node* root = reader->readFile(placement.file, nullptr);
        if (!root)
            return fail(placement.file + " could not be read");
        root->setPosition({placement.x, placement.y});
        scene->addChild(root, z++);
        if (!placement.timeline.empty() &&
            !reader->timelinePlayer()->runTimeline(placement.timeline)) {
            return fail(placement.file + " has no timeline " + placement.timeline);
        }
    }
    for (long t = 0; t < ticks; ++t) stage::Engine::shared().tick();
    renderer->beginFrame();
    stage::drawTree(*renderer, stage::Engine::shared().runningScene());
    if (!renderer->saveScreenshot(outPath))
        return fail(outPath + " cannot be written");
    return 0;
}
