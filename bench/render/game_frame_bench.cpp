// The game's typical frame from the packaged sheets, drawn two ways in the same run, frame
// after frame in pairs so that the machine's drift falls on both alike:
//   scene graph — our nodes, drawTree and SdlRenderer;
//   direct      — what a plain SDL2 program does with the same images and source rectangles:
//                 IMG_Load, SDL_CreateTextureFromSurface (SDL's default blending), SDL_RenderCopyF
//                 per sprite, SDL_RenderCopyExF for the turned bird, SDL_RenderFillRectF for the
//                 translucent layer.
// The frame: the day sky and, half faded in, the night sky (1304×1136 frames shown 640 wide),
// twelve 108×714 pillars, the bird turned 25°, ten glyphs of the score font and a translucent
// full-screen layer. Each benchmark reports both sides' median-ready times per frame and their
// ratio (scene graph / direct) as counters:
//   bench_render --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// Offscreen frames are timed in this thread's CPU time; window frames (under a display, e.g.
// Xvfb; skipped without one) in wall time, since presenting hands the pixels to the X server.
// The sweep draws the sprites (pillars, bird, glyphs) 1, 10 and 100 times over one background.
#include <benchmark/benchmark.h>
#include <time.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"

namespace stage {
namespace {

constexpr int kCanvasW = 640;
constexpr int kCanvasH = 1136;
constexpr int kPillars = 12;
constexpr float kBirdDegrees = -25;
constexpr std::uint8_t kNightOpacity = 128;
constexpr Color4 kVeil{255, 255, 255, 60};
const char* const kSheets[] = {"img/game/game_sky.plist", "img/game/game1.plist"};
const char* const kScoreFont = "img/font/GreenNum.fnt";
const char* const kScoreText = "0123456789";

const char* const kSkySheetImage = "img/game/game_sky.png";
const char* const kGameSheetImage = "img/game/game1.png";
const char* const kScoreFontPage = "img/font/GreenNum.fnt/GreenNum.png";

// One sprite of the frame: a sheet frame (and the sheet's image, for the direct side) at a
// centre (design points, y up), turned clockwise.
struct Piece {
    const char* frame;
    const char* sheetImage;
    Vec2 centre;
    float degrees = 0;
    std::uint8_t opacity = 255;
};

std::vector<Piece> backgrounds() {
    return {{"sky_day.png", kSkySheetImage, {652, 568}},
            {"sky_night.png", kSkySheetImage, {652, 568}, 0, kNightOpacity}};
}

// One set of sprites: the pillars, the bird and (drawn by a label) the score glyphs, moved a
// little per set so that sets do not land on the same pixels.
std::vector<Piece> spriteSet(int set) {
    const float shift = static_cast<float>(set % 10) * 3.0f;
    std::vector<Piece> pieces;
    for (int i = 0; i < kPillars; ++i) {
        pieces.push_back(
            {i % 2 ? "pillar_up_720.png" : "pillar_down_720.png",
             kGameSheetImage,
             {60.0f + 50.0f * static_cast<float>(i) + shift, i % 2 ? 200.0f : 900.0f}});
    }
    pieces.push_back({"bird_2.png", kGameSheetImage, {180 + shift, 600}, kBirdDegrees});
    return pieces;
}
Vec2 scoreAt(int set) {
    return {220.0f + static_cast<float>(set % 10) * 3.0f, 852};
}

// The packaged tree as the game sees it, and the sheets' frames.
void loadContent() {
    static bool loaded = false;
    if (loaded)
        return;
    FileUtils::shared().setResourceRoot(BENCH_PACKAGE_DIR);
    FileUtils::shared().setSearchPaths({"spriteBuilder"});
    for (const char* sheet : kSheets) SpriteFrameCache::shared().addSheet(sheet);
    loaded = true;
}

// The scene graph's side: a scene of sprites and labels.
Scene* buildScene(int sets) {
    Scene* scene = Scene::create();
    auto add = [&](const Piece& piece) {
        Sprite* sprite = Sprite::fromFrameName(piece.frame);
        sprite->setPosition(piece.centre);
        sprite->setRotation(piece.degrees);
        sprite->setOpacity(piece.opacity);
        scene->addChild(sprite);
    };
    for (const Piece& piece : backgrounds()) add(piece);
    for (int set = 0; set < sets; ++set) {
        for (const Piece& piece : spriteSet(set)) add(piece);
        Label* score = Label::create(kScoreFont, kScoreText);
        score->setPosition(scoreAt(set));
        scene->addChild(score);
    }
    scene->addChild(ColorLayer::create(kVeil));
    return scene;
}

// The direct side: a plain SDL2 program's draw list, made once from the same files.
class DirectFrame {
  public:
    DirectFrame(SDL_Renderer* renderer, int sets) : m_renderer(renderer) {
        for (const Piece& piece : backgrounds()) add(piece);
        for (int set = 0; set < sets; ++set) {
            for (const Piece& piece : spriteSet(set)) add(piece);
            addScore(scoreAt(set));
        }
    }
    ~DirectFrame() {
        for (auto& [path, texture] : m_textures) SDL_DestroyTexture(texture);
    }
    DirectFrame(const DirectFrame&) = delete;
    DirectFrame& operator=(const DirectFrame&) = delete;

    void draw() {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (const Copy& copy : m_copies) {
            SDL_SetTextureAlphaMod(copy.texture, copy.alpha);
            if (copy.degrees == 0)
                SDL_RenderCopyF(m_renderer, copy.texture, &copy.source, &copy.destination);
            else
                SDL_RenderCopyExF(m_renderer, copy.texture, &copy.source, &copy.destination,
                                  copy.degrees, &copy.centre, SDL_FLIP_NONE);
        }
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, kVeil.r, kVeil.g, kVeil.b, kVeil.a);
        SDL_RenderFillRectF(m_renderer, nullptr);
        SDL_RenderPresent(m_renderer);
    }

  private:
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect source;
        SDL_FRect destination;
        double degrees;
        SDL_FPoint centre;  // of the turn, from the destination's top-left
        std::uint8_t alpha;
    };

    SDL_Texture* textureOf(const std::string& resourceName) {
        const std::string path = FileUtils::shared().resolve(resourceName);
        for (auto& [known, texture] : m_textures) {
            if (known == path)
                return texture;
        }
        SDL_Surface* surface = IMG_Load(path.c_str());
        SDL_Texture* texture =
            surface ? SDL_CreateTextureFromSurface(m_renderer, surface) : nullptr;
        SDL_FreeSurface(surface);
        m_textures.emplace_back(path, texture);
        return texture;
    }
    static SDL_Rect sourceOf(const Rect& r) {
        return {static_cast<int>(r.minX()), static_cast<int>(r.minY()),
                static_cast<int>(r.size.width), static_cast<int>(r.size.height)};
    }

    void add(const Piece& piece) {
        const SpriteFrame* frame = SpriteFrameCache::shared().frame(piece.frame);
        const Size original = frame->originalSizePx();
        const Rect trimmed = frame->trimmedRectInNode();
        // The trimmed picture where the sprite puts it, in pixels, y down.
        const float left = piece.centre.x - original.width / 2 + trimmed.minX();
        const float top =
            static_cast<float>(kCanvasH) - (piece.centre.y - original.height / 2 + trimmed.maxY());
        const SDL_FRect destination{left, top, trimmed.size.width, trimmed.size.height};
        const SDL_FPoint centre{piece.centre.x - left,
                                static_cast<float>(kCanvasH) - piece.centre.y - top};
        m_copies.push_back({textureOf(piece.sheetImage), sourceOf(frame->layout().rectPx),
                            destination, -piece.degrees, centre, piece.opacity});
    }

    void addScore(Vec2 at) {
        // The glyph rectangles as the font file lays them out, taken from a label of the text.
        RefPtr<Label> label = Label::create(kScoreFont, kScoreText);
        label->setPosition(at);
        const Affine toCanvas = label->toParentTransform();
        SDL_Texture* page = textureOf(kScoreFontPage);
        for (const TexturedQuad& glyph : label->glyphQuads()) {
            const Vec2 bottomLeft = toCanvas.apply(glyph.quad.origin);
            const SDL_FRect destination{
                bottomLeft.x, static_cast<float>(kCanvasH) - bottomLeft.y - glyph.quad.size.height,
                glyph.quad.size.width, glyph.quad.size.height};
            m_copies.push_back({page, sourceOf(glyph.sourcePx), destination, 0, {0, 0}, 255});
        }
    }

    SDL_Renderer* m_renderer;
    std::vector<std::pair<std::string, SDL_Texture*>> m_textures;
    std::vector<Copy> m_copies;
};

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Draws `sets` sprite sets both ways, one frame of each per iteration, and reports per frame
// "graph_ms", "direct_ms" and "ratio" (graph / direct).
void framePairs(benchmark::State& state, SdlRenderer& ours, SDL_Renderer* direct, int sets,
                double (*clock)()) {
    loadContent();
    AutoreleasePool pool;
    RefPtr<Scene> scene = buildScene(sets);
    DirectFrame directFrame(direct, sets);
    auto drawOurs = [&] {
        ours.beginFrame();
        drawTree(ours, scene.get());
        ours.present();
    };
    drawOurs();  // the first frame makes the textures' copies; neither side counts its upload
    directFrame.draw();
    double graphSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const double t0 = clock();
        drawOurs();
        const double t1 = clock();
        directFrame.draw();
        const double t2 = clock();
        graphSeconds += t1 - t0;
        directSeconds += t2 - t1;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["graph_ms"] = graphSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["ratio"] = graphSeconds / directSeconds;
}

void OffscreenFrame(benchmark::State& state) {
    const int sets = static_cast<int>(state.range(0));
    auto ours = SdlRenderer::createOffscreen(kCanvasW, kCanvasH);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* direct = SDL_CreateSoftwareRenderer(surface);
    framePairs(state, *ours, direct, sets, threadCpuSeconds);
    SDL_DestroyRenderer(direct);
    SDL_FreeSurface(surface);
}
// Arg: sprite sets. 1 is the typical frame; 10 and 100 the sweep.
BENCHMARK(OffscreenFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A software window each, as the desktop host makes it.
void WindowFrame(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    struct Window {
        explicit Window(const char* title)
            : window(SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      kCanvasW, kCanvasH, 0)) {}
        ~Window() { SDL_DestroyWindow(window); }
        SDL_Window* window;
    };
    {
        Window oursWindow("scene graph"), directWindow("direct");
        auto ours = SdlRenderer::createForWindow(oursWindow.window, RenderBackend::Software);
        // The same hint our renderer sets, so both windows present the same way.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Renderer* direct = SDL_CreateRenderer(directWindow.window, -1, SDL_RENDERER_SOFTWARE);
        if (!ours || !direct) {
            state.SkipWithError("no software window renderer");
        } else {
            framePairs(state, *ours, direct, 1, wallSeconds);
        }
        SDL_DestroyRenderer(direct);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stage
