#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/imageheader/png_header.h"
#include "engine/render/pixel_memory.h"
#include "engine/render/sdl_renderer.h"

namespace stage {
namespace {

// Rows converted at a time for a renderer's copy: a band of a few hundred
// kilobytes instead of a second picture of the whole sheet.
constexpr int kConversionBandRows = 64;

// The renderer's copy of `pixels`, in the layout SDL's software renderer blits fastest onto its
// 32-bit targets: the target's own channel order (drawsInBgrOrder), with alpha or without (an
// opaque copy), converted band by band.
SDL_Texture* makeCopy(SDL_Renderer* renderer, const Image& pixels, Texture::CopyKind kind) {
    const bool bgr = drawsInBgrOrder(renderer);
    const Uint32 format = kind == Texture::CopyKind::Opaque
                              ? (bgr ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_RGB888)
                              : (bgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC,
                                             pixels.widthPx, pixels.heightPx);
    if (!texture)
        return nullptr;
    const int pitch = pixels.widthPx * 4;
    std::vector<std::uint8_t> band(static_cast<std::size_t>(pitch) *
                                   std::min(kConversionBandRows, pixels.heightPx));
    bool uploaded = true;
    for (int y = 0; y < pixels.heightPx && uploaded; y += kConversionBandRows) {
        const int rows = std::min(kConversionBandRows, pixels.heightPx - y);
        const SDL_Rect area{0, y, pixels.widthPx, rows};
        uploaded = SDL_ConvertPixels(pixels.widthPx, rows, SDL_PIXELFORMAT_RGBA32,
                                     pixels.rgba.data() + static_cast<std::size_t>(y) * pitch,
                                     pitch, format, band.data(), pitch) == 0 &&
                   SDL_UpdateTexture(texture, &area, band.data(), pitch) == 0;
    }
    if (!uploaded) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

bool consistent(const Image& image) {
    return !image.isEmpty() &&
           image.rgba.size() == static_cast<std::size_t>(image.widthPx) * image.heightPx * 4;
}

}  // namespace

Texture* Texture::create(Image image) {
    requireMainThread("Texture::create");
    if (!consistent(image)) {
        logError("texture: refused an empty or inconsistent image (%dx%d, %zu bytes)",
                 image.widthPx, image.heightPx, image.rgba.size());
        return nullptr;
    }
    auto* texture = new Texture(image.widthPx, image.heightPx);
    texture->m_pixels = std::move(image);
    return autoreleased(texture);
}

Texture* Texture::createFromPng(std::string encoded, const std::string& name,
                                std::optional<Image> decoded) {
    requireMainThread("Texture::createFromPng");
    std::string whyNot;
    const std::optional<PngHeader> header = readPngHeader(encoded, whyNot);
    if (!header) {
        logError("image %s: refused, %s", name.c_str(), whyNot.c_str());
        return nullptr;
    }
    auto* texture = new Texture(header->widthPx, header->heightPx);
    texture->m_encoded = std::move(encoded);
    texture->m_name = name;
    if (decoded && consistent(*decoded) && decoded->widthPx == header->widthPx &&
        decoded->heightPx == header->heightPx)
        texture->m_pixels = std::move(decoded);
    return autoreleased(texture);
}

Texture::~Texture() {
    for (const Copy& copy : m_copies) {
        copy.renderer->forgetTextureCopy(this);
        if (copy.texture)
            SDL_DestroyTexture(copy.texture);
    }
}

Texture::CopyKind Texture::likelyCopyKind() {
    // Opaque from this share on: the gaps a sheet packer leaves stay under it.
    constexpr double kMostlyOpaqueShare = 0.9;
    if (!m_opaque)
        decodedPixels();
    return m_opaque && m_opaque->opaqueShare() >= kMostlyOpaqueShare ? CopyKind::Opaque
                                                                     : CopyKind::WithAlpha;
}

bool Texture::isOpaqueIn(int xPx, int yPx, int widthPx, int heightPx) {
    if (!m_opaque)
        decodedPixels();
    return m_opaque && m_opaque->covers(xPx, yPx, widthPx, heightPx);
}

const Image* Texture::decodedPixels() {
    if (!m_pixels && !m_undecodable) {
        m_pixels = decodeImage(m_encoded, m_name);
        m_undecodable = !m_pixels;
    }
    if (m_pixels && !m_opaque)
        m_opaque.emplace(*m_pixels);
    return m_pixels ? &*m_pixels : nullptr;
}

SDL_Texture* Texture::copyFor(SdlRenderer& renderer, CopyKind kind) {
    requireMainThread("Texture::copyFor");
    // One copy per renderer at most: the copy with alpha draws opaque parts too (only more
    // slowly at an opacity), so it serves them once it exists, and replaces an opaque copy.
    for (auto copy = m_copies.begin(); copy != m_copies.end(); ++copy) {
        if (copy->renderer != &renderer)
            continue;
        if (copy->kind == kind || copy->kind == CopyKind::WithAlpha)
            return copy->texture;
        if (copy->texture)
            SDL_DestroyTexture(copy->texture);
        m_copies.erase(copy);
        break;
    }
    SDL_Texture* made = nullptr;
    if (const Image* pixels = decodedPixels()) {
        made = makeCopy(renderer.sdlRenderer(), *pixels, kind);
        if (!made)
            logError("texture %dx%d: the renderer refused it (%s)", m_widthPx, m_heightPx,
                     SDL_GetError());
    }
    m_copies.push_back({&renderer, kind, made});
    renderer.noteTextureCopy(this);
    // The renderer holds the pixels now; a file's bytes can make them again for another copy.
    if (!m_encoded.empty() && m_pixels) {
        m_pixels.reset();
        returnFreedPixelMemory();
    }
    return made;
}

void Texture::dropCopiesFor(const SdlRenderer& renderer) {
    requireMainThread("Texture::dropCopiesFor");
    for (const Copy& copy : m_copies) {
        if (copy.renderer == &renderer && copy.texture)
            SDL_DestroyTexture(copy.texture);
    }
    m_copies.erase(std::remove_if(m_copies.begin(), m_copies.end(),
                                  [&](const Copy& copy) { return copy.renderer == &renderer; }),
                   m_copies.end());
}

}  // namespace stage
