// scene-view: shows authors (and tests) what a scene file looks like at a moment of a timeline.
//
//   scene-view FILE --timeline NAME --at SECONDS --png OUT [--resources DIR] [--position X,Y]
//
// FILE is a resource name (found through the "spriteBuilder" search path of the packaged tree,
// as the game finds it) or a path to a file. Every sprite sheet of the tree is loaded, so every
// frame resolves; a game class is shown as a plain layer. The file's own automatic timeline
// runs as in the game unless --timeline names another; the engine then runs SECONDS × 60 ticks
// before the frame is drawn on a 640×1136 offscreen canvas. A root narrower than the canvas (a game
// object such as the bird, a brain or a pillar pattern, drawn around its own origin) is shown at
// the canvas centre, a screen or a background where it is; --position puts the root anywhere. A
// FILE given as a path must be a regular file of at most kSceneFileMaxBytes. Exit code 0, 1 on a
// fault (one line on stderr), 2 on a wrong command line or a picture that cannot be written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/core/engine.h"
#include "engine/files/bounded_file.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/image.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scenefile/scene_binary.h"
#include "engine/scenefile/scene_reader.h"
#include "tools/version/program_version.h"

namespace {

namespace fs = std::filesystem;
using namespace stage;

constexpr const char* kUsage =
    "usage: scene-view FILE [--timeline NAME] [--at SECONDS] --png OUT [--resources DIR]\n"
    "                  [--position X,Y]\n"
    "  FILE       a scene file: a resource name (e.g. Bird.ccbi) or a path\n"
    "  --timeline the timeline to run (default: the file's automatic one)\n"
    "  --at       seconds of the timeline to run before drawing (default 0)\n"
    "  --png      where to write the picture\n"
    "  --resources the packaged resource root (default: the one the build made)\n"
    "  --position where the file's root goes, in design points (default: the canvas centre\n"
    "             for a root narrower than the canvas, such as a game object; else unmoved)\n"
    "  --help, -h this text\n"
    "  --version  the version of this build\n";
constexpr const char* kSearchPath = "spriteBuilder";
constexpr int kExitFault = 1;
constexpr int kExitUsageOrOutput = 2;
constexpr int kCanvasWidthPx = 640;
constexpr int kCanvasHeightPx = 1136;
constexpr double kTicksPerSecond = 60;
constexpr double kLongestViewSec = 3600;  // an hour of ticks is more than any timeline needs

struct Options {
    std::string file;
    std::string timeline;
    double atSec = 0;
    std::string png;
    std::string resources = SCENE_VIEW_DEFAULT_RESOURCES;
    bool hasPosition = false;
    Vec2 position;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--timeline" && hasValue) {
            options.timeline = argv[++i];
        } else if (arg == "--at" && hasValue) {
            char* end = nullptr;
            options.atSec = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.atSec >= 0 && options.atSec <= kLongestViewSec))
                return false;
        } else if (arg == "--png" && hasValue) {
            options.png = argv[++i];
        } else if (arg == "--resources" && hasValue) {
            options.resources = argv[++i];
        } else if (arg == "--position" && hasValue) {
            float x = 0, y = 0;
            char tail = 0;
            if (std::sscanf(argv[++i], "%f,%f%c", &x, &y, &tail) != 2)
                return false;
            options.hasPosition = true;
            options.position = Vec2(x, y);
        } else if (!arg.empty() && arg[0] != '-' && options.file.empty()) {
            options.file = arg;
        } else {
            return false;
        }
    }
    return !options.file.empty() && !options.png.empty();
}

// Every sheet of the tree, so that frames of any sheet resolve.
void loadSheets(const fs::path& root) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() != ".plist")
            continue;
        SpriteFrameCache::shared().addSheet(fs::relative(it->path(), root).generic_string());
    }
}

int view(const Options& options) {
    FileUtils& files = FileUtils::shared();
    files.setResourceRoot(options.resources);
    files.setSearchPaths({kSearchPath});
    loadSheets(options.resources);

    Engine& engine = Engine::shared();
    Scene* scene = Scene::create();
    engine.runFirstScene(scene);

    RefPtr<SceneReader> reader(SceneReader::create(NodeLoaderRegistry::shared()));
    reader->setUnknownClassFallback(scene_class::kLayer);
    Node* root = nullptr;
    if (FileUtils::isSafeName(options.file) && files.exists(options.file)) {
        root = reader->readFile(options.file);
    } else if (const BoundedRead read = readBoundedFile(options.file, kSceneFileMaxBytes);
               read.contents) {
        root = reader->readBytes(*read.contents, fs::path(options.file).filename().string());
    } else {
        std::cerr << options.file << ": no such scene file in " << options.resources
                  << "; on disk: " << read.error << "\n";
        return kExitFault;
    }
    if (!root) {
        std::cerr << options.file << ": cannot be read (see the log line above)\n";
        return kExitFault;
    }
    if (options.hasPosition) {
        root->setPosition(options.position);
    } else if (root->size().width < kCanvasWidthPx) {
        root->setPosition(kCanvasWidthPx / 2.0f, kCanvasHeightPx / 2.0f);
    }
    scene->addChild(root);
    if (!options.timeline.empty() && !reader->timelinePlayer()->runTimeline(options.timeline)) {
        std::cerr << options.file << ": no timeline called \"" << options.timeline << "\"\n";
        return kExitFault;
    }
    const long ticks = std::lround(options.atSec * kTicksPerSecond);
    for (long i = 0; i < ticks; ++i) engine.tick();

    std::unique_ptr<SdlRenderer> renderer =
        SdlRenderer::createOffscreen(kCanvasWidthPx, kCanvasHeightPx);
    if (!renderer) {
        std::cerr << "no offscreen renderer (see the log line above)\n";
        return kExitFault;
    }
    renderer->beginFrame();
    drawTree(*renderer, scene);
    const std::optional<Image> frame = renderer->capture();
    std::string problem = "the frame could not be read";
    if (!frame || !writePng(*frame, options.png, &problem)) {
        std::cerr << options.png << ": " << problem << "\n";
        return kExitUsageOrOutput;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        wingbeat::printProgramVersion("scene-view");
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << kUsage;
        return kExitUsageOrOutput;
    }
    int status = 0;
    {
        AutoreleasePool pool;
        status = view(options);
    }
    Engine::shared().reset();
    return status;
}
