// Label: a node that shows a line or a paragraph of text in a bitmap font.
//
// The text is UTF-8; "\n" starts a new line. With a line width above 0 words wrap at spaces so
// that each line fits (a word longer than the width gets a line of its own). Lines are aligned
// left, centred or right within the label. The content size is the widest line (or the line
// width when set) by the number of lines times the font's line height; the anchor is
// (0.5, 0.5). A character the font has no glyph for is skipped; a font that cannot be read makes
// an empty label and one log line. The node's colour tints the glyphs.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/text/bitmap_font.h"

namespace stage {

enum class TextAlignment { Left, Center, Right };

// The characters a label reads from UTF-8 `text`, in order ("\n" included); malformed or
// overlong sequences and surrogates are dropped, so they show nothing rather than a wrong glyph.
std::u32string decodeUtf8(const std::string& text);

class Label : public Node {
  public:
    // A label of `text` in font file `fntName` (a resource name). Never null once init runs:
    // a missing font gives an empty label. Autoreleased.
    static Label* create(const std::string& fntName, const std::string& text,
                         TextAlignment alignment = TextAlignment::Left, float lineWidthPt = 0);

    bool init() override;
    void draw(Renderer& renderer, const Affine& toCanvas, float opacity) override;

    void setText(std::string text);
    const std::string& text() const { return m_text; }
    void setAlignment(TextAlignment alignment);
    TextAlignment alignment() const { return m_alignment; }
    // 0: no wrapping.
    void setLineWidth(float lineWidthPt);
    float lineWidth() const { return m_lineWidthPt; }
    // Null when the font could not be read.
    BitmapFont* font() const { return m_font.get(); }
    // Number of glyphs laid out (drawn characters).
    int glyphCount() const { return static_cast<int>(m_quads.size()); }
    // The laid-out glyph quads, node space.
    const std::vector<TexturedQuad>& glyphQuads() const { return m_quads; }

    // Public for createNode<Label>(); prefer create().
    Label(std::string fntName, std::string text, TextAlignment alignment, float lineWidthPt);

  private:
    void layOut();

    std::string m_fntName;
    std::string m_text;
    TextAlignment m_alignment;
    float m_lineWidthPt;
    RefPtr<BitmapFont> m_font;
    std::vector<TexturedQuad> m_quads;  // texture pointers borrowed from m_font's pages
};

}  // namespace stage
