// hasWindowManager (full_screen.h) where SDL's windows may be X11's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "hosts/desktop/full_screen.h"

namespace wingbeat {

// A window that is not X11's, or that SDL cannot describe, counts as managed; on X11 the root
// window's property decides.
bool hasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills info; unset, the call fails.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // True here means only-if-exists: the lookup does not create the atom, so None already answers
    // no.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    const bool named = status == Success && type == XA_WINDOW && count == 1;
    // Xlib allocates a buffer even for an empty value, so the release does not depend on named.
    if (data)
        XFree(data);
    return named;
}

}  // namespace wingbeat
