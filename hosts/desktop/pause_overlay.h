// PauseOverlay: what the window shows over the game while it is paused. The game's picture
// stays behind a veil, under the pause view that the content pipeline builds ("Pause.ccbi": a
// panel titled "Paused" with its sign and how to go on). It is the host's own little node tree,
// drawn over the game's frame; the game knows nothing of it.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"

namespace stage {
class Node;
class Renderer;
}  // namespace stage

namespace wingbeat {

class PauseOverlay {
  public:
    // The content's pause view, for a canvas of `canvas` design points, read once the game has
    // set its resource paths and loaded its interface sheets. Content without one (the demo)
    // gets the veil alone; the file's read is the host's, so no trace records it.
    explicit PauseOverlay(stage::Size canvas);
    ~PauseOverlay();

    // Draws the overlay over whatever the frame holds, in the renderer's canvas space.
    void draw(stage::Renderer& renderer) const;
    // The overlay's tree: the view, or the veil alone.
    const stage::Node* root() const { return m_root.get(); }

  private:
    stage::RefPtr<stage::Node> m_root;
};

}  // namespace wingbeat
