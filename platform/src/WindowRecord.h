#ifndef VORM_PLATFORM_WINDOWRECORD_H
#define VORM_PLATFORM_WINDOWRECORD_H

#include "Platform/Win32Window.h"

#include <SDL.h>

#include <vector>

// What a window handle points at, shared by the window, message and GL
// sources, and what they ask of each other.
namespace Win32 {

struct WindowRecord
{
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    DWORD style = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool alive = true;          // false once destroyed; kept while contexts use its surface
    bool fullscreen = false;
    int surfaceDepthBits = 0;   // depth buffer of the window's visual
    // Pixel format set on the surface.
    bool formatSet = false;
    bool doubleBuffer = true;
    int depthBits = 0;
    int stencilBits = 0;
    int contexts = 0;           // live GL contexts made on this surface
};

// Frees a destroyed window's surface once no context uses it any more.
void ReleaseSurfaceIfUnused(WindowRecord* record);

// Calls the window's procedure with the message.
LRESULT Send(WindowRecord* record, UINT msg, WPARAM wParam, LPARAM lParam);
// Two 16-bit values as a message parameter: low word, high word.
LPARAM MakeLParam(int low, int high);
// Windows not destroyed yet.
std::vector<WindowRecord*> LiveWindows();
// The window an SDL event belongs to, or null.
WindowRecord* EventWindow(Uint32 windowId);

// Forgets the messages still queued for a window being destroyed
// (Win32Messages.cpp).
void DropMessages(WindowRecord* record);

// Live (not destroyed) window, or null.
WindowRecord* FindLiveWindow(HWND hwnd);
// Any window whose surface still exists, destroyed or not; or null.
WindowRecord* FindSurface(HDC hdc);

} // namespace Win32

#endif
