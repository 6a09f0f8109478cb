/*
 * Loads PNG and SVG files into images of four bytes per pixel, red, green, blue and straight
 * alpha, and writes such images as PNG. Cairo and librsvg do the decoding, drawing and encoding on
 * premultiplied surfaces, so each load ends in fromSurface and each save begins with toSurface.
 * Loaders report failure through `error` and return a default Image. The remaining functions copy
 * or measure pixels directly, without Cairo.
 */
#include "tools/imagekit/image.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "engine/files/checked_write.h"
#include "engine/imageheader/png_header.h"

namespace imagekit {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
// Takes void* because g_object_unref does, so it would fit other GObject handles as well.
struct GObjectDeleter {
    void operator()(void* o) const { g_object_unref(o); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// The length is compared first so that the subtraction cannot wrap below zero. Case matters: a
// name ending in .SVG does not match .svg.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Cairo keeps premultiplied ARGB in native-endian 32-bit words.
Image fromSurface(cairo_surface_t* surface) {
    // Cairo may still hold drawing back; the flush completes it before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    Image image(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    // The stride is in bytes and may exceed width * 4, so rows are located on the byte pointer
    // before the cast to 32-bit words.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t argb = row[x];
            const std::uint8_t a = argb >> 24;
            std::uint8_t* p = image.pixel(x, y);
            p[3] = a;
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8 and 0 for c = 0, 1, 2, which turns the ARGB word into red,
                // green, blue order.
                const std::uint8_t premultiplied = (argb >> (16 - 8 * c)) & 0xff;
                // Undoes the premultiplication, rounding to nearest: 64 at alpha 128 gives (16320
                // + 64) / 128 = 128. The min holds a channel larger than its alpha at 255, and a
                // fully transparent pixel becomes black instead of dividing by zero.
                p[c] =
                    a ? static_cast<std::uint8_t>(std::min(255, (premultiplied * 255 + a / 2) / a))
                      : 0;
            }
        }
    }
    return image;
}

// The reverse of fromSurface. The colour of a fully transparent pixel is lost here, since
// multiplying by alpha 0 leaves 0.
Surface toSurface(const Image& image) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < image.height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            const std::uint32_t a = p[3];
            // Adding 127 rounds to nearest. A channel of 255 gives exactly the alpha, so no
            // channel exceeds it, as premultiplied pixels require.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    // Tells Cairo that the pixels were changed behind its back, so that it does not use anything
    // it cached.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Image renderSvgScaled(const std::string& path, double scaleX, double scaleY, int width, int height,
                      std::string& error) {
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
        rsvg_handle_new_from_file(path.c_str(), &gerror));
    if (!handle) {
        error = path + ": " + (gerror ? gerror->message : "not an SVG file");
        if (gerror)
            g_error_free(gerror);
        return {};
    }
    double naturalW = 0, naturalH = 0;
    // Asked even when the caller gave both sides, so an SVG without a size of its own fails either
    // way.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &naturalW, &naturalH)) {
        error = path + ": the SVG needs a width and a height";
        return {};
    }
    if (width <= 0)
        width = static_cast<int>(std::lround(naturalW * scaleX));
    if (height <= 0)
        height = static_cast<int>(std::lround(naturalH * scaleY));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Context cr(cairo_create(surface.get()));
    // The document is fitted into this rectangle, and that does the scaling; the Cairo context
    // itself stays unscaled.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
        error = path + ": " + (gerror ? gerror->message : "render failed");
        if (gerror)
            g_error_free(gerror);
        return {};
    }
    return fromSurface(surface.get());
}

}  // namespace

// The scale applies only to SVG files; a PNG keeps its own pixel size. Any name that does not end
// in .svg is read as PNG.
Image load(const std::string& path, double scale, std::string& error) {
    if (endsWith(path, ".svg"))
        return renderSvgScaled(path, scale, scale, 0, 0, error);
    // The declared size is checked before cairo allocates the pixels.
    char head[64] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot read PNG";
        return {};
    }
    file.read(head, sizeof head);
    std::string whyNot;
    // Passes on only the bytes actually read, so a file shorter than the buffer is judged by its
    // real length and not by the zeros behind it.
    if (!stage::readPngHeader(std::string_view(head, static_cast<std::size_t>(file.gcount())),
                              whyNot)) {
        error = path + ": " + whyNot;
        return {};
    }
    Surface surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = path + ": cannot read PNG";
        return {};
    }
    // fromSurface takes each pixel as a 32-bit word with alpha on top, which holds only for this
    // format.
    if (cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
        // RGB24 and grey images: draw them onto an ARGB surface first.
        Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                cairo_image_surface_get_width(surface.get()),
                                                cairo_image_surface_get_height(surface.get())));
        Context cr(cairo_create(argb.get()));
        cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
        cairo_paint(cr.get());
        return fromSurface(argb.get());
    }
    return fromSurface(surface.get());
}

Image renderSvg(const std::string& path, int width, int height, std::string& error) {
    return renderSvgScaled(path, 1, 1, width, height, error);
}

// Encodes into memory first and touches the file only with the complete result, so a failed
// encoding leaves an existing file as it was.
bool savePng(const Image& image, const std::string& path, std::string& error) {
    Surface surface = toSurface(image);
    std::string encoded;
    // The lambda captures nothing, as it must to convert to Cairo's C function pointer; the string
    // reaches it through the void* argument instead.
    const cairo_write_func_t append = [](void* to, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface.get(), append, &encoded) != CAIRO_STATUS_SUCCESS) {
        error = "cannot encode " + path;
        return false;
    }
    if (!stage::replaceFile(path, encoded, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Copies all four bytes without blending, so transparent source pixels also overwrite the target.
// What falls outside the target is skipped: with x = -3 the first three source columns are
// dropped.
void blit(const Image& source, Image& target, int x, int y) {
    for (int row = 0; row < source.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.height)
            continue;
        for (int col = 0; col < source.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width)
                continue;
            std::copy_n(source.pixel(col, row), 4, target.pixel(tx, ty));
        }
    }
}

// Any alpha above 0 counts. The minimums start past the far edge and the maximums at -1, so the
// first such pixel sets all four, and maxX still at -1 means there was none. Columns 2 to 5 give a
// width of 5 - 2 + 1 = 4.
PixelRect opaqueBounds(const Image& image) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.alpha(x, y) == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Unlike blit this does not clip: the rectangle must lie inside the image. Each row is copied in
// one piece, since its pixels are adjacent, four bytes each.
Image crop(const Image& image, const PixelRect& rect) {
    Image out(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        std::copy_n(image.pixel(rect.x, rect.y + y), static_cast<std::size_t>(rect.width) * 4,
                    out.pixel(0, y));
    }
    return out;
}

}  // namespace imagekit
