// SdlRenderer: the SDL2 back end of Renderer, for a window or an offscreen target.
//
// The design canvas (640×1136 points unless set otherwise) is stretched to its area of the
// output on both axes independently (exact fit): the whole output, or the rectangle a host sets
// with setCanvasArea. Design y up becomes pixel y down. A sprite
// whose map is translation, scale (mirroring included) and rotation is drawn with SDL's copy
// (SDL_RenderCopyExF of its source rectangle), the software renderer's fast path; only skew and
// non-uniform scale under rotation go through SDL_RenderGeometry as two triangles. Unturned
// rectangles of colour are filled; opaque pictures at full opacity are copied without blending.
//
// A window renderer keeps each frame's drawing until endFrame() (or present()):
//  - a canvas area of another size than the canvas (the player's default window, full screen)
//    is drawn one pixel a point into a picture of the canvas's size, which is then scaled once
//    (nearest pixel) into the area; copies scaled sprite by sprite cost SDL's software renderer
//    about 2.5 times the 1:1 frame;
//  - a frame that draws just what the frame on screen drew, into the same output, is neither
//    drawn nor shown again: an idle screen costs its ticks and nothing more. For SDL's software
//    renderer "the same" is the same whole pixels (it truncates an unturned copy's rectangle),
//    so a picture that moves by a fraction of a pixel does not count; where pictures did
//    change, only their pixels are drawn again, clipped. The window being uncovered (SDL's
//    "exposed") draws the next frame in full.
// An offscreen target draws each call at once, one pixel a point or mapped onto its area.
//
// Back ends: measured in the player's default window (bench_player_window), SDL's software
// renderer costs about 2.7 ms of one core per typical frame, OpenGL on a CPU rasteriser about
// 15 ms of wall time and 23 ms of CPU over all cores (two cores: 16 ms and 18 ms), so software is
// the default. A player overrides the choice with the environment variable
// WINGBEAT_RENDERER=software|accelerated (or a host option parsed with parseRenderBackend). For a
// software window we also turn off SDL's framebuffer acceleration, which otherwise routes the
// window through OpenGL and costs about 70 % more.
//
// Main thread only. The renderer must outlive its use in draw phases; textures may outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/core/view.h"
#include "engine/render/frame_commands.h"
#include "engine/render/image.h"

union SDL_Event;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace stage {

enum class RenderBackend { Software, Accelerated };

// "software" or "accelerated" (case as written); nothing for anything else.
std::optional<RenderBackend> parseRenderBackend(std::string_view text);
// The back end for this run: WINGBEAT_RENDERER when it names one, else Software.
RenderBackend chosenRenderBackend();

// True when `renderer` draws onto a window whose pixels are in blue-green-red order (a
// browser's canvas; the desktop's windows and the offscreen target are red-green-blue). SDL's
// software renderer blends fast only between pictures of one channel order, so the renderer's
// copies of images, and its fill band, take the order of the target.
bool drawsInBgrOrder(SDL_Renderer* renderer);

class SdlRenderer final : public Renderer {
  public:
    // A renderer for `window` (which must outlive it). Null, with one log line, when SDL
    // cannot make one. SDL's video subsystem must be initialised by the host.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, RenderBackend backend);
    // An offscreen software target of `widthPx` × `heightPx` pixels in memory; needs no display
    // and no SDL_Init. Null, with one log line, when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createOffscreen(int widthPx, int heightPx);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The design canvas mapped onto the output, in points (default 640×1136).
    void setCanvasSize(Size points) { m_canvasSize = points; }
    Size canvasSize() const { return m_canvasSize; }
    // The output in pixels (a window's current drawable size).
    Size outputSizePx() const;
    // Where the canvas is shown in the output, in pixels (origin top-left, y down): a window
    // keeps the canvas's shape in a centred area and the bands beside it are the host's. Each
    // frame then draws only inside that area. None (the default): the whole output.
    void setCanvasArea(std::optional<Rect> areaPx) { m_canvasAreaPx = areaPx; }
    std::optional<Rect> canvasArea() const { return m_canvasAreaPx; }

    // Starts a frame: clears the whole output to `clearColor` and limits drawing to the canvas
    // area.
    void beginFrame(Color4 clearColor = {0, 0, 0, 255});
    // Ends the frame's drawing into the canvas: a window's frame is drawn now, unless it shows
    // nothing new. True when the output was drawn anew: a host then paints what lies beside the
    // canvas area (through sdlRenderer()) before present(). Nothing to end: false.
    bool endFrame();
    // Shows the frame in the window (ending it first); nothing when the frame showed nothing
    // new, or for an offscreen target.
    void present();
    // The pixels drawn so far (ending the frame first); nothing (and one log line) if SDL cannot
    // read them back.
    std::optional<Image> capture();
    // capture() written as a PNG file at `path`.
    bool saveScreenshot(const std::string& path);

    void fillRect(const Affine& toCanvas, Size size, Color4 color) override;
    void drawTexturedQuad(const Affine& toCanvas, const TexturedQuad& quad, float opacity) override;

    // The renderers that exist now (main thread): a texture loader decodes ahead when one is
    // there to draw what it loads, and hands them the pixels at once.
    static const std::vector<SdlRenderer*>& live() { return s_live; }

    // The SDL renderer underneath, for hosts and for measuring against direct SDL calls.
    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    // Called by Texture when it makes / destroys its copy for this renderer.
    void noteTextureCopy(Texture* texture) { m_texturesWithCopies.insert(texture); }
    void forgetTextureCopy(Texture* texture) { m_texturesWithCopies.erase(texture); }

  private:
    // What the output shows, besides the commands that drew it.
    struct ShownFrame {
        Size outputPx;
        std::optional<Rect> canvasAreaPx;
        Color4 clearColor;
        bool operator==(const ShownFrame& o) const {
            return outputPx == o.outputPx && canvasAreaPx == o.canvasAreaPx &&
                   clearColor == o.clearColor;
        }
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* offscreenSurface, SDL_Window* window);
    // Canvas points to the pixels of `areaPx` (origin top-left, y down).
    Affine canvasToPixelsOf(const Rect& areaPx) const;
    // Where the canvas lies in the output this frame, in pixels.
    Rect canvasAreaPxNow() const;
    // Clears the output and limits drawing to `areaPx` (null: the whole output).
    void clearOutput(Color4 clearColor, const Rect* areaPx);
    // Draws the recorded frame: straight into the output at one pixel a point, else into the
    // canvas picture, scaled once into the area. Only the pixels inside `changed` when given
    // (what the frame draws into holds the frame on screen), else all.
    void drawRecordedFrame(const ShownFrame& frame, const SDL_Rect* changed);
    // Clears `changed` to `clearColor` and limits drawing to it.
    void clearOnly(Color4 clearColor, const SDL_Rect& changed);
    // True when the canvas's area is not the canvas's size: a window draws it into its picture.
    bool scalesCanvas() const;
    // Canvas points to the pixels of what the frame draws into (the picture or the output).
    Affine drawingToPixels() const;
    // Where the recorded frame draws other pixels than the frame on screen, in the pixels of
    // what it draws into: an empty rectangle when nowhere, none when it must be drawn whole.
    std::optional<SDL_Rect> changedPixels() const;
    void drawCommands();
    // The picture of the canvas's size that a scaled frame is drawn into; null if SDL has none.
    SDL_Texture* canvasPicture();
    void drawFill(const Affine& toCanvas, Size size, Color4 color);
    void drawQuad(const Affine& toCanvas, const TexturedQuad& quad, float opacity);
    // SDL's event watch: an uncovered window must be drawn again.
    static int watchWindowEvents(void* renderer, SDL_Event* event);
    // Blends `color` over the unturned pixel rectangle `rect` by copying from a picture of the
    // colour without an alpha channel (a band of rows as wide as the output, copied down the
    // rectangle), which SDL's software renderer blends at one alpha several times faster than
    // it blends a filled rectangle. False when SDL refuses the picture (the caller fills
    // instead).
    bool blendFillFromTexture(const SDL_FRect& rect, Color4 color);
    // The fill band's layout: the channel order of what it is drawn onto (drawsInBgrOrder).
    std::uint32_t fillBandFormat() const;
    // `quad` (of `texture`, mapped to pixels by `toPixels`) as two textured triangles.
    void drawQuadAsTriangles(SDL_Texture* texture, const Affine& toPixels, const TexturedQuad& quad,
                             std::uint8_t alpha);

    static inline std::vector<SdlRenderer*> s_live;
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };

    SDL_Renderer* m_renderer;
    SDL_Surface* m_offscreenSurface;  // owned; null for a window
    SDL_Window* m_window;             // borrowed (outlives the renderer); null offscreen
    bool m_software = false;          // SDL's software renderer: draws copies at whole pixels
    // A window's frame being recorded (from beginFrame to endFrame), and what is on screen.
    bool m_recording = false;
    FrameCommands m_commands;
    Color4 m_clearColor;
    FrameCommands m_shownCommands;
    std::optional<ShownFrame> m_shown;  // none: the output must be drawn anew
    bool m_drewAnew = false;            // the last endFrame() drew: present() shows it
    std::unique_ptr<SDL_Texture, TextureDeleter> m_canvasPicture;
    Size m_canvasSize = kDefaultDesignSize;
    std::optional<Rect> m_canvasAreaPx;
    Affine m_canvasToPixels;
    // The band of one colour that translucent fills copy from, its width and its colour.
    std::unique_ptr<SDL_Texture, TextureDeleter> m_fill;
    int m_fillWidthPx = 0;
    std::optional<Color3> m_fillColor;
    std::unordered_set<Texture*>
        m_texturesWithCopies;  // borrowed: each removes itself when it dies
};

}  // namespace stage
