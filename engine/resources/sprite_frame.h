// SpriteFrame: one picture of a texture, as a sprite shows it.
//
// Sheet packers trim transparent borders and may store a picture turned a quarter turn
// clockwise. A frame remembers where the trimmed picture lies in the texture (`rectPx`, with the
// upright picture's width and height), whether it is turned (`rotated`), the picture's size
// before trimming (`originalSizePx`) and where the trimmed part sits in it (`offsetPx`: from the
// centre of the original to the centre of the trimmed part, y up). A sprite of the frame has
// the original size and draws the trimmed part at its place.
//
// Reference-counted; main thread only. One pixel is one design point.
#pragma once

#include <string>
#include <utility>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/renderer.h"
#include "engine/render/texture.h"

namespace stage {

struct SpriteFrameLayout {
    Rect rectPx;           // origin top-left in the texture, y down; upright width × height
    bool rotated = false;  // stored turned a quarter turn clockwise
    Vec2 offsetPx;         // centre of the trimmed part from the centre of the original, y up
    Size originalSizePx;   // before trimming
};

class SpriteFrame : public Object {
  public:
    // A frame of `texture` (may be null: the frame keeps its sizes and draws nothing), known
    // as `name` (the sheet's frame name, for scene dumps and logs). Autoreleased.
    static SpriteFrame* create(Texture* texture, const SpriteFrameLayout& layout,
                               std::string name = {});
    // The whole texture, untrimmed (`name`: usually the image file); null for a null texture.
    static SpriteFrame* createWhole(Texture* texture, std::string name = {});

    const std::string& name() const { return m_name; }
    Texture* texture() const { return m_texture.get(); }
    const SpriteFrameLayout& layout() const { return m_layout; }
    Size originalSizePx() const { return m_layout.originalSizePx; }

    // Where the trimmed picture lies in a node of the original size: (0, 0) bottom-left, points.
    Rect trimmedRectInNode() const;
    // The quad that draws the part of the picture inside `clipInNode` (node space, points), as
    // the renderer wants it; mirroring flips the picture within the node. An empty clip gives a
    // quad with no area.
    TexturedQuad quadFor(const Rect& clipInNode, bool mirrorX, bool mirrorY) const;

  private:
    SpriteFrame(Texture* texture, const SpriteFrameLayout& layout, std::string name)
        : m_texture(texture), m_layout(layout), m_name(std::move(name)) {}

    RefPtr<Texture> m_texture;
    SpriteFrameLayout m_layout;
    std::string m_name;
};

}  // namespace stage
