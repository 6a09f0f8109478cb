#include "engine/render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/copy_placement.h"
#include "engine/render/pixel_memory.h"
#include "engine/render/texture.h"

namespace stage {
namespace {

// Rows of the one-colour band that translucent fills are copied from.
constexpr int kFillBandRows = 64;
// A window frame whose changed pixels cover more than 1/kWholeFrameShare of it is drawn whole.
constexpr long kWholeFrameShare = 2;

// Two triangles over the corners bottom-left, bottom-right, top-left, top-right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

std::uint8_t alphaByte(float alpha01) {
    return static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(alpha01, 0.0f, 1.0f)));
}

SDL_FPoint toPoint(Vec2 p) {
    return {p.x, p.y};
}

SDL_FRect toSdl(const Rect& r) {
    return {r.minX(), r.minY(), r.size.width, r.size.height};
}

// The whole pixels whose centres lie in `r`, as triangles would cover them. SDL's copy takes
// the rectangle's position and size truncated, which for an unflipped copy is what its own
// triangle pairs have always drawn; a flipped copy keeps the triangles' edges this way.
SDL_FRect coveredPixels(const Rect& r) {
    const float x0 = std::ceil(r.minX() - 0.5f), y0 = std::ceil(r.minY() - 0.5f);
    return {x0, y0, std::ceil(r.maxX() - 0.5f) - x0, std::ceil(r.maxY() - 0.5f) - y0};
}

// A source rectangle in whole texture pixels inside the texture, as SDL's copy takes it.
std::optional<SDL_Rect> wholePixelSource(const Rect& source, int textureW, int textureH) {
    const float x = std::round(source.minX()), y = std::round(source.minY());
    const float w = std::round(source.size.width), h = std::round(source.size.height);
    if (x != source.minX() || y != source.minY() || w != source.size.width ||
        h != source.size.height || x < 0 || y < 0 || x + w > static_cast<float>(textureW) ||
        y + h > static_cast<float>(textureH))
        return std::nullopt;
    return SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                    static_cast<int>(h)};
}

// What SDL's software renderer draws an unturned copy or fill into: whole pixels, its position
// and size truncated (flipped copies: the pixels whose centres the quad covers), and the flips.
struct SnappedPixels {
    SDL_Rect rect;
    int flips;
    bool operator==(const SnappedPixels& o) const {
        return rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
               rect.h == o.rect.h && flips == o.flips;
    }
};

// Nothing for what it draws from the exact coordinates: a turned copy, triangles.
std::optional<SnappedPixels> snappedPixels(const DrawCommand& command, const Affine& toPixels) {
    const Affine m = toPixels * command.toCanvas;
    if (command.kind == DrawCommand::Kind::Fill) {
        if (m.b != 0 || m.c != 0)
            return std::nullopt;
        const Vec2 p = m.apply({0, 0}), q = m.apply({command.size.width, command.size.height});
        return SnappedPixels{
            {static_cast<int>(std::min(p.x, q.x)), static_cast<int>(std::min(p.y, q.y)),
             static_cast<int>(std::fabs(q.x - p.x)), static_cast<int>(std::fabs(q.y - p.y))},
            0};
    }
    const TexturedQuad& quad = command.quad;
    if (!wholePixelSource(quad.sourcePx, command.texture->widthPx(), command.texture->heightPx()))
        return std::nullopt;
    const std::optional<CopyPlacement> placement =
        copyPlacementFor(m, quad.quad, quad.rotatedInSheet, quad.mirrorX, quad.mirrorY);
    if (!placement || placement->angleDegrees != 0)
        return std::nullopt;
    const int flips = (placement->flipHorizontal ? 1 : 0) | (placement->flipVertical ? 2 : 0);
    const SDL_FRect r =
        flips ? coveredPixels(placement->destinationPx) : toSdl(placement->destinationPx);
    return SnappedPixels{{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                          static_cast<int>(r.h)},
                         flips};
}

// True when `a` and `b` differ at most in where they lie within the same whole pixels, and in
// opacities that make the same alpha.
bool samePicture(const DrawCommand& a, const DrawCommand& b, const Affine& toPixels) {
    if (a.kind != b.kind)
        return false;
    if (a.kind == DrawCommand::Kind::Fill) {
        if (a.color != b.color)
            return false;
    } else if (a.texture != b.texture || !(a.quad.sourcePx == b.quad.sourcePx) ||
               a.quad.rotatedInSheet != b.quad.rotatedInSheet || a.quad.mirrorX != b.quad.mirrorX ||
               a.quad.mirrorY != b.quad.mirrorY || a.quad.tint != b.quad.tint ||
               alphaByte(a.opacity) != alphaByte(b.opacity)) {
        return false;
    }
    const std::optional<SnappedPixels> pa = snappedPixels(a, toPixels);
    return pa && pa == snappedPixels(b, toPixels);
}

// The whole pixels `command` may touch under `toPixels`, with a pixel to spare on each side.
SDL_Rect pixelBounds(const DrawCommand& command, const Affine& toPixels) {
    const Affine m = toPixels * command.toCanvas;
    const Rect r = command.kind == DrawCommand::Kind::Fill
                       ? Rect{0, 0, command.size.width, command.size.height}
                       : command.quad.quad;
    const Vec2 corners[4] = {m.apply({r.minX(), r.minY()}), m.apply({r.maxX(), r.minY()}),
                             m.apply({r.minX(), r.maxY()}), m.apply({r.maxX(), r.maxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    const int left = static_cast<int>(std::floor(x0)) - 1,
              top = static_cast<int>(std::floor(y0)) - 1;
    return {left, top, static_cast<int>(std::ceil(x1)) + 1 - left,
            static_cast<int>(std::ceil(y1)) + 1 - top};
}

// True when SDL draws the part of `command` inside a clip rectangle exactly as that part of the
// whole: fills and unscaled, unturned copies. A scaled or turned copy rounds its clipped source
// afresh, so it is drawn whole or not at all.
bool clipsExactly(const DrawCommand& command, const Affine& toPixels) {
    if (command.kind == DrawCommand::Kind::Fill)
        return true;
    const std::optional<SnappedPixels> snapped = snappedPixels(command, toPixels);
    return snapped && snapped->flips == 0 && !command.quad.rotatedInSheet &&
           snapped->rect.w == static_cast<int>(command.quad.sourcePx.size.width) &&
           snapped->rect.h == static_cast<int>(command.quad.sourcePx.size.height);
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0)
        return b;
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

}  // namespace

std::optional<RenderBackend> parseRenderBackend(std::string_view text) {
    if (text == "software")
        return RenderBackend::Software;
    if (text == "accelerated")
        return RenderBackend::Accelerated;
    return std::nullopt;
}

RenderBackend chosenRenderBackend() {
    const char* wanted = std::getenv("WINGBEAT_RENDERER");
    if (!wanted)
        return RenderBackend::Software;
    if (auto backend = parseRenderBackend(wanted))
        return *backend;
    logError("WINGBEAT_RENDERER=%s is neither \"software\" nor \"accelerated\"; using software",
             wanted);
    return RenderBackend::Software;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window,
                                                          RenderBackend backend) {
    if (!window) {
        logError("renderer: no window to draw into");
        return nullptr;
    }
    SDL_Renderer* renderer = nullptr;
    if (backend == RenderBackend::Accelerated) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            logError("renderer: no accelerated renderer (%s); falling back to software",
                     SDL_GetError());
    }
    if (!renderer) {
        // Without this SDL shows a software window through OpenGL, which costs far more CPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        logError("renderer: cannot make one for the window (%s)", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, window));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) {
        logError("renderer: offscreen target of %dx%d pixels refused", widthPx, heightPx);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        logError("renderer: cannot make an offscreen target of %dx%d (%s)", widthPx, heightPx,
                 SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, nullptr));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* offscreenSurface, SDL_Window* window)
    : m_renderer(renderer), m_offscreenSurface(offscreenSurface), m_window(window) {
    keepPixelBuffersInOneHeap();
    s_live.push_back(this);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_canvasToPixels = canvasToPixelsOf(canvasAreaPxNow());
    if (m_window)
        SDL_AddEventWatch(&SdlRenderer::watchWindowEvents, this);
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name &&
                 std::string_view(info.name) == "software";
}

int SdlRenderer::watchWindowEvents(void* renderer, SDL_Event* event) {
    auto* self = static_cast<SdlRenderer*>(renderer);
    const bool ours =
        event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(self->m_window);
    if ((ours && event->window.event == SDL_WINDOWEVENT_EXPOSED) ||
        event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        self->m_shown.reset();
    return 0;
}

void SdlRenderer::TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

SdlRenderer::~SdlRenderer() {
    if (m_window)
        SDL_DelEventWatch(&SdlRenderer::watchWindowEvents, this);
    m_shownCommands.clear();  // the textures' references go before their copies
    m_commands.clear();
    m_fill.reset();
    m_canvasPicture.reset();
    // SDL destroys a renderer's textures with it; the textures must forget their copies first.
    const std::vector<Texture*> textures(m_texturesWithCopies.begin(), m_texturesWithCopies.end());
    for (Texture* texture : textures) texture->dropCopiesFor(*this);
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_offscreenSurface);
    s_live.erase(std::find(s_live.begin(), s_live.end(), this));
}

Size SdlRenderer::outputSizePx() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Rect SdlRenderer::canvasAreaPxNow() const {
    const Size output = outputSizePx();
    return m_canvasAreaPx.value_or(Rect{0, 0, output.width, output.height});
}

Affine SdlRenderer::canvasToPixelsOf(const Rect& area) const {
    if (m_canvasSize.width <= 0 || m_canvasSize.height <= 0)
        return Affine::identity();
    const float sx = area.size.width / m_canvasSize.width;
    const float sy = area.size.height / m_canvasSize.height;
    // Exact fit to the area: each axis stretched on its own; y flips so that design y up is
    // pixel y down.
    return Affine{sx, 0, 0, -sy, area.origin.x, area.origin.y + area.size.height};
}

void SdlRenderer::clearOutput(Color4 clearColor, const Rect* areaPx) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
    if (areaPx) {
        const SDL_Rect clip{static_cast<int>(std::lround(areaPx->origin.x)),
                            static_cast<int>(std::lround(areaPx->origin.y)),
                            static_cast<int>(std::lround(areaPx->size.width)),
                            static_cast<int>(std::lround(areaPx->size.height))};
        SDL_RenderSetClipRect(m_renderer, &clip);
    }
}

void SdlRenderer::beginFrame(Color4 clearColor) {
    if (m_window) {
        m_recording = true;
        m_commands.clear();
        m_clearColor = clearColor;
        return;
    }
    m_canvasToPixels = canvasToPixelsOf(canvasAreaPxNow());
    clearOutput(clearColor, m_canvasAreaPx ? &*m_canvasAreaPx : nullptr);
}

bool SdlRenderer::endFrame() {
    if (!m_recording)
        return false;
    m_recording = false;
    const ShownFrame frame{outputSizePx(), m_canvasAreaPx, m_clearColor};
    const std::optional<SDL_Rect> changed =
        m_shown && *m_shown == frame ? changedPixels() : std::nullopt;
    m_drewAnew = !changed || changed->w > 0;
    if (m_drewAnew) {
        drawRecordedFrame(frame, changed ? &*changed : nullptr);
        m_shown = frame;
    }
    // The frame drawn is the one on screen now; the list it replaces goes (its textures'
    // references with it) at the next frame.
    std::swap(m_commands, m_shownCommands);
    return m_drewAnew;
}

bool SdlRenderer::scalesCanvas() const {
    const Rect area = canvasAreaPxNow();
    return std::lround(area.size.width) != std::lround(m_canvasSize.width) ||
           std::lround(area.size.height) != std::lround(m_canvasSize.height);
}

Affine SdlRenderer::drawingToPixels() const {
    return scalesCanvas() && m_canvasPicture
               ? canvasToPixelsOf(Rect{0, 0, m_canvasSize.width, m_canvasSize.height})
               : canvasToPixelsOf(canvasAreaPxNow());
}

std::optional<SDL_Rect> SdlRenderer::changedPixels() const {
    if (m_commands.size() != m_shownCommands.size())
        return std::nullopt;
    // SDL's software renderer draws unturned copies and fills at whole pixels: a picture that
    // moved or grew by less than one draws the same pixels.
    const Affine toPixels = drawingToPixels();
    SDL_Rect changed{0, 0, 0, 0};
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const DrawCommand& now = m_commands[i];
        const DrawCommand& shown = m_shownCommands[i];
        if (now == shown || (m_software && samePicture(now, shown, toPixels)))
            continue;
        // What an accelerated renderer showed is gone after it presented: all or nothing.
        if (!m_software)
            return std::nullopt;
        changed = unite(changed, unite(pixelBounds(now, toPixels), pixelBounds(shown, toPixels)));
    }
    if (changed.w <= 0)
        return changed;
    for (bool grew = true; grew;) {
        grew = false;
        for (const DrawCommand& command : m_commands) {
            if (clipsExactly(command, toPixels))
                continue;
            const SDL_Rect bounds = pixelBounds(command, toPixels);
            SDL_Rect overlap, both;
            if (SDL_IntersectRect(&bounds, &changed, &overlap)) {
                SDL_UnionRect(&bounds, &changed, &both);
                grew = grew || !SDL_RectEquals(&both, &changed);
                changed = both;
            }
        }
    }
    // Within what the frame draws into: the canvas picture, or the canvas's area.
    const Rect area = scalesCanvas() && m_canvasPicture
                          ? Rect{0, 0, m_canvasSize.width, m_canvasSize.height}
                          : canvasAreaPxNow();
    const SDL_Rect target{static_cast<int>(std::lround(area.origin.x)),
                          static_cast<int>(std::lround(area.origin.y)),
                          static_cast<int>(std::lround(area.size.width)),
                          static_cast<int>(std::lround(area.size.height))};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&changed, &target, &inside))
        return SDL_Rect{0, 0, 0, 0};
    // Most of the frame changed: drawing it all is as cheap.
    if (static_cast<long>(inside.w) * inside.h * kWholeFrameShare >
        static_cast<long>(target.w) * target.h)
        return std::nullopt;
    return inside;
}

SDL_Texture* SdlRenderer::canvasPicture() {
    const int w = static_cast<int>(std::lround(m_canvasSize.width));
    const int h = static_cast<int>(std::lround(m_canvasSize.height));
    int knownW = 0, knownH = 0;
    if (m_canvasPicture)
        SDL_QueryTexture(m_canvasPicture.get(), nullptr, nullptr, &knownW, &knownH);
    if (!m_canvasPicture || knownW != w || knownH != h) {
        // The window's own layout: SDL's software renderer scales a picture smoothly only onto
        // one of the same layout.
        Uint32 format = SDL_GetWindowPixelFormat(m_window);
        if (SDL_BITSPERPIXEL(format) != 32)
            format = SDL_PIXELFORMAT_RGB888;
        m_canvasPicture.reset(
            SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!m_canvasPicture) {
            logError("renderer: no %dx%d canvas picture (%s); drawing scaled sprite by sprite", w,
                     h, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(m_canvasPicture.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(m_canvasPicture.get(), SDL_ScaleModeNearest);
    }
    return m_canvasPicture.get();
}

void SdlRenderer::drawCommands() {
    for (const DrawCommand& command : m_commands) {
        if (command.kind == DrawCommand::Kind::Fill)
            drawFill(command.toCanvas, command.size, command.color);
        else
            drawQuad(command.toCanvas, command.quad, command.opacity);
    }
}

void SdlRenderer::clearOnly(Color4 clearColor, const SDL_Rect& changed) {
    // SDL_RenderClear ignores the clip: the changed pixels are filled instead.
    SDL_RenderSetClipRect(m_renderer, &changed);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderFillRect(m_renderer, &changed);
}

void SdlRenderer::drawRecordedFrame(const ShownFrame& frame, const SDL_Rect* changed) {
    const Rect area = canvasAreaPxNow();
    SDL_Texture* picture = scalesCanvas() ? canvasPicture() : nullptr;
    if (picture && SDL_SetRenderTarget(m_renderer, picture) == 0) {
        m_canvasToPixels = canvasToPixelsOf(Rect{0, 0, m_canvasSize.width, m_canvasSize.height});
        if (changed)
            clearOnly(frame.clearColor, *changed);
        else
            clearOutput(frame.clearColor, nullptr);
        drawCommands();
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (!(area == Rect{0, 0, frame.outputPx.width, frame.outputPx.height}))
            clearOutput(frame.clearColor, nullptr);
        const SDL_Rect to{static_cast<int>(std::lround(area.origin.x)),
                          static_cast<int>(std::lround(area.origin.y)),
                          static_cast<int>(std::lround(area.size.width)),
                          static_cast<int>(std::lround(area.size.height))};
        SDL_RenderCopy(m_renderer, picture, nullptr, &to);
        m_canvasToPixels = canvasToPixelsOf(area);
        return;
    }
    m_canvasToPixels = canvasToPixelsOf(area);
    if (changed)
        clearOnly(frame.clearColor, *changed);
    else
        clearOutput(frame.clearColor, m_canvasAreaPx ? &*m_canvasAreaPx : nullptr);
    drawCommands();
}

void SdlRenderer::present() {
    endFrame();
    if (m_window && !m_drewAnew)
        return;
    m_drewAnew = false;
    SDL_RenderPresent(m_renderer);
}

std::optional<Image> SdlRenderer::capture() {
    endFrame();
    const Size output = outputSizePx();
    Image image = Image::filled(static_cast<int>(output.width), static_cast<int>(output.height),
                                {0, 0, 0, 0});
    if (image.isEmpty() || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                image.rgba.data(), image.widthPx * 4) != 0) {
        logError("renderer: cannot read the frame back (%s)", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    std::optional<Image> frame = capture();
    return frame && writePng(*frame, path);
}

void SdlRenderer::fillRect(const Affine& toCanvas, Size size, Color4 color) {
    if (color.a == 0)
        return;
    if (m_recording) {
        m_commands.push_back({DrawCommand::Kind::Fill, toCanvas, size, color, {}, nullptr, 1});
        return;
    }
    drawFill(toCanvas, size, color);
}

void SdlRenderer::drawFill(const Affine& toCanvas, Size size, Color4 color) {
    const Affine m = m_canvasToPixels * toCanvas;
    if (m.b == 0 && m.c == 0) {
        // An unturned rectangle: no triangles.
        const Vec2 p = m.apply({0, 0}), q = m.apply({size.width, size.height});
        const SDL_FRect rect{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x),
                             std::fabs(q.y - p.y)};
        if (color.a == 255 || !blendFillFromTexture(rect, color)) {
            SDL_SetRenderDrawBlendMode(m_renderer,
                                       color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(m_renderer, &rect);
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const SDL_Vertex vertices[4] = {
        {toPoint(m.apply({0, 0})), c, {0, 0}},
        {toPoint(m.apply({size.width, 0})), c, {0, 0}},
        {toPoint(m.apply({0, size.height})), c, {0, 0}},
        {toPoint(m.apply({size.width, size.height})), c, {0, 0}},
    };
    SDL_RenderGeometry(m_renderer, nullptr, vertices, 4, kQuadIndices, 6);
}

bool drawsInBgrOrder(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_RendererInfo info{};
    if (!window || SDL_GetRendererInfo(renderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_SOFTWARE))
        return false;
    // The software renderer draws into the window's surface, whose order may differ from the
    // format the window reports (a browser's canvas reports RGB888 and is drawn as BGR888).
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return false;
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888;
}

std::uint32_t SdlRenderer::fillBandFormat() const {
    return drawsInBgrOrder(m_renderer) ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_RGB888;
}

bool SdlRenderer::blendFillFromTexture(const SDL_FRect& rect, Color4 color) {
    const Size output = outputSizePx();
    const int outputW = static_cast<int>(output.width), outputH = static_cast<int>(output.height);
    // Whole pixels as SDL's own fill takes them: position and size each truncated.
    const SDL_Rect wanted{static_cast<int>(rect.x), static_cast<int>(rect.y),
                          static_cast<int>(rect.w), static_cast<int>(rect.h)};
    const SDL_Rect whole{0, 0, outputW, outputH};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&wanted, &whole, &shown))
        return true;  // nothing of it on the output
    // A band as wide as the output, copied down the rectangle band by band: the same pixels as
    // one output-sized picture, at a few percent of its memory.
    if (!m_fill || m_fillWidthPx != outputW) {
        m_fill.reset(SDL_CreateTexture(m_renderer, fillBandFormat(), SDL_TEXTUREACCESS_STREAMING,
                                       outputW, kFillBandRows));
        m_fillWidthPx = outputW;
        m_fillColor.reset();
        if (!m_fill)
            return false;
        SDL_SetTextureBlendMode(m_fill.get(), SDL_BLENDMODE_BLEND);
    }
    const Color3 rgb{color.r, color.g, color.b};
    if (m_fillColor != rgb) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_fill.get(), nullptr, &pixels, &pitch) != 0)
            return false;
        const bool bgr = fillBandFormat() == SDL_PIXELFORMAT_BGR888;
        const std::uint32_t first = bgr ? rgb.b : rgb.r, last = bgr ? rgb.r : rgb.b;
        const std::uint32_t value = (first << 16) | (std::uint32_t{rgb.g} << 8) | last;
        for (int y = 0; y < kFillBandRows; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * pitch);
            std::fill(row, row + outputW, value);
        }
        SDL_UnlockTexture(m_fill.get());
        m_fillColor = rgb;
    }
    SDL_SetTextureAlphaMod(m_fill.get(), color.a);
    for (int y = shown.y; y < shown.y + shown.h; y += kFillBandRows) {
        const int rows = std::min(kFillBandRows, shown.y + shown.h - y);
        const SDL_Rect from{0, 0, shown.w, rows}, to{shown.x, y, shown.w, rows};
        // Refused at once, the caller fills instead; part-way, what is drawn stays drawn.
        if (SDL_RenderCopy(m_renderer, m_fill.get(), &from, &to) != 0)
            return y != shown.y;
    }
    return true;
}

void SdlRenderer::drawTexturedQuad(const Affine& toCanvas, const TexturedQuad& quad,
                                   float opacity) {
    if (!quad.texture || alphaByte(opacity) == 0 || quad.sourcePx.size.width <= 0 ||
        quad.sourcePx.size.height <= 0)
        return;
    if (m_recording) {
        m_commands.push_back({DrawCommand::Kind::Quad,
                              toCanvas,
                              {},
                              {},
                              quad,
                              RefPtr<Texture>(quad.texture),
                              opacity});
        return;
    }
    drawQuad(toCanvas, quad, opacity);
}

void SdlRenderer::drawQuad(const Affine& toCanvas, const TexturedQuad& quad, float opacity) {
    const std::uint8_t alpha = alphaByte(opacity);
    const Affine m = m_canvasToPixels * toCanvas;
    const std::optional<SDL_Rect> source =
        wholePixelSource(quad.sourcePx, quad.texture->widthPx(), quad.texture->heightPx());
    // An opaque part is drawn from the copy without an alpha channel: at full opacity a plain
    // copy, at less a blend at one alpha for the whole picture.
    const bool opaque =
        source && quad.texture->isOpaqueIn(source->x, source->y, source->w, source->h);
    SDL_Texture* texture = quad.texture->copyFor(
        *this, opaque ? Texture::CopyKind::Opaque : Texture::CopyKind::WithAlpha);
    if (!texture)
        return;
    SDL_SetTextureBlendMode(texture,
                            opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (source) {
        if (std::optional<CopyPlacement> placement =
                copyPlacementFor(m, quad.quad, quad.rotatedInSheet, quad.mirrorX, quad.mirrorY)) {
            SDL_SetTextureColorMod(texture, quad.tint.r, quad.tint.g, quad.tint.b);
            SDL_SetTextureAlphaMod(texture, alpha);
            const bool flipped = placement->flipHorizontal || placement->flipVertical;
            const SDL_FRect destination = flipped && placement->angleDegrees == 0
                                              ? coveredPixels(placement->destinationPx)
                                              : toSdl(placement->destinationPx);
            const int flip = (placement->flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) |
                             (placement->flipVertical ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(m_renderer, texture, &*source, &destination, placement->angleDegrees,
                              nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
    }
    // The triangles carry tint and opacity in their vertices.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    drawQuadAsTriangles(texture, m, quad, alpha);
}

void SdlRenderer::drawQuadAsTriangles(SDL_Texture* texture, const Affine& m,
                                      const TexturedQuad& quad, std::uint8_t alpha) {
    const float texW = static_cast<float>(quad.texture->widthPx());
    const float texH = static_cast<float>(quad.texture->heightPx());

    // The source clipped to the texture, as fractions of the source along u and v.
    const Rect& s = quad.sourcePx;
    const float fu0 = (std::max(s.minX(), 0.0f) - s.minX()) / s.size.width;
    const float fu1 = (std::min(s.maxX(), texW) - s.minX()) / s.size.width;
    const float fv0 = (std::max(s.minY(), 0.0f) - s.minY()) / s.size.height;
    const float fv1 = (std::min(s.maxY(), texH) - s.minY()) / s.size.height;
    if (fu1 <= fu0 || fv1 <= fv0)
        return;

    // The same clip as fractions of the upright picture (x right, y up). A picture stored
    // turned clockwise runs its x down the texture's v and its y along the texture's u.
    float px0, px1, py0, py1;
    if (quad.rotatedInSheet) {
        px0 = fv0, px1 = fv1, py0 = fu0, py1 = fu1;
    } else {
        px0 = fu0, px1 = fu1, py0 = 1 - fv1, py1 = 1 - fv0;
    }
    auto uvOf = [&](float px, float py) -> SDL_FPoint {
        if (quad.rotatedInSheet)
            return {(s.minX() + py * s.size.width) / texW, (s.minY() + px * s.size.height) / texH};
        return {(s.minX() + px * s.size.width) / texW,
                (s.minY() + (1 - py) * s.size.height) / texH};
    };

    // Where the clipped picture lands in the quad; mirroring reflects it there.
    const float qx0 = quad.mirrorX ? 1 - px1 : px0;
    const float qx1 = quad.mirrorX ? 1 - px0 : px1;
    const float qy0 = quad.mirrorY ? 1 - py1 : py0;
    const float qy1 = quad.mirrorY ? 1 - py0 : py1;
    const Rect& r = quad.quad;
    const SDL_Color c{quad.tint.r, quad.tint.g, quad.tint.b, alpha};
    auto vertex = [&](float qx, float qy) -> SDL_Vertex {
        const Vec2 at = m.apply({r.minX() + qx * r.size.width, r.minY() + qy * r.size.height});
        const float px = quad.mirrorX ? 1 - qx : qx;
        const float py = quad.mirrorY ? 1 - qy : qy;
        return {toPoint(at), c, uvOf(px, py)};
    };
    const SDL_Vertex vertices[4] = {vertex(qx0, qy0), vertex(qx1, qy0), vertex(qx0, qy1),
                                    vertex(qx1, qy1)};

    // SDL 2.26's software renderer turns a pair of triangles that forms a pixel-aligned
    // rectangle into a rectangle copy, and that copy shows the picture transposed when the
    // texture runs a quarter turn from the screen axes. Such quads go as two single triangles,
    // which it rasterises exactly as it would inside the pair.
    const bool keepsAxes = m.b == 0 && m.c == 0;
    const bool swapsAxes = m.a == 0 && m.d == 0;
    if ((keepsAxes || swapsAxes) && quad.rotatedInSheet != swapsAxes) {
        SDL_RenderGeometry(m_renderer, texture, vertices, 4, kQuadIndices, 3);
        SDL_RenderGeometry(m_renderer, texture, vertices, 4, kQuadIndices + 3, 3);
        return;
    }
    SDL_RenderGeometry(m_renderer, texture, vertices, 4, kQuadIndices, 6);
}

}  // namespace stage
