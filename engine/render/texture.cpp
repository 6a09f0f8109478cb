#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/render/sdl_renderer.h"

namespace stage {

Texture* Texture::create(Image image) {
    if (!isMainThread()) {
        logError(
            "texture: made off the main thread; decode into an Image there and make the texture in "
            "a "
            "runOnMainThread task");
        return nullptr;
    }
    if (image.isEmpty() ||
        image.rgba.size() != static_cast<std::size_t>(image.widthPx) * image.heightPx * 4) {
        logError("texture: refused an empty or inconsistent image (%dx%d, %zu bytes)",
                 image.widthPx, image.heightPx, image.rgba.size());
        return nullptr;
    }
    return autoreleased(new Texture(std::move(image)));
}

Texture::~Texture() {
    for (auto& [renderer, copy] : m_copies) {
        renderer->forgetTextureCopy(this);
        if (copy)
            SDL_DestroyTexture(copy);
    }
}

SDL_Texture* Texture::copyFor(SdlRenderer& renderer) {
    for (auto& [owner, copy] : m_copies) {
        if (owner == &renderer)
            return copy;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        m_pixels.rgba.data(), m_pixels.widthPx, m_pixels.heightPx, 32, m_pixels.widthPx * 4,
        SDL_PIXELFORMAT_RGBA32);
    // The renderer picks the pixel format it draws fastest; SDL converts while copying.
    SDL_Texture* copy =
        surface ? SDL_CreateTextureFromSurface(renderer.sdlRenderer(), surface) : nullptr;
    SDL_FreeSurface(surface);
    if (copy) {
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    } else {
        logError("texture %dx%d: the renderer refused it (%s)", m_pixels.widthPx, m_pixels.heightPx,
                 SDL_GetError());
    }
    // A refusal is remembered too, so that it is logged once rather than every frame.
    m_copies.emplace_back(&renderer, copy);
    renderer.noteTextureCopy(this);
    return copy;
}

void Texture::dropCopyFor(const SdlRenderer& renderer) {
    auto it = std::find_if(m_copies.begin(), m_copies.end(),
                           [&](const auto& entry) { return entry.first == &renderer; });
    if (it == m_copies.end())
        return;
    if (it->second)
        SDL_DestroyTexture(it->second);
    m_copies.erase(it);
}

}  // namespace stage
