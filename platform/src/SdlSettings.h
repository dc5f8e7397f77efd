#ifndef VORM_PLATFORM_SDLSETTINGS_H
#define VORM_PLATFORM_SDLSETTINGS_H

namespace Win32 {

// The SDL settings the platform layer is built on, held against the
// environment: variables a user sets for other SDL programs
// (SDL_VIDEODRIVER=wayland, SDL_VIDEO_X11_FORCE_EGL=1,
// SDL_NO_SIGNAL_HANDLERS=1) must not take them away.
class SdlSettings
{
public:
    // Before any SDL subsystem starts; once per process.
    static void Hold();
    // The GL library SDL's windows use: the one GLEW is linked against,
    // whatever SDL_OPENGL_LIBRARY names. Once video is up.
    static bool LoadGLLibrary();
};

} // namespace Win32

#endif
