// Windows: the window class, creation, placement and full screen, mouse
// capture, display modes and the error box.
#include "Platform/Win32Window.h"

#include "Platform/GLWindowContext.h"
#include "QuitSignals.h"
#include "SurfaceAttributes.h"
#include "WindowRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Win32 {
namespace {

// Registered classes by name, each entry a copy of the caller's WNDCLASSEXW; registering a name
// again replaces its entry.
std::map<std::wstring, WNDCLASSEXW> g_classes;
// Records leave this list only in ReleaseSurfaceIfUnused, which also deletes them.
std::vector<WindowRecord*> g_windows;   // live windows and surfaces kept for contexts
// The window holding mouse capture, or null; only SetCapture and ReleaseCapture change it.
HWND g_capture = nullptr;

// Set by ChangeDisplaySettingsW; SetWindowPos takes a window full screen only while this is true,
// using g_displayMode.
bool g_displayModeSet = false;
SDL_DisplayMode g_displayMode;

// Encodes each wchar_t as one code point in one to four bytes, chosen by its range, and a null
// pointer gives an empty string; U+00E9 is under 0x800 and becomes 0xC3 0xA9.
std::string ToUtf8(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text) {
        const std::uint32_t c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Tells the window procedure its client size, with the width as the low word, the height as the
// high word and wParam 0.
void SendSize(WindowRecord* w)
{
    Send(w, WM_SIZE, 0, MakeLParam(w->clientWidth, w->clientHeight));
}

// Frame thickness on each side of the client area. It is all zero for a full-screen window or one
// without a caption, since their client area is the whole window.
void GetFrame(WindowRecord* w, int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    if (w->fullscreen || !(w->style & WS_CAPTION))
        return;
    // Without a window manager there is no frame to ask about.
    if (SDL_GetWindowBordersSize(w->window, &top, &left, &bottom, &right) != 0)
        left = top = right = bottom = 0;
}

} // namespace

// Each value is cut to its low 16 bits, so negatives wrap: low 800 and high 600 give 0x02580320,
// and -1 fills its word with 0xFFFF.
LPARAM MakeLParam(int low, int high)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}

// A record without a procedure answers 0 to every message.
LRESULT Send(WindowRecord* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return w->proc ? w->proc(w, msg, wParam, lParam) : 0;
}

// A copy, so a caller may destroy windows while looping over it without disturbing the loop.
std::vector<WindowRecord*> LiveWindows()
{
    std::vector<WindowRecord*> live;
    for (WindowRecord* w : g_windows)
        if (w->alive)
            live.push_back(w);
    return live;
}

// The window an event belongs to; events without one (keys before the
// window manager named a focus) go to the only window there is.
WindowRecord* EventWindow(Uint32 windowId)
{
    // Runs for every event: no list is built.
    WindowRecord* only = nullptr;
    int liveCount = 0;
    for (WindowRecord* w : g_windows) {
        if (!w->alive)
            continue;
        if (w->id == windowId)
            return w;
        only = w;
        ++liveCount;
    }
    // A matching id wins at once; otherwise the event goes to a live window only when it is the
    // only one, so with two live windows and an unknown id the result is null.
    return liveCount == 1 ? only : nullptr;
}

// Destroyed records stay in the list while contexts use them; the alive check keeps their handles
// from being found.
WindowRecord* FindLiveWindow(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    for (WindowRecord* w : g_windows)
        if (w == hwnd && w->alive)
            return w;
    return nullptr;
}

// Unlike FindLiveWindow this ignores alive, so GL code can still reach the surface of a destroyed
// window that a context holds.
WindowRecord* FindSurface(HDC hdc)
{
    if (!hdc)
        return nullptr;
    for (WindowRecord* w : g_windows)
        if (w == hdc)
            return w;
    return nullptr;
}

// Both conditions must hold, so whichever comes last frees the SDL window and the record:
// DestroyWindow clearing alive, or the last context going. The pointer must not be used after this
// returns.
void ReleaseSurfaceIfUnused(WindowRecord* w)
{
    if (w->alive || w->contexts > 0)
        return;
    SDL_DestroyWindow(w->window);
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), w), g_windows.end());
    delete w;
}

int CountLiveWindows()
{
    return static_cast<int>(g_windows.size());
}

// Needs a class name, a procedure and a started video subsystem. The atom returned is the count of
// distinct names, so registering a known name again returns the same number.
ATOM RegisterClassExW(const WNDCLASSEXW* pClass)
{
    if (!pClass || !pClass->lpszClassName || !pClass->lpfnWndProc)
        return 0;
    if (!StartVideo(nullptr))
        return 0;
    QuitSignals::Catch();
    g_classes[pClass->lpszClassName] = *pClass;
    return static_cast<ATOM>(g_classes.size());
}

HWND CreateWindowExW(DWORD, const wchar_t* className, const wchar_t* title, DWORD style,
                     int x, int y, int width, int height, HWND, void*, HINSTANCE instance, void* param)
{
    if (!className)
        return nullptr;
    const auto cls = g_classes.find(className);
    if (cls == g_classes.end() || !StartVideo(nullptr))
        return nullptr;

    // Every window starts hidden with OpenGL and appears only through ShowWindow or
    // SWP_SHOWWINDOW. A thick frame makes it resizable, and no caption makes it borderless.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (!(style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;

    // The visual is fixed when the window is made: take the deepest depth
    // buffer the display offers, so a later pixel format can ask for it.
    WindowRecord* w = new WindowRecord;
    const std::string utf8Title = ToUtf8(title);
    // The first depth at which SDL_CreateWindow succeeds is recorded; if 32, 24 and 16 all fail,
    // the record is deleted and null returned.
    for (int depth : {32, 24, 16}) {
        RequestSurface(true, depth, 0, 0);
        w->window = SDL_CreateWindow(utf8Title.c_str(), x, y, width, height, flags);
        if (w->window) {
            w->surfaceDepthBits = depth;
            break;
        }
    }
    if (!w->window) {
        delete w;
        return nullptr;
    }
    w->id = SDL_GetWindowID(w->window);
    w->proc = cls->second.lpfnWndProc;
    w->style = style;
    // The given width and height become the client size as they are, with no frame taken off as
    // SetWindowPos does.
    w->clientWidth = width;
    w->clientHeight = height;
    // Listed before the creation messages, so the procedure can already find the handle through
    // FindLiveWindow.
    g_windows.push_back(w);
    SDL_StartTextInput();

    // create lives in this stack frame, so createParam points to valid data only during the two
    // sends below.
    CREATESTRUCTW create = {param, instance, height, width, y, x, static_cast<LONG>(style), title, className};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // A procedure answering 0 to WM_NCCREATE or -1 to WM_CREATE cancels creation; DestroyWindow
    // then sends WM_DESTROY and releases the surface.
    if (!Send(w, WM_NCCREATE, 0, createParam) || Send(w, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    SendSize(w);
    return w;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w)
        return 0;
    // Sent while the record is still alive, so the procedure can still look the handle up.
    Send(w, WM_DESTROY, 0, 0);
    // Cleared before capture is released, so ReleaseCapture finds no live window to tell, and the
    // dying window gets no WM_CAPTURECHANGED.
    w->alive = false;
    if (g_capture == w)
        ReleaseCapture();
    // Messages still queued for it die with it.
    DropMessages(w);
    // The SDL window may outlive the handle while contexts hold its surface, so it is taken out of
    // full screen and hidden rather than destroyed here.
    if (w->fullscreen) {
        SDL_SetWindowFullscreen(w->window, 0);
        w->fullscreen = false;
    }
    SDL_HideWindow(w->window);
    ReleaseSurfaceIfUnused(w);
    return 1;
}

BOOL IsWindow(HWND hwnd)
{
    return FindLiveWindow(hwnd) != nullptr;
}

// Creation goes on only because WM_NCCREATE answers 1 here; WM_CLOSE destroys the window, and
// every other message answers 0.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_NCCREATE:
        return 1;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    // Only the user data and style slots exist; any other index changes nothing and returns 0. A
    // new style reaches the SDL window only when SetWindowPos runs with SWP_FRAMECHANGED.
    if (index == GWL_USERDATA) {
        old = w->userData;
        w->userData = value;
    } else if (index == GWL_STYLE) {
        old = static_cast<LONG_PTR>(w->style);
        w->style = static_cast<DWORD>(value);
    }
    return old;
}

LONG_PTR GetWindowLongW(HWND hwnd, int index)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w)
        return 0;
    if (index == GWL_USERDATA)
        return w->userData;
    if (index == GWL_STYLE)
        return static_cast<LONG_PTR>(w->style);
    return 0;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w)
        return 0;
    // Returns whether the window was shown before the call; every command but SW_HIDE shows it.
    const BOOL wasVisible = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE)
        SDL_HideWindow(w->window);
    else
        SDL_ShowWindow(w->window);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    // Both flags are read, so only SHOWN without HIDDEN counts as visible.
    return w && (SDL_GetWindowFlags(w->window) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN)) == SDL_WINDOW_SHOWN;
}

BOOL IsIconic(HWND hwnd)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    return w && (SDL_GetWindowFlags(w->window) & SDL_WINDOW_MINIMIZED) != 0;
}

BOOL UpdateWindow(HWND hwnd)
{
    // Nothing to paint here: GL draws the client area itself.
    return FindLiveWindow(hwnd) != nullptr;
}

BOOL GetClientRect(HWND hwnd, RECT* pRect)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w || !pRect)
        return 0;
    *pRect = RECT{0, 0, w->clientWidth, w->clientHeight};
    return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* pRect)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w || !pRect)
        return 0;
    // SDL's position is taken as that of the client area, and the frame is added around it: at
    // (100, 50) with borders 4, 30, 4, 4 and an 800 by 600 client, the rect is (96, 20) to (904,
    // 654).
    int x = 0, y = 0, left, top, right, bottom;
    SDL_GetWindowPosition(w->window, &x, &y);
    GetFrame(w, left, top, right, bottom);
    pRect->left = x - left;
    pRect->top = y - top;
    pRect->right = x + w->clientWidth + right;
    pRect->bottom = y + w->clientHeight + bottom;
    return 1;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    // The repaint flag is not used; this is SetWindowPos with no flags.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, 0);
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* w = FindLiveWindow(hwnd);
    if (!w)
        return 0;
    // A popup laid over the whole display while a full-screen mode is set
    // is what full screen means here: SDL's full-screen window in that mode.
    const bool coversDisplay = g_displayModeSet && (w->style & WS_POPUP) && !(w->style & WS_CAPTION) &&
                               x == 0 && y == 0 && width == g_displayMode.w && height == g_displayMode.h;
    if (coversDisplay) {
        // Placed over the display first: without a window manager nothing
        // else moves a shown window there.
        SDL_SetWindowBordered(w->window, SDL_FALSE);
        SDL_SetWindowPosition(w->window, 0, 0);
        SDL_SetWindowSize(w->window, width, height);
        // Set on the window before it goes full screen, because SDL uses a window's own display
        // mode for SDL_WINDOW_FULLSCREEN.
        SDL_SetWindowDisplayMode(w->window, &g_displayMode);
        // On failure 0 is returned, and fullscreen and the stored client size keep their old
        // values.
        if (SDL_SetWindowFullscreen(w->window, SDL_WINDOW_FULLSCREEN) != 0)
            return 0;
        w->fullscreen = true;
        w->clientWidth = width;
        w->clientHeight = height;
    } else {
        // Any other placement first leaves full screen, so GetFrame below measures the real frame
        // instead of returning zeros.
        if (w->fullscreen) {
            SDL_SetWindowFullscreen(w->window, 0);
            w->fullscreen = false;
        }
        // Brings border and resizing in line with a style changed through SetWindowLongW, before
        // the frame is measured.
        if (flags & SWP_FRAMECHANGED) {
            SDL_SetWindowBordered(w->window, (w->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowResizable(w->window, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        }
        int left, top, right, bottom;
        GetFrame(w, left, top, right, bottom);
        // width and height are outer sizes: with borders 4, 30, 4, 4, a call for 808 by 634 at
        // (96, 20) gives an 800 by 600 client at (100, 50). A frame larger than the size still
        // leaves 1 by 1.
        w->clientWidth = std::max(1, width - left - right);
        w->clientHeight = std::max(1, height - top - bottom);
        SDL_SetWindowPosition(w->window, x + left, y + top);
        SDL_SetWindowSize(w->window, w->clientWidth, w->clientHeight);
    }
    if (flags & SWP_SHOWWINDOW)
        SDL_ShowWindow(w->window);
    // Every successful placement, full screen or not, ends with WM_SIZE carrying the new client
    // size.
    SendSize(w);
    return 1;
}

HWND SetCapture(HWND hwnd)
{
    HWND previous = g_capture;
    // A handle that is not live changes nothing, but the previous holder is still returned.
    if (WindowRecord* w = FindLiveWindow(hwnd)) {
        SDL_CaptureMouse(SDL_TRUE);
        g_capture = w;
        // The previous holder learns it lost capture, with the new holder as lParam, unless it is
        // the same window or already destroyed.
        if (WindowRecord* loser = FindLiveWindow(previous))
            if (loser != w)
                Send(loser, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
    }
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = g_capture;
    // Always returns 1; the loser, if still live, gets WM_CAPTURECHANGED with lParam 0.
    if (g_capture)
        SDL_CaptureMouse(SDL_FALSE);
    g_capture = nullptr;
    if (WindowRecord* loser = FindLiveWindow(previous))
        Send(loser, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

BOOL EnumDisplaySettingsW(const wchar_t*, DWORD modeIndex, DEVMODEW* pMode)
{
    if (!pMode || !StartVideo(nullptr))
        return 0;
    // Only display 0 is listed, whatever device name is given; bits per pixel, width and height
    // are the only fields filled.
    SDL_DisplayMode mode;
    if (static_cast<int>(modeIndex) >= SDL_GetNumDisplayModes(0) ||
        SDL_GetDisplayMode(0, static_cast<int>(modeIndex), &mode) != 0)
        return 0;
    pMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // Bits a pixel takes in memory: the usual 24-bit colour counts as 32.
    pMode->dmBitsPerPel = 8u * SDL_BYTESPERPIXEL(mode.format);
    pMode->dmPelsWidth = static_cast<DWORD>(mode.w);
    pMode->dmPelsHeight = static_cast<DWORD>(mode.h);
    return 1;
}

LONG ChangeDisplaySettingsW(DEVMODEW* pMode, DWORD)
{
    // A null mode goes back to the desktop: the stored mode is forgotten and every live
    // full-screen window is made windowed.
    if (!pMode) {
        g_displayModeSet = false;
        for (WindowRecord* w : LiveWindows())
            if (w->fullscreen) {
                SDL_SetWindowFullscreen(w->window, 0);
                w->fullscreen = false;
            }
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Only the fields flagged in dmFields are compared, and the first match in SDL's order is
    // kept, so a mode with no flags takes the first listed mode. Nothing on screen changes here;
    // SetWindowPos applies the stored mode.
    DEVMODEW candidate;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &candidate); ++i) {
        if ((pMode->dmFields & DM_PELSWIDTH) && candidate.dmPelsWidth != pMode->dmPelsWidth)
            continue;
        if ((pMode->dmFields & DM_PELSHEIGHT) && candidate.dmPelsHeight != pMode->dmPelsHeight)
            continue;
        if ((pMode->dmFields & DM_BITSPERPEL) && candidate.dmBitsPerPel != pMode->dmBitsPerPel)
            continue;
        SDL_GetDisplayMode(0, static_cast<int>(i), &g_displayMode);
        g_displayModeSet = true;
        return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
}

int MessageBoxW(HWND, const wchar_t* text, const wchar_t*, UINT)
{
    // Caption and type are ignored; the text goes to standard error and 1, the IDOK value, comes
    // back as if OK were pressed.
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
    std::fflush(stderr);
    return 1;
}

} // namespace Win32
