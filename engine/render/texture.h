// Texture: an image ready to be drawn.
//
// A texture knows its size from the start and makes its renderer-side copy (an SDL_Texture)
// the first time a renderer draws it, on the main thread. So a texture can be made before any
// renderer exists (pure logic tests, loading before the window opens), and several renderers
// (a window and a screenshot target) can draw it. When a renderer goes away it destroys its
// copies; the texture stays usable.
//
// A texture made from a PNG file's bytes reads only the header at first (its size); the pixels
// are decoded when a renderer first draws it, so a run that never draws it never pays for them.
// Once the renderer holds its copy the decoded pixels are freed; the file's bytes (compressed,
// a fraction of the pixels' size) stay, so another renderer can have its own copy later. A
// texture made from pixels in memory keeps them: there is nothing to make them again from.
//
// Reference-counted like every engine object; made, used and released on the main thread only.
// Sizes are in pixels; one texture pixel is one design point.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/object.h"
#include "engine/render/image.h"
#include "engine/render/opaque_runs.h"

struct SDL_Texture;

namespace stage {

class SdlRenderer;

class Texture : public Object {
  public:
    // A texture of `image`, autoreleased; null (and one log line) for an empty image.
    static Texture* create(Image image);
    // A texture of the PNG file `encoded` (named `name` in log lines), autoreleased, sized from
    // its header; `decoded` is its pixels when a loader thread has decoded them already. Null,
    // with one log line, when the header is refused (png_header.h).
    static Texture* createFromPng(std::string encoded, const std::string& name,
                                  std::optional<Image> decoded = std::nullopt);
    ~Texture() override;

    int widthPx() const { return m_widthPx; }
    int heightPx() const { return m_heightPx; }
    // Whether the decoded pixels are in memory now (before the first draw of a texture made
    // from a file, and after its upload, they are not).
    bool holdsPixels() const { return m_pixels.has_value(); }
    // True when every pixel of the rectangle (texture pixels) is fully opaque. The first call
    // decodes the pixels when they are not in memory (a draw is about to need them anyway).
    bool isOpaqueIn(int xPx, int yPx, int widthPx, int heightPx);

    // Which renderer-side copy: the pixels with their alpha, or without an alpha channel for
    // drawing opaque parts. SDL's software renderer blends a picture without an alpha channel at
    // an opacity (and copies it at full opacity) several times faster than it blends per pixel.
    enum class CopyKind { WithAlpha, Opaque };
    // The renderer-side copy of `kind` for `renderer`, made on first use (decoding the pixels if
    // needed); null when they do not decode or SDL refuses them. A texture keeps one copy per
    // renderer: once a copy with alpha is needed it replaces an opaque one and serves both
    // kinds. For the SDL back end.
    SDL_Texture* copyFor(SdlRenderer& renderer, CopyKind kind = CopyKind::WithAlpha);
    // The copy a renderer most likely needs before anything is drawn: opaque for a picture that
    // is almost all opaque (a sheet of backgrounds with transparent gaps), else with alpha. A
    // wrong guess costs a second decode when the other kind is first drawn.
    CopyKind likelyCopyKind();
    // Destroys the copies held for `renderer` (the renderer is going away).
    void dropCopiesFor(const SdlRenderer& renderer);

  private:
    Texture(int widthPx, int heightPx) : m_widthPx(widthPx), m_heightPx(heightPx) {}
    // The decoded pixels, decoding the file's bytes if needed; null when they do not decode.
    const Image* decodedPixels();

    int m_widthPx;
    int m_heightPx;
    std::string m_encoded;  // the PNG file's bytes; empty for a texture made from pixels
    std::string m_name;     // for log lines
    std::optional<Image> m_pixels;
    std::optional<OpaqueRuns> m_opaque;  // from the first decode on
    bool m_undecodable = false;          // logged once; no renderer tries again
    struct Copy {
        SdlRenderer* renderer;
        CopyKind kind;
        SDL_Texture* texture;  // null: SDL refused it (remembered, so that it is logged once)
    };
    // The copies made so far, one per renderer: a sheet of opaque backgrounds is only ever
    // drawn opaque, a sheet of sprites with their alpha.
    std::vector<Copy> m_copies;
};

}  // namespace stage
