// PauseOverlay: what the window shows over the game while it is paused. The game's picture
// stays, dimmed, with a pause sign and a line that says how to go on. It is the host's own
// little node tree, drawn over the game's frame; the game knows nothing of it.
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
    // For a canvas of `canvas` design points. The line of text is in the game's own white
    // font when the content has it; without it (the demo) the sign shows alone.
    explicit PauseOverlay(stage::Size canvas);
    ~PauseOverlay();

    // Draws the overlay over whatever the frame holds, in the renderer's canvas space.
    void draw(stage::Renderer& renderer) const;

  private:
    stage::RefPtr<stage::Node> m_root;
};

}  // namespace wingbeat
