/*
 * Turns UTF-8 text into positioned glyph quads and draws them. layOut() decodes the text, splits
 * it with breakLines, measures each line with runWidth, then walks a pen along it to fill m_quads.
 * init() and the setters run it again, so the quads follow the current text, alignment and width.
 * runWidth and the pen loop must apply the same advance and kerning rules, or centred and
 * right-aligned lines would be misplaced.
 */
#include "engine/text/label.h"

#include <algorithm>

namespace stage {

// The lead byte fixes how many continuation bytes follow, and each of those appends six bits. E2
// 82 AC gives 0x2, then 0x82, then 0x20AC, the euro sign.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, smallest = 0x10000;
        } else {
            // A stray continuation byte, or a lead from F8 up, is skipped alone.
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++next) {
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        // `smallest` is the least value that needs this many bytes, so it catches overlong forms
        // such as C0 80, which decodes to 0.
        if (valid && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            out.push_back(code);
        i = next;  // a broken sequence is dropped up to the byte that broke it
    }
    return out;
}

namespace {

// Pen movement of a run of characters, with kerning; characters without a glyph add nothing.
float runWidth(const BitmapFont& font, std::u32string_view run) {
    float width = 0;
    char32_t previous = 0;
    for (char32_t c : run) {
        const Glyph* glyph = font.glyph(c);
        if (!glyph)
            continue;
        // 0 means no glyph yet, so the first one gets no kerning. A skipped character does not
        // become `previous`, so the glyphs around it are kerned as neighbours.
        if (previous)
            width += static_cast<float>(font.kerningPx(previous, c));
        width += static_cast<float>(glyph->xAdvancePx);
        previous = c;
    }
    return width;
}

// Splits the text into lines: at each "\n", and at spaces where a line would grow past
// `lineWidthPt` (when above 0).
std::vector<std::u32string> breakLines(const BitmapFont& font, const std::u32string& text,
                                       float lineWidthPt) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (;;) {
        // Each piece between newlines gives at least one line, so empty text makes one empty line
        // and a trailing newline adds another.
        const std::size_t newline = text.find(U'\n', start);
        const std::u32string paragraph = text.substr(
            start, newline == std::u32string::npos ? std::u32string::npos : newline - start);
        if (lineWidthPt <= 0) {
            lines.push_back(paragraph);
        } else {
            std::u32string line;
            std::size_t wordStart = 0;
            while (wordStart <= paragraph.size()) {
                std::size_t wordEnd = paragraph.find(U' ', wordStart);
                if (wordEnd == std::u32string::npos)
                    wordEnd = paragraph.size();
                const std::u32string word = paragraph.substr(wordStart, wordEnd - wordStart);
                // The joined line is measured whole, so the space and the kerning around it count.
                // With a limit of 100, a 60-wide line that the next word would bring to 110 is
                // pushed as it is; the word starts the next line and the space between them is
                // dropped.
                const std::u32string candidate = line.empty() ? word : line + U' ' + word;
                if (!line.empty() && runWidth(font, candidate) > lineWidthPt) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                wordStart = wordEnd + 1;
            }
            lines.push_back(line);
        }
        if (newline == std::u32string::npos)
            break;
        start = newline + 1;
    }
    return lines;
}

}  // namespace

Label* Label::create(const std::string& fntName, const std::string& text, TextAlignment alignment,
                     float lineWidthPt) {
    return createNode<Label>(fntName, text, alignment, lineWidthPt);
}

Label::Label(std::string fntName, std::string text, TextAlignment alignment, float lineWidthPt)
    : m_fntName(std::move(fntName)),
      m_text(std::move(text)),
      m_alignment(alignment),
      m_lineWidthPt(lineWidthPt) {}

bool Label::init() {
    if (!Node::init())
        return false;
    setAnchor({0.5f, 0.5f});
    m_font = loadBitmapFont(m_fntName);
    layOut();
    return true;
}

void Label::setText(std::string text) {
    // Setting the same text again costs no layout.
    if (text == m_text)
        return;
    m_text = std::move(text);
    layOut();
}

void Label::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    layOut();
}

void Label::setLineWidth(float lineWidthPt) {
    m_lineWidthPt = lineWidthPt;
    layOut();
}

void Label::layOut() {
    m_quads.clear();
    if (!m_font) {
        setSize(Size());
        return;
    }
    const BitmapFont& font = *m_font;
    const std::vector<std::u32string> lines = breakLines(font, decodeUtf8(m_text), m_lineWidthPt);
    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines) {
        widths.push_back(runWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = static_cast<float>(font.lineHeightPx());
    // A set width is the box to align in, even when the lines are shorter. A 120-wide line centred
    // in 100 starts at -10.
    const float width = m_lineWidthPt > 0 ? m_lineWidthPt : widest;
    const float height = lineHeight * static_cast<float>(lines.size());
    setSize(Size(width, height));

    for (std::size_t i = 0; i < lines.size(); ++i) {
        float pen = 0;
        if (m_alignment == TextAlignment::Center)
            pen = (width - widths[i]) / 2;
        if (m_alignment == TextAlignment::Right)
            pen = width - widths[i];
        const float lineTop = height - lineHeight * static_cast<float>(i);
        char32_t previous = 0;
        for (char32_t c : lines[i]) {
            const Glyph* glyph = font.glyph(c);
            if (!glyph)
                continue;
            if (previous)
                pen += static_cast<float>(font.kerningPx(previous, c));
            previous = c;
            Texture* page = font.page(glyph->page);
            // A glyph without pixels or without a loaded page gives no quad, but the advance below
            // still moves the pen.
            if (page && glyph->widthPx > 0 && glyph->heightPx > 0) {
                TexturedQuad quad;
                quad.texture = page;
                quad.sourcePx =
                    Rect(static_cast<float>(glyph->xPx), static_cast<float>(glyph->yPx),
                         static_cast<float>(glyph->widthPx), static_cast<float>(glyph->heightPx));
                // The rectangle starts at its lower edge, so the height is subtracted too: line
                // top 60, offset 4 and height 12 give 44.
                quad.quad =
                    Rect(pen + static_cast<float>(glyph->xOffsetPx),
                         lineTop - static_cast<float>(glyph->yOffsetPx) -
                             static_cast<float>(glyph->heightPx),
                         static_cast<float>(glyph->widthPx), static_cast<float>(glyph->heightPx));
                m_quads.push_back(quad);
            }
            pen += static_cast<float>(glyph->xAdvancePx);
        }
    }
}

void Label::draw(Renderer& renderer, const Affine& toCanvas, float opacity) {
    const Color3 tint = color();
    // The tint goes on a copy at draw time, so a colour change needs no new layout.
    for (TexturedQuad quad : m_quads) {
        quad.tint = tint;
        renderer.drawTexturedQuad(toCanvas, quad, opacity);
    }
}

}  // namespace stage
