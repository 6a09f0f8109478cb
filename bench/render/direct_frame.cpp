/*
 * Turns a list of sprites and a score text into a flat list of texture copies, and then replays
 * that list for each frame. All reading, converting and placing happens in the constructor, so
 * drawing makes no textures and only sets state and copies. The order in which copies are appended
 * is the paint order, and the veil goes over them last. Images are cached by resolved path, and
 * copies from the same image share its textures, which the frame owns and destroys.
 */
#include "bench/render/direct_frame.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/base/autorelease_pool.h"
#include "engine/files/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/text/label.h"

namespace benchframe {
namespace {

// The casts drop any fraction, so an edge at 12.9 becomes 12.
SDL_Rect sourceOf(const stage::Rect& r) {
    return {static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(r.size.width),
            static_cast<int>(r.size.height)};
}

// The same layout without its alpha channel: what opaque pictures are kept in.
Uint32 withoutAlpha(Uint32 format) {
    return SDL_ISPIXELFORMAT_ALPHA(format) ? Uint32{SDL_PIXELFORMAT_RGB888} : format;
}
// A layout with alpha for the pictures that need it, the target's own when it has one.
Uint32 withAlpha(Uint32 format) {
    // A target in ARGB8888 gives ARGB8888 here and RGB888 above; a target in RGB888 gives the same
    // pair.
    return SDL_ISPIXELFORMAT_ALPHA(format) ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

// True when every pixel of `rect` in `surface` (a 32-bit format with alpha) is fully opaque.
bool opaqueIn(SDL_Surface* surface, const SDL_Rect& rect) {
    // Answers before the loop below, which reads four bytes a pixel and needs an alpha mask.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format))
        return true;
    const Uint32 alphaMask = surface->format->Amask;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        // The pitch is in bytes and may include padding, so the row is found on a byte pointer
        // before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            if ((row[x] & alphaMask) != alphaMask)
                return false;
        }
    }
    return true;
}

}  // namespace

DirectFrame::DirectFrame(SDL_Renderer* renderer, Uint32 targetFormat, int sets, DirectStyle style)
    : m_renderer(renderer), m_targetFormat(targetFormat), m_style(style) {
    // Backgrounds go in first so that they lie under everything; each set's score follows its
    // sprites and lies over them.
    for (const Piece& piece : backgrounds()) add(piece);
    for (int set = 0; set < sets; ++set) {
        for (const Piece& piece : spriteSet(set)) add(piece);
        addScore(scoreAt(set));
    }
    if (m_style == DirectStyle::Tuned) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        // Without an alpha channel, the alpha modulation set below alone decides the veil's
        // strength. If no surface can be made, m_veil stays null and drawVeil fills instead.
        SDL_Surface* veil = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, withoutAlpha(targetFormat));
        if (veil) {
            SDL_FillRect(veil, nullptr, SDL_MapRGB(veil->format, kVeil.r, kVeil.g, kVeil.b));
            m_veil = SDL_CreateTextureFromSurface(m_renderer, veil);
            SDL_FreeSurface(veil);
            SDL_SetTextureBlendMode(m_veil, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(m_veil, kVeil.a);
        }
    }
}

DirectFrame::~DirectFrame() {
    // The copies only borrow these textures. The renderer must still exist here, because
    // destroying it frees its textures too.
    for (LoadedImage& image : m_images) {
        SDL_DestroyTexture(image.withAlpha);
        SDL_DestroyTexture(image.opaque);
        SDL_FreeSurface(image.surface);
    }
    SDL_DestroyTexture(m_veil);
}

void DirectFrame::draw() {
    // Set again each frame, because the veil's fill leaves its own colour behind and the clear
    // would use it.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    for (const Copy& copy : m_copies) {
        if (m_style == DirectStyle::Tuned) {
            // A texture without alpha copies unblended at full opacity; anything else blends.
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            // Chosen for each copy, not once per texture: the same opaque texture may be copied at
            // alpha 255 without blending and at a lower alpha with it.
            Uint32 format = 0;
            SDL_QueryTexture(copy.texture, &format, nullptr, nullptr, nullptr);
            if (copy.alpha == 255 && !SDL_ISPIXELFORMAT_ALPHA(format))
                mode = SDL_BLENDMODE_NONE;
            SDL_SetTextureBlendMode(copy.texture, mode);
        }
        // The modulation stays on a shared texture, so even a fully opaque copy has to set it.
        SDL_SetTextureAlphaMod(copy.texture, copy.alpha);
        if (copy.degreesClockwise == 0)
            SDL_RenderCopyF(m_renderer, copy.texture, &copy.source, &copy.destination);
        else
            SDL_RenderCopyExF(m_renderer, copy.texture, &copy.source, &copy.destination,
                              copy.degreesClockwise, nullptr, SDL_FLIP_NONE);
    }
    drawVeil();
}

void DirectFrame::drawVeil() {
    if (m_veil) {
        SDL_RenderCopy(m_renderer, m_veil, nullptr, nullptr);
        return;
    }
    // SDL's default for fills is no blending, which would replace the picture with the veil's
    // colour.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, kVeil.r, kVeil.g, kVeil.b, kVeil.a);
    SDL_RenderFillRectF(m_renderer, nullptr);
}

// The reference lasts only until the next image is added, since growing the vector can move its
// elements. Copies keep texture pointers, which such a move leaves valid.
DirectFrame::LoadedImage& DirectFrame::imageOf(const char* resourceName) {
    const std::string path = stage::FileUtils::shared().resolve(resourceName);
    for (LoadedImage& image : m_images) {
        if (image.path == path)
            return image;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface && m_style == DirectStyle::Tuned) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, withAlpha(m_targetFormat), 0);
        // The conversion made a new surface, so the one read is freed either way; a failed
        // conversion leaves null and is logged below.
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface)
        SDL_Log("bench: cannot read %s (%s)", path.c_str(), SDL_GetError());
    // An image that failed is stored as well, so its path is tried and logged once.
    return m_images.emplace_back(LoadedImage{path, surface});
}

SDL_Texture* DirectFrame::textureFor(LoadedImage& image, const SDL_Rect& source) {
    if (!image.surface)
        return nullptr;
    // Only the source rectangle is tested, so one sheet can serve some sprites from its opaque
    // texture and others from the one with alpha.
    if (m_style == DirectStyle::Tuned && opaqueIn(image.surface, source)) {
        if (!image.opaque) {
            SDL_Surface* opaque =
                SDL_ConvertSurfaceFormat(image.surface, withoutAlpha(m_targetFormat), 0);
            image.opaque = opaque ? SDL_CreateTextureFromSurface(m_renderer, opaque) : nullptr;
            SDL_FreeSurface(opaque);
        }
        return image.opaque;
    }
    if (!image.withAlpha)
        image.withAlpha = SDL_CreateTextureFromSurface(m_renderer, image.surface);
    return image.withAlpha;
}

void DirectFrame::add(const Piece& piece) {
    const stage::SpriteFrame* frame = stage::SpriteFrameCache::shared().frame(piece.frame);
    const stage::Size original = frame->originalSizePx();
    const stage::Rect trimmed = frame->trimmedRectInNode();
    // The trimmed picture's centre, from the sprite's centre (design points, y up), turned
    // with the sprite; SDL turns the copy about the centre of its destination.
    const float dx = trimmed.minX() + trimmed.size.width / 2 - original.width / 2;
    const float dy = trimmed.minY() + trimmed.size.height / 2 - original.height / 2;
    // With y up, positive angles turn anticlockwise, hence the minus. For 90 degrees clockwise, an
    // offset of (10, 0) becomes (0, -10), below the centre.
    const double radians = -piece.degreesClockwise * M_PI / 180;
    const float c = static_cast<float>(std::cos(radians)),
                s = static_cast<float>(std::sin(radians));
    const float midX = piece.centre.x + c * dx - s * dy;
    const float midY = piece.centre.y + s * dx + c * dy;
    // In pixels, y down.
    const SDL_FRect destination{midX - trimmed.size.width / 2,
                                static_cast<float>(kCanvasH) - midY - trimmed.size.height / 2,
                                trimmed.size.width, trimmed.size.height};
    const SDL_Rect source = sourceOf(frame->layout().rectPx);
    m_copies.push_back({textureFor(imageOf(piece.sheetImage), source), source, destination,
                        piece.degreesClockwise, piece.opacity});
}

void DirectFrame::addScore(stage::Vec2 at) {
    // The glyph rectangles as the font file lays them out, taken from a label of the text.
    stage::AutoreleasePool pool;
    stage::RefPtr<stage::Label> label = stage::Label::create(kScoreFont, kScoreText);
    label->setPosition(at);
    const stage::Affine toCanvas = label->toParentTransform();
    LoadedImage& page = imageOf(kScoreFontPage);
    // Only the glyph's corner goes through the transform; its size is used as it is, which holds
    // while the label is neither scaled nor turned.
    for (const stage::TexturedQuad& glyph : label->glyphQuads()) {
        const stage::Vec2 bottomLeft = toCanvas.apply(glyph.quad.origin);
        const SDL_FRect destination{
            bottomLeft.x, static_cast<float>(kCanvasH) - bottomLeft.y - glyph.quad.size.height,
            glyph.quad.size.width, glyph.quad.size.height};
        const SDL_Rect source = sourceOf(glyph.sourcePx);
        m_copies.push_back({textureFor(page, source), source, destination, 0, 255});
    }
}

}  // namespace benchframe
