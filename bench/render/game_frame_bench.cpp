// A typical game frame on the offscreen software target, drawn two ways in one run:
//   GameFrameThroughTheSceneGraph — our nodes, drawTree and SdlRenderer;
//   GameFrameByDirectSdlCalls     — the same quads as precomputed SDL_RenderGeometry calls.
// The frame: two full-screen backgrounds, 12 pillars, a rotated bird, a 10-glyph label and a
// translucent full-screen layer. Compare the two median CPU times per frame:
//   bench_render --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"

namespace stage {
namespace {

constexpr int kCanvasW = 640;
constexpr int kCanvasH = 1136;
constexpr int kPillars = 12;
constexpr float kBirdDegrees = -25;
constexpr Color4 kVeil{255, 255, 255, 60};

Image gradient(int w, int h, Color4 top, Color4 bottom) {
    Image image = Image::filled(w, h, top);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(h);
        const Color4 c{static_cast<std::uint8_t>(top.r + (bottom.r - top.r) * t),
                       static_cast<std::uint8_t>(top.g + (bottom.g - top.g) * t),
                       static_cast<std::uint8_t>(top.b + (bottom.b - top.b) * t), 255};
        for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
    }
    return image;
}

// Pictures with transparent edges, as real art has.
Image rounded(int w, int h, Color4 fill) {
    Image image = Image::filled(w, h, {0, 0, 0, 0});
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) image.setPixel(x, y, fill);
    }
    return image;
}

// Where each quad of the frame goes, in design points.
struct Placement {
    Vec2 centre;
    float scale;
    float degrees;
};

Placement pillarPlacement(int i) {
    return {{60.0f + 50.0f * static_cast<float>(i), i % 2 ? 200.0f : 900.0f}, 1.0f, 0};
}

struct World {
    World() {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("wingbeat-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        writePng(rounded(160, 24, {255, 255, 255, 255}), (root / "digits.png").string());
        std::ofstream fnt(root / "digits.fnt");
        fnt << "common lineHeight=28 base=22 pages=1\npage id=0 file=\"digits.png\"\n";
        for (int i = 0; i < 10; ++i) {
            fnt << "char id=" << 48 + i << " x=" << 16 * i
                << " y=0 width=14 height=24 xoffset=0 yoffset=2 xadvance=16\n";
        }
        fnt.close();
        FileUtils::shared().setResourceRoot(root.string());

        sky = Texture::create(
            gradient(kCanvasW, kCanvasH, {90, 160, 220, 255}, {200, 230, 250, 255}));
        hills = Texture::create(rounded(kCanvasW, kCanvasH, {60, 140, 70, 255}));
        pillar = Texture::create(rounded(80, 500, {70, 170, 60, 255}));
        bird = Texture::create(rounded(64, 48, {240, 200, 40, 255}));
    }
    ~World() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    RefPtr<Texture> sky, hills, pillar, bird;
};

World& world() {
    static World w;
    return w;
}

Sprite* spriteOf(Texture* texture, const Placement& at) {
    Sprite* sprite = Sprite::fromFrame(SpriteFrame::createWhole(texture));
    sprite->setPosition(at.centre);
    sprite->setScale(at.scale);
    sprite->setRotation(at.degrees);
    return sprite;
}

Scene* buildScene() {
    World& w = world();
    Scene* scene = Scene::create();
    scene->addChild(spriteOf(w.sky.get(), {{320, 568}, 1, 0}));
    scene->addChild(spriteOf(w.hills.get(), {{320, 568}, 1, 0}));
    for (int i = 0; i < kPillars; ++i)
        scene->addChild(spriteOf(w.pillar.get(), pillarPlacement(i)));
    scene->addChild(spriteOf(w.bird.get(), {{180, 600}, 1, kBirdDegrees}));
    Label* score = Label::create("digits.fnt", "0123456789");
    score->setPosition(320, 852);
    scene->addChild(score);
    scene->addChild(ColorLayer::create(kVeil));
    return scene;
}

void GameFrameThroughTheSceneGraph(benchmark::State& state) {
    auto renderer = SdlRenderer::createOffscreen(kCanvasW, kCanvasH);
    AutoreleasePool pool;
    RefPtr<Scene> scene = buildScene();
    for (auto _ : state) {
        renderer->beginFrame();
        drawTree(*renderer, scene.get());
        renderer->present();
    }
}
BENCHMARK(GameFrameThroughTheSceneGraph)->Unit(benchmark::kMillisecond);

// The same quads as vertex lists made once, in pixels (y down), drawn straight through SDL.
struct DirectQuad {
    SDL_Texture* texture;
    std::vector<SDL_Vertex> vertices;
};

DirectQuad directQuad(SDL_Texture* texture, float w, float h, const Placement& at, SDL_Color color,
                      SDL_FRect uv) {
    const float radians = at.degrees * 3.14159265f / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    auto corner = [&](float x, float y, float u, float v) {
        // Design space: scale and turn clockwise about the centre, then flip y into pixels.
        const float dx = (x - w / 2) * at.scale, dy = (y - h / 2) * at.scale;
        const float px = at.centre.x + cs * dx + sn * dy;
        const float py = at.centre.y - sn * dx + cs * dy;
        return SDL_Vertex{{px, static_cast<float>(kCanvasH) - py}, color, {u, v}};
    };
    return {texture,
            {corner(0, 0, uv.x, uv.y + uv.h), corner(w, 0, uv.x + uv.w, uv.y + uv.h),
             corner(0, h, uv.x, uv.y), corner(w, h, uv.x + uv.w, uv.y)}};
}

void GameFrameByDirectSdlCalls(benchmark::State& state) {
    World& w = world();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Texture*> textures;
    auto upload = [&](const Image& image) {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(image.rgba.data()), image.widthPx, image.heightPx, 32,
            image.widthPx * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
        SDL_FreeSurface(pixels);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
        return texture;
    };
    const SDL_Color white{255, 255, 255, 255};
    const SDL_FRect whole{0, 0, 1, 1};
    std::vector<DirectQuad> quads;
    quads.push_back(
        directQuad(upload(w.sky->pixels()), kCanvasW, kCanvasH, {{320, 568}, 1, 0}, white, whole));
    quads.push_back(directQuad(upload(w.hills->pixels()), kCanvasW, kCanvasH, {{320, 568}, 1, 0},
                               white, whole));
    SDL_Texture* pillar = upload(w.pillar->pixels());
    for (int i = 0; i < kPillars; ++i)
        quads.push_back(directQuad(pillar, 80, 500, pillarPlacement(i), white, whole));
    quads.push_back(
        directQuad(upload(w.bird->pixels()), 64, 48, {{180, 600}, 1, kBirdDegrees}, white, whole));
    SDL_Texture* page = upload(rounded(160, 24, {255, 255, 255, 255}));
    const float labelLeft = 320 - 80, lineTop = 852 + 14;
    for (int i = 0; i < 10; ++i) {
        const Placement glyph{
            {labelLeft + 16.0f * static_cast<float>(i) + 7, lineTop - 2 - 12}, 1, 0};
        quads.push_back(directQuad(page, 14, 24, glyph, white,
                                   {16.0f * static_cast<float>(i) / 160, 0, 14.0f / 160, 1}));
    }
    quads.push_back(directQuad(nullptr, kCanvasW, kCanvasH, {{320, 568}, 1, 0},
                               {kVeil.r, kVeil.g, kVeil.b, kVeil.a}, whole));
    const int indices[6] = {0, 1, 2, 2, 1, 3};

    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const DirectQuad& q : quads)
            SDL_RenderGeometry(renderer, q.texture, q.vertices.data(), 4, indices, 6);
        SDL_RenderPresent(renderer);
    }
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(GameFrameByDirectSdlCalls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stage
