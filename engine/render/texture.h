// Texture: an image ready to be drawn.
//
// A texture keeps its decoded pixels in memory and makes its renderer-side copy (an
// SDL_Texture) the first time a renderer draws it, on the main thread. So a texture can be
// made before any renderer exists (pure logic tests, loading before the window opens), its size
// is always known, and several renderers (a window and a screenshot target) can draw it. When a
// renderer goes away it destroys its copies; the texture stays usable.
//
// Reference-counted like every engine object; made, used and released on the main thread only.
// Sizes are in pixels; one texture pixel is one design point.
#pragma once

#include <utility>
#include <vector>

#include "engine/base/object.h"
#include "engine/render/image.h"

struct SDL_Texture;

namespace stage {

class SdlRenderer;

class Texture : public Object {
  public:
    // A texture of `image`, autoreleased; null (and one log line) for an empty image or when
    // called off the main thread.
    static Texture* create(Image image);
    ~Texture() override;

    int widthPx() const { return m_pixels.widthPx; }
    int heightPx() const { return m_pixels.heightPx; }
    // The pixels the texture was made from.
    const Image& pixels() const { return m_pixels; }

    // The renderer-side copy for `renderer`, made on first use; null when SDL refuses it.
    // For the SDL back end.
    SDL_Texture* copyFor(SdlRenderer& renderer);
    // Destroys the copy held for `renderer` (the renderer is going away).
    void dropCopyFor(const SdlRenderer& renderer);

  private:
    explicit Texture(Image image) : m_pixels(std::move(image)) {}

    Image m_pixels;
    // One copy per renderer that drew this texture; usually one.
    std::vector<std::pair<SdlRenderer*, SDL_Texture*>> m_copies;
};

}  // namespace stage
