// The message queue: SDL's events turned into window messages, the message
// loop's peek and wait, and dispatch to a window's procedure.
#include "Platform/Win32Window.h"

#include "HeldButtons.h"
#include "QuitSignals.h"
#include "WindowRecord.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace Win32 {
namespace {

std::deque<MSG> g_queue;

// Alt state for telling system keys from plain ones: the Alt keys held
// (bit 1 left, 2 right) and whether another key went down with them.
unsigned g_altKeys = 0;
bool g_altCombined = false;

void Post(WindowRecord* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_queue.push_back(MSG{w, msg, wParam, lParam});
}

UINT VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + static_cast<UINT>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + static_cast<UINT>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 97 + static_cast<UINT>(key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    default: return 0;
    }
}

// The scan code and extended-key flag of a modifier key, which tell its
// left key from its right one; 0 for other keys.
UINT ModifierScanCode(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: return SC_LSHIFT;
    case SDLK_RSHIFT: return SC_RSHIFT;
    case SDLK_LCTRL: return SC_CONTROL;
    case SDLK_RCTRL: return SC_CONTROL | KF_EXTENDED;
    case SDLK_LALT: return SC_ALT;
    case SDLK_RALT: return SC_ALT | KF_EXTENDED;
    default: return 0;
    }
}

// Keys pressed while an Alt key is held, Alt itself and F10 are system keys;
// the last Alt key's release is one only when no other key was pressed with
// Alt.
void PostKey(WindowRecord* w, const SDL_KeyboardEvent& e)
{
    const UINT vk = VirtualKey(e.keysym.sym);
    if (vk == 0)
        return;
    LPARAM lParam = (static_cast<LPARAM>(ModifierScanCode(e.keysym.sym)) << 16) | 1;
    if (e.repeat)
        lParam |= LPARAM(1) << 30;
    const bool down = e.type == SDL_KEYDOWN;
    UINT msg;
    if (vk == VK_MENU) {
        const unsigned bit = e.keysym.sym == SDLK_RALT ? 2u : 1u;
        if (down) {
            if (g_altKeys == 0)
                g_altCombined = false;
            g_altKeys |= bit;
            msg = WM_SYSKEYDOWN;
        } else {
            g_altKeys &= ~bit;
            msg = g_altCombined ? WM_KEYUP : WM_SYSKEYUP;
        }
    } else if (g_altKeys != 0 || vk == VK_F10) {
        if (g_altKeys != 0)
            g_altCombined = true;
        msg = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    } else {
        msg = down ? WM_KEYDOWN : WM_KEYUP;
    }
    Post(w, msg, vk, lParam);
}

void PostText(WindowRecord* w, const char* text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        std::uint32_t c = *s++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more)
            c &= 0x3F >> more;
        for (; more > 0 && (*s & 0xC0) == 0x80; --more)
            c = (c << 6) | (*s++ & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            Post(w, WM_CHAR, 0xD800 + (c >> 10), 1);
            Post(w, WM_CHAR, 0xDC00 + (c & 0x3FF), 1);
        } else {
            Post(w, WM_CHAR, c, 1);
        }
    }
}

void PostButton(WindowRecord* w, const SDL_MouseButtonEvent& e)
{
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    UINT msg;
    switch (e.button) {
    case SDL_BUTTON_LEFT: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    Post(w, msg, 0, MakeLParam(e.x, e.y));
}

// A quit request (SIGTERM, SIGHUP, the session ending) closes every window,
// so the program ends the way it does from a window's close button.
void CloseAll()
{
    const std::vector<WindowRecord*> live = LiveWindows();
    for (WindowRecord* w : live)
        Post(w, WM_CLOSE, 0, 0);
    if (live.empty())
        PostQuitMessage(0);
}

void Translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        CloseAll();
        break;
    case SDL_WINDOWEVENT: {
        WindowRecord* w = EventWindow(e.window.windowID);
        if (!w)
            break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            Post(w, WM_CLOSE, 0, 0);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys and buttons let go elsewhere send nothing here: Alt is up
            // from now on, and SDL hears of the buttons' releases.
            g_altKeys = 0;
            ReleaseHeldButtons(w->window);
            Post(w, WM_KILLFOCUS, 0, 0);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Sizes we set ourselves were already reported when set.
            if (e.window.data1 != w->clientWidth || e.window.data2 != w->clientHeight) {
                w->clientWidth = e.window.data1;
                w->clientHeight = e.window.data2;
                Post(w, WM_SIZE, 0, MakeLParam(w->clientWidth, w->clientHeight));
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (WindowRecord* w = EventWindow(e.key.windowID))
            PostKey(w, e.key);
        break;
    case SDL_TEXTINPUT:
        if (WindowRecord* w = EventWindow(e.text.windowID))
            PostText(w, e.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (WindowRecord* w = EventWindow(e.motion.windowID))
            Post(w, WM_MOUSEMOVE, 0, MakeLParam(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (WindowRecord* w = EventWindow(e.button.windowID))
            PostButton(w, e.button);
        break;
    case SDL_MOUSEWHEEL:
        if (WindowRecord* w = EventWindow(e.wheel.windowID)) {
            int steps = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                steps = -steps;
            const WPARAM delta = static_cast<WORD>(static_cast<std::int16_t>(steps * 120));
            Post(w, WM_MOUSEWHEEL, delta << 16, 0);
        }
        break;
    default:
        break;
    }
}

} // namespace

void DropMessages(WindowRecord* w)
{
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [w](const MSG& m) { return m.hwnd == w; }),
                  g_queue.end());
}

BOOL PeekMessageW(MSG* pMsg, HWND, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!pMsg)
        return 0;
    if (QuitSignals::Take())
        CloseAll();
    if (filterMin != 0 || filterMax != 0) {
        // A filtered peek must see every waiting message: all pending
        // system events join the queue, in order, and stay there.
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                Translate(e);
        }
        for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
            if (it->message < filterMin || it->message > filterMax)
                continue;
            *pMsg = *it;
            if (removeFlags & PM_REMOVE)
                g_queue.erase(it);
            return 1;
        }
        return 0;
    }
    if (g_queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (g_queue.empty() && SDL_PollEvent(&e))
            Translate(e);
    }
    if (g_queue.empty())
        return 0;
    *pMsg = g_queue.front();
    if (removeFlags & PM_REMOVE)
        g_queue.pop_front();
    return 1;
}

BOOL WaitMessage()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    SDL_Event e;
    while (g_queue.empty()) {
        if (QuitSignals::Take()) {
            CloseAll();
            break;
        }
        // SDL's wait goes on through our own signals: short waits see one soon.
        if (SDL_WaitEventTimeout(&e, 200)) {
            Translate(e);
            break;
        }
    }
    return 1;
}

BOOL TranslateMessage(const MSG* pMsg)
{
    return pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessageW(const MSG* pMsg)
{
    if (!pMsg)
        return 0;
    WindowRecord* w = FindLiveWindow(pMsg->hwnd);
    return w ? Send(w, pMsg->message, pMsg->wParam, pMsg->lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    g_queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

} // namespace Win32
