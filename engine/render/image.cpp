#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/log.h"
#include "engine/files/checked_write.h"
#include "engine/imageheader/png_header.h"

namespace stage {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_image keeps a process-wide record of which codecs it has started and updates it on every
// load and save, so the main thread and the loader thread take turns (a whole decode each).
std::mutex& decoderMutex() {
    static std::mutex mutex;
    return mutex;
}

// An SDL stream that appends everything written to `bytes`, which must outlive it. The PNG is
// encoded in memory and then written with every step checked: SDL's own file stream does not
// report a failed final write (a full disk), which would leave an empty file and a success.
SDL_RWops* appendingStream(std::string& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // Only "where am I" is answered; the encoder writes front to back.
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto* written = static_cast<std::string*>(self->hidden.unknown.data1);
        if (offset != 0 || whence != RW_SEEK_CUR)
            return SDL_SetError("an appending stream cannot seek");
        return static_cast<Sint64>(written->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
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
    // Held over the surfaces' whole lives (the lock is made first, so it is released after
    // them): SDL shares one pixel-format record among all surfaces of a format and counts its
    // users under a spin lock of its own, which the thread checker cannot see, so a loader's
    // surface and the main thread's would otherwise look like a race on that record.
    std::lock_guard<std::mutex> lock(decoderMutex());
    SDL_RWops* source = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    SurfacePtr decoded(source ? IMG_LoadTyped_RW(source, 1, "PNG") : nullptr);
    if (!decoded) {
        logError("image %s: cannot decode (%s)", whatForLog.c_str(), IMG_GetError());
        return std::nullopt;
    }
    if (decoded->w != header->widthPx || decoded->h != header->heightPx) {
        logError("image %s: decoded as %dx%d but declares %dx%d", whatForLog.c_str(), decoded->w,
                 decoded->h, header->widthPx, header->heightPx);
        return std::nullopt;
    }
    // A palette or a colour key goes through SDL's own conversion, which makes the key
    // transparent. Any other layout is converted straight into the image's buffer, so a sheet
    // is held twice at most while it is decoded, never three times.
    if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) || SDL_HasColorKey(decoded.get())) {
        decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!decoded) {
            logError("image %s: cannot convert to RGBA (%s)", whatForLog.c_str(), SDL_GetError());
            return std::nullopt;
        }
    }
    Image image;
    image.widthPx = decoded->w;
    image.heightPx = decoded->h;
    const int rowBytes = decoded->w * 4;
    image.rgba.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(decoded->h));
    if (SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels,
                          decoded->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          rowBytes) != 0) {
        logError("image %s: cannot convert to RGBA (%s)", whatForLog.c_str(), SDL_GetError());
        return std::nullopt;
    }
    return image;
}

bool writePng(const Image& image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        else
            logError("png %s: %s", path.c_str(), reason.c_str());
        return false;
    };
    if (image.isEmpty())
        return fail("nothing to write (empty image)");
    std::string encoded;
    {
        // Over the surface's whole life, as in decodeImage.
        std::lock_guard<std::mutex> lock(decoderMutex());
        // SDL reads the pixels in place; it does not write to them.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(image.rgba.data()), image.widthPx, image.heightPx, 32,
            image.widthPx * 4, SDL_PIXELFORMAT_RGBA32));
        if (!surface)
            return fail(SDL_GetError());
        if (IMG_SavePNG_RW(surface.get(), appendingStream(encoded), 1) != 0)
            return fail(std::string("cannot encode (") + IMG_GetError() + ")");
    }
    if (std::string problem; !replaceFile(path, encoded, problem))
        return fail(problem);
    return true;
}

}  // namespace stage
