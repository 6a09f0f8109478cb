// hasWindowManager (full_screen.h) on a web page, which has no X11 to ask: the browser keeps
// the page's full screen itself.
#include "hosts/desktop/full_screen.h"

namespace wingbeat {

bool hasWindowManager(SDL_Window*) {
    return true;
}

}  // namespace wingbeat
