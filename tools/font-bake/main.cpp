// font-bake: bakes a bitmap font from a TrueType/OpenType font: a text .fnt file (info,
// common, page, char and kerning lines) and its page image.
//
//   font-bake FONT.ttf -o OUT.fnt --size PX [--color RRGGBB] [--color2 RRGGBB]
//             [--outline PX --outline-color RRGGBB] [--shadow PX --shadow-color RRGGBB]
//             [--chars TEXT] [--more-chars TEXT]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/checked_write.h"
#include "tools/imagekit/image.h"
#include "tools/version/program_version.h"

namespace {

const char kUsage[] =
    "usage: font-bake FONT.ttf -o OUT.fnt --size PX [options]\n"
    "Bakes the characters of a font into OUT.fnt (text bitmap-font format) and OUT.png.\n"
    "  --size PX              glyph size in pixels (the em height)\n"
    "  --color RRGGBB         fill colour (default ffffff)\n"
    "  --color2 RRGGBB        fill colour at the glyph bottom: a vertical gradient\n"
    "  --outline PX           outline width in pixels (default 0)\n"
    "  --outline-color RRGGBB outline colour (default 000000)\n"
    "  --shadow PX            drop shadow, PX down and right (default 0)\n"
    "  --shadow-color RRGGBB  shadow colour (default 000000, drawn at half opacity)\n"
    "  --chars TEXT           the characters to bake, UTF-8 (default: printable ASCII)\n"
    "  --more-chars TEXT      characters baked as well, UTF-8 (typographic quotes, ...)\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

// White by default, which is the fill colour when no --color is given; the outline and shadow
// colours are set to black where they are declared.
struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
};

// Accepts exactly six characters, with no leading #, and leaves `out` untouched on failure. The
// digits are read as one number and cut up by shifts: ff8000 gives r = 0xff = 255, g = 0x80 = 128
// and b = 0, because each cast keeps only the low eight bits.
bool parseColor(const char* text, Rgb& out) {
    unsigned value = 0;
    if (std::strlen(text) != 6 || std::sscanf(text, "%6x", &value) != 1)
        return false;
    out = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
           static_cast<std::uint8_t>(value)};
    return true;
}

// Returns the code points sorted and without duplicates, so a character given in both --chars and
// --more-chars is baked once, and the char lines come out in ascending id order. Expects
// well-formed UTF-8.
std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For é, bytes C3 A9: extra = 1, C3 & 1F = 3, then (3 << 6) | 29 hex = 233.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        if (extra > 0 && i + extra >= text.size())
            break;  // a cut-off sequence at the end
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// One coverage bitmap placed relative to the pen origin (left, top in FreeType terms).
struct Coverage {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<std::uint8_t> alpha;
};

// Renders a glyph to 8-bit coverage. A failed render gives an empty Coverage, which later paints
// nothing. The caller must not use the glyph afterwards, which is why fill and stroke are fetched
// as separate copies.
Coverage coverageOf(FT_Glyph glyph) {
    Coverage out;
    // Takes ownership of `glyph` and frees it in every case.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return out;
    }
    // The cast is valid only after the conversion above, which replaced the outline glyph behind
    // the pointer with a bitmap glyph.
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bitmapGlyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.alpha.resize(static_cast<std::size_t>(out.width) * out.height);
    // FreeType rows lie `pitch` bytes apart, which can be more than the width, so they are copied
    // one at a time into a buffer without padding.
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.alpha[static_cast<std::size_t>(y) * out.width],
                    bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch,
                    static_cast<std::size_t>(out.width));
    }
    FT_Done_Glyph(glyph);
    return out;
}

// "Source over" of a colour with coverage `a` onto a straight-alpha pixel.
void over(std::uint8_t* p, Rgb c, float a) {
    // Straight alpha means the colours are weighted by their alphas and then divided by the
    // resulting alpha. White at a = 0.5 over opaque black gives oa = 1 and 127.5, rounded to 128;
    // over an empty pixel the colour stays pure and only the alpha becomes 0.5.
    const float da = p[3] / 255.0f;
    const float oa = a + da * (1 - a);
    // Both layers are fully transparent here, and going on would divide by zero.
    if (oa <= 0)
        return;
    const std::uint8_t src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<std::uint8_t>(std::lround((src[k] * a + p[k] * da * (1 - a)) / oa));
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

// FreeType handles are pointers to the FT_..Rec_ structs, so unique_ptr can hold them with these
// deleters and each return from main releases them.
struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct StrokerDeleter {
    void operator()(FT_Stroker s) const { FT_Stroker_Done(s); }
};

// The baking loop in main fills everything but x and y; those are the place on the page and are
// set by the packing step. The two offsets include the outline padding, which is taken off again
// when the char lines are written.
struct Glyph {
    std::uint32_t id = 0;
    imagekit::Image image;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;
};

}  // namespace

// Parses the options, bakes each character into an image of its own, packs the images into a page,
// then saves the page and the .fnt text. Returns 2 for a bad command line and 1 when FreeType
// cannot start, the font cannot be opened or a file cannot be written.
int main(int argc, char** argv) {
    std::string fontPath, out, chars, moreChars;
    int size = 0, outline = 0, shadow = 0;
    Rgb color, color2, outlineColor{0, 0, 0}, shadowColor{0, 0, 0};
    bool gradient = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the branches that ask for
        // hasValue, and so ends in the error branch as an unexpected argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("font-bake");
            return 0;
        } else if (arg == "-o" && hasValue) {
            out = argv[++i];
        } else if (arg == "--size" && hasValue) {
            // atoi turns text that is not a number into 0, which the check after the loop rejects
            // for the size.
            size = std::atoi(argv[++i]);
        } else if (arg == "--outline" && hasValue) {
            outline = std::atoi(argv[++i]);
        } else if (arg == "--shadow" && hasValue) {
            shadow = std::atoi(argv[++i]);
        } else if (arg == "--chars" && hasValue) {
            chars = argv[++i];
        } else if (arg == "--more-chars" && hasValue) {
            moreChars = argv[++i];
        } else if ((arg == "--color" || arg == "--color2" || arg == "--outline-color" ||
                    arg == "--shadow-color") &&
                   hasValue) {
            Rgb* target = arg == "--color"           ? &color
                          : arg == "--color2"        ? &color2
                          : arg == "--outline-color" ? &outlineColor
                                                     : &shadowColor;
            if (!parseColor(argv[++i], *target)) {
                std::fprintf(stderr, "font-bake: %s wants RRGGBB, got \"%s\"\n", arg.c_str(),
                             argv[i]);
                return 2;
            }
            if (arg == "--color2")
                gradient = true;
        } else if (fontPath.empty() && arg[0] != '-') {
            fontPath = arg;
        } else {
            std::fprintf(stderr, "font-bake: unexpected argument \"%s\"\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (fontPath.empty() || out.empty() || size <= 0 || outline < 0 || shadow < 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Done after the loop because --color may come anywhere on the command line. With two equal
    // colours the gradient code below yields a flat fill, so it needs no second path.
    if (!gradient)
        color2 = color;
    if (chars.empty()) {
        for (char c = 32; c < 127; ++c) chars += c;
    }
    chars += moreChars;

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return 1;
    // Declared before the face and the stroker so that it is destroyed after them:
    // FT_Done_FreeType also closes the faces still open, and a later FT_Done_Face would free one
    // twice.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontPath.c_str(), 0, &rawFace) != 0) {
        std::fprintf(stderr, "font-bake: cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    std::unique_ptr<FT_FaceRec_, FaceDeleter> faceHolder(rawFace);
    FT_Face face = rawFace;
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    FT_Stroker rawStroker = nullptr;
    FT_Stroker_New(library.get(), &rawStroker);
    std::unique_ptr<FT_StrokerRec_, StrokerDeleter> strokerHolder(rawStroker);
    FT_Stroker stroker = rawStroker;
    // The radius is in 1/64 pixel, so an outline of 2 pixels is passed as 128. The round caps and
    // joins give the outline rounded corners.
    FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

    // FreeType metrics are in 1/64 pixel too, hence the shifts by 6: an ascender of 1216 is 19
    // pixels. The line height makes room for the outline above and below but for the shadow only
    // below: 24 with outline 2 and shadow 3 gives 31.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + 2 * outline + shadow;
    const int pad = outline;  // the outline grows every glyph by this on each side
    std::vector<Glyph> glyphs;
    for (std::uint32_t cp : decodeUtf8(chars)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0 && cp != ' ')
            continue;  // the font does not have it
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
            continue;
        FT_Glyph fill = nullptr, stroke = nullptr;
        FT_Get_Glyph(face->glyph, &fill);
        if (outline > 0) {
            // A second copy from the same slot. StrokeBorder replaces it with the outer border
            // alone (inside = 0) and frees the copy it was given (destroy = 1). That border is a
            // solid, enlarged letter, so the fill has to be painted on top of it.
            FT_Get_Glyph(face->glyph, &stroke);
            FT_Glyph_StrokeBorder(&stroke, stroker, 0, 1);
        }
        Glyph g;
        g.id = cp;
        // Neighbours' outlines overlap by one outline width: the ink between two letters is one
        // outline wide, and no outline reaches another letter's fill.
        g.xadvance = static_cast<int>(face->glyph->advance.x >> 6) + outline;
        Coverage body = coverageOf(fill);
        Coverage border = outline > 0 ? coverageOf(stroke) : Coverage{};
        // The glyph box in pen space holds the outline, the fill and the shadow.
        const Coverage& outer = outline > 0 ? border : body;
        // The outer shape defines the box; the shadow widens it only to the right and downwards,
        // so left and top need no correction. A blank glyph such as the space still gets an image
        // at least 1 pixel wide and high.
        const int boxLeft = outer.left, boxTop = outer.top;
        const int w = std::max(outer.width, 1) + shadow, h = std::max(outer.height, 1) + shadow;
        g.image = imagekit::Image(w, h);
        auto paint = [&](const Coverage& cov, int dx, int dy, auto colourAt, float opacity) {
            for (int y = 0; y < cov.height; ++y) {
                for (int x = 0; x < cov.width; ++x) {
                    const float a =
                        cov.alpha[static_cast<std::size_t>(y) * cov.width + x] / 255.0f * opacity;
                    if (a <= 0)
                        continue;
                    // FreeType's top counts upwards from the baseline while image rows count
                    // downwards, hence the opposite signs. With a border at left -1, top 12 and a
                    // body at left 1, top 10, the body starts at pixel (2, 2) of the box.
                    const int px = cov.left - boxLeft + x + dx, py = boxTop - cov.top + y + dy;
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    over(g.image.pixel(px, py), colourAt(py), a);
                }
            }
        };
        // Wraps a single colour as a function of the row, the form paint expects of its colour
        // argument.
        auto flat = [](Rgb c) { return [c](int) { return c; }; };
        if (shadow > 0)
            paint(outer, shadow, shadow, flat(shadowColor), 0.5f);
        // The order of the three paint calls is the stacking order: shadow, outline, fill. Each
        // covers what was painted before.
        if (outline > 0)
            paint(border, 0, 0, flat(outlineColor), 1.0f);
        // The gradient is measured over the fill alone, so an outline or a shadow does not shift
        // its colours.
        const int glyphTop = boxTop - body.top, glyphHeight = std::max(body.height, 1);
        paint(
            body, 0, 0,
            [&](int py) {
                // Row 10 of a 20 pixel high fill has t = 0.5; a channel going from 0 to 200 is
                // then 100. The differences are computed as int, so a channel may fall as well as
                // rise.
                const float t =
                    std::clamp((py - glyphTop) / static_cast<float>(glyphHeight), 0.0f, 1.0f);
                return Rgb{static_cast<std::uint8_t>(color.r + (color2.r - color.r) * t),
                           static_cast<std::uint8_t>(color.g + (color2.g - color.g) * t),
                           static_cast<std::uint8_t>(color.b + (color2.b - color.b) * t)};
            },
            1.0f);
        g.xoffset = boxLeft + pad;
        g.yoffset = ascender + pad - boxTop;
        glyphs.push_back(std::move(g));
    }

    // Shelf-pack the glyphs into one page, 2 pixels apart.
    constexpr int kGap = 2;
    // Doubles the width until a square page would hold twice the glyph area, gaps included, which
    // leaves room for the space lost on shelves. An area of 40000 needs 80000: 256 x 256 is 65536,
    // so the width becomes 512.
    int pageWidth = 256;
    long area = 0;
    for (const auto& g : glyphs)
        area += static_cast<long>(g.image.width + kGap) * (g.image.height + kGap);
    while (static_cast<long>(pageWidth) * pageWidth < area * 2) pageWidth *= 2;
    int x = kGap, y = kGap, shelf = 0;
    for (auto& g : glyphs) {
        // Starts a new shelf below the tallest glyph of the current one. At x = 240 a glyph 15
        // wide needs 257 columns with its gap, too many for 256.
        if (x + g.image.width + kGap > pageWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.image.width + kGap;
        shelf = std::max(shelf, g.image.height);
    }
    // The last shelf has not been added to y yet. The height is whatever the shelves need and is
    // not rounded to a power of two.
    const int pageHeight = y + shelf + kGap;
    imagekit::Image page(pageWidth, pageHeight);
    for (const auto& g : glyphs) imagekit::blit(g.image, page, g.x, g.y);

    // fonts/title.fnt gives the base fonts/title; a name without the ending is used as it is. The
    // page line carries only the file name, without folders; with no slash, npos + 1 wraps to 0
    // and keeps the whole name.
    const std::string base = out.substr(
        0, out.size() - (out.size() > 4 && out.compare(out.size() - 4, 4, ".fnt") == 0 ? 4 : 0));
    const std::string pageFile = base.substr(base.find_last_of('/') + 1) + ".png";
    std::string error;
    // Saved before the .fnt, so when this fails the description is not replaced.
    if (!imagekit::savePng(page, base + ".png", error)) {
        std::fprintf(stderr, "font-bake: %s\n", error.c_str());
        return 1;
    }
    std::ostringstream fnt;
    const std::string faceName = face->family_name ? face->family_name : "font";
    fnt << "info face=\"" << faceName << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << pad
        << "," << pad << "," << pad << "," << pad << " spacing=" << kGap << "," << kGap
        << " outline=" << outline << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << ascender + pad
        << " scaleW=" << pageWidth << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageFile << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const auto& g : glyphs) {
        // Subtracting pad undoes what the baking loop added: the file gets boxLeft and ascender -
        // boxTop. Change both places together.
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.image.width
            << " height=" << g.image.height << " xoffset=" << g.xoffset - pad
            << " yoffset=" << g.yoffset - pad << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    // Collected first because the count line has to precede the kerning lines. Every ordered pair
    // is tried, a letter with itself included, so 95 glyphs mean 9025 lookups; pairs that come to
    // 0 whole pixels are left out.
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        for (const auto& a : glyphs) {
            for (const auto& b : glyphs) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.id),
                                   FT_Get_Char_Index(face, b.id), FT_KERNING_DEFAULT, &k) == 0 &&
                    (k.x >> 6) != 0) {
                    kernings.push_back("kerning first=" + std::to_string(a.id) +
                                       " second=" + std::to_string(b.id) +
                                       " amount=" + std::to_string(k.x >> 6));
                }
            }
        }
    }
    fnt << "kernings count=" << kernings.size() << "\n";
    for (const auto& k : kernings) fnt << k << "\n";
    if (!stage::replaceFile(base + ".fnt", fnt.str(), error)) {
        std::fprintf(stderr, "font-bake: %s.fnt %s\n", base.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
