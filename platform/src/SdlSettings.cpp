#include "SdlSettings.h"

#include <SDL.h>

#include <cstdlib>

namespace Win32 {

void SdlSettings::Hold()
{
    static const bool s_held = [] {
        // GLEW here is built for GLX and the layer talks to X11 itself, so
        // windows come from the X11 driver (Xwayland on a Wayland desktop)
        // with GLX contexts made by SDL; no other driver can work.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "0", SDL_HINT_OVERRIDE);
        // The visual follows from the pixel format asked for, not from an
        // id picked for some other program.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, "", SDL_HINT_OVERRIDE);
        unsetenv("SDL_VIDEO_X11_VISUALID");
        // SIGTERM and SIGINT reach the message loop as SDL's quit event, so
        // full screen is left and the leak report written.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
        return true;
    }();
    (void)s_held;
}

bool SdlSettings::LoadGLLibrary()
{
    static const bool s_loaded = SDL_GL_LoadLibrary("libGL.so.1") == 0;
    return s_loaded;
}

} // namespace Win32
