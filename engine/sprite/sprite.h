// Sprite: a node that shows one sprite frame.
//
// The content size is the frame's original (untrimmed) size, the anchor (0.5, 0.5), so the
// position is the picture's centre. The trimmed picture is drawn where it sat before trimming.
// The node's colour tints the picture and its opacity fades it. Changing the frame (timelines
// animate frames) takes the new frame's size.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"
#include "engine/resources/sprite_frame.h"

namespace stage {

class Sprite : public Node {
  public:
    // A sprite with no frame (draws nothing until setFrame). Autoreleased.
    static Sprite* create();
    // The frame called `frameName` in the sprite-frame cache; null (one log line) when missing.
    static Sprite* fromFrameName(const std::string& frameName);
    // The whole image file `imageName`, through the texture cache; null (one log line) when it
    // does not load.
    static Sprite* fromImage(const std::string& imageName);
    // `frame` itself; null for a null frame.
    static Sprite* fromFrame(SpriteFrame* frame);

    bool init() override;
    void draw(Renderer& renderer, const Affine& toCanvas, float opacity) override;

    // Shows `frame` (null shows nothing) and takes its original size as the content size.
    void setFrame(SpriteFrame* frame);
    // The frame from the sprite-frame cache; false (frame unchanged, one log line) when missing.
    bool setFrame(const std::string& frameName);
    SpriteFrame* frame() const { return m_frame.get(); }

    // Mirrors the picture left–right / top–bottom within the content rectangle.
    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool flipX() const { return m_flipX; }
    bool flipY() const { return m_flipY; }

    // Public for createNode<Sprite>(); prefer the factories.
    Sprite() = default;
    explicit Sprite(SpriteFrame* frame) : m_frame(frame) {}

  private:
    RefPtr<SpriteFrame> m_frame;
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace stage
