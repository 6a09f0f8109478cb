// ProgressBar: a node that shows part of a sprite, by a percentage (the bar type).
//
// The bar has its sprite's content size and anchor (0.5, 0.5). What shows of the picture is a
// rectangle that grows with the percentage from the midpoint, along the axes the change rate
// names: the shown share of each axis is (1 - rate) + rate × percent / 100, placed so that the
// midpoint keeps its relative place. Midpoint (0, 0) with rate (1, 0) fills from the left,
// midpoint (1, 0) from the right, midpoint (0.5, 0.5) with rate (1, 1) grows from the centre.
// Implements PercentDriven, so act::progressTo animates it. The sprite's colour, opacity and
// flips are used; the bar's own colour and opacity multiply in as for any node.
//
// Main thread only.
#pragma once

#include "engine/base/ref_ptr.h"
#include "engine/core/actions.h"
#include "engine/core/node.h"
#include "engine/sprite/sprite.h"

namespace stage {

class ProgressBar : public Node, public PercentDriven {
  public:
    // A bar over `sprite` (kept by the bar, not added as a child), at 0 %, midpoint (0, 0),
    // rate (1, 0). Null for a null sprite. Autoreleased.
    static ProgressBar* create(Sprite* sprite);

    bool init() override;
    void draw(Renderer& renderer, const Affine& toCanvas, float opacity) override;

    // 0..100; values outside are clamped.
    void setPercent(float percent) override;
    float percent() const override { return m_percent; }
    // Normalised point of the sprite from which the bar grows.
    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return m_midpoint; }
    // Per axis, 0 (always fully shown) .. 1 (follows the percentage).
    void setBarChangeRate(Vec2 rate);
    Vec2 barChangeRate() const { return m_rate; }
    Sprite* sprite() const { return m_sprite.get(); }
    // Replaces the sprite and takes its size.
    void setSprite(Sprite* sprite);

    // The part of the content rectangle shown now (node space, points).
    Rect shownRect() const;

    // Public for createNode<ProgressBar>(); prefer create().
    explicit ProgressBar(Sprite* sprite) : m_sprite(sprite) {}

  private:
    RefPtr<Sprite> m_sprite;
    float m_percent = 0;
    Vec2 m_midpoint{0, 0};
    Vec2 m_rate{1, 0};
};

}  // namespace stage
