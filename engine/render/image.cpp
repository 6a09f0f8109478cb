#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "engine/base/log.h"
#include "engine/imageheader/png_header.h"

namespace stage {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_image keeps a process-wide record of which codecs it has started and updates it on every
// load and save, so the main thread and the loader thread take turns.
std::mutex& decoderMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

Image Image::filled(int widthPx, int heightPx, Color4 fill) {
    Image image;
    if (widthPx <= 0 || heightPx <= 0)
        return image;
    image.widthPx = widthPx;
    image.heightPx = heightPx;
    image.rgba.resize(static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = fill.r;
        image.rgba[i + 1] = fill.g;
        image.rgba[i + 2] = fill.b;
        image.rgba[i + 3] = fill.a;
    }
    return image;
}

Color4 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= widthPx || y >= heightPx)
        return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * widthPx + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4 color) {
    if (x < 0 || y < 0 || x >= widthPx || y >= heightPx)
        return;
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * widthPx + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

std::optional<Image> decodeImage(std::string_view encoded, const std::string& whatForLog) {
    if (encoded.size() > static_cast<std::size_t>(INT32_MAX)) {
        logError("image %s: %zu bytes is more than an image can be", whatForLog.c_str(),
                 encoded.size());
        return std::nullopt;
    }
    // The declared size is checked before the decoder allocates anything for it.
    std::string whyNot;
    const std::optional<PngHeader> header = readPngHeader(encoded, whyNot);
    if (!header) {
        logError("image %s: refused, %s", whatForLog.c_str(), whyNot.c_str());
        return std::nullopt;
    }
    SurfacePtr rgba;
    {
        std::lock_guard<std::mutex> lock(decoderMutex());
        SDL_RWops* source = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
        SurfacePtr decoded(source ? IMG_LoadTyped_RW(source, 1, "PNG") : nullptr);
        if (!decoded) {
            logError("image %s: cannot decode (%s)", whatForLog.c_str(), IMG_GetError());
            return std::nullopt;
        }
        if (decoded->w != header->widthPx || decoded->h != header->heightPx) {
            logError("image %s: decoded as %dx%d but declares %dx%d", whatForLog.c_str(),
                     decoded->w, decoded->h, header->widthPx, header->heightPx);
            return std::nullopt;
        }
        rgba.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba) {
            logError("image %s: cannot convert to RGBA (%s)", whatForLog.c_str(), SDL_GetError());
            return std::nullopt;
        }
    }
    Image image;
    image.widthPx = rgba->w;
    image.heightPx = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image.rgba[rowBytes * static_cast<std::size_t>(y)],
                    rows + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
    }
    return image;
}

bool writePng(const Image& image, const std::string& path) {
    if (image.isEmpty()) {
        logError("png %s: nothing to write (empty image)", path.c_str());
        return false;
    }
    // SDL reads the pixels in place; it does not write to them.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.widthPx, image.heightPx, 32,
        image.widthPx * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        logError("png %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    std::lock_guard<std::mutex> lock(decoderMutex());
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        logError("png %s: cannot write (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace stage
