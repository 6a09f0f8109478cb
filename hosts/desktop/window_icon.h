// The window's icon: the same picture as the launcher's, found beside the executable (an
// installation's hicolor icons, or the build tree's rendered ones).
#pragma once

struct SDL_Window;

namespace wingbeat {

// Gives `window` the game's icon; without one (a copied executable) it keeps SDL's own, and
// says so in a debug line.
void setWindowIcon(SDL_Window* window);

}  // namespace wingbeat
