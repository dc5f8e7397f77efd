/*
 * Tests that feed window messages straight into a Win32InputSource, with a null window handle, and
 * check what they leave behind. Results are read through the InputMngr's keyboard and mouse, from
 * the source's own mouse block and capture flag, and from a SceneCamera's orbit distance. The
 * fixture points the manager at one shared source. Each test sends message sequences and checks
 * which engine key codes read down, the button and modifier bits, and the wheel. Every key read
 * can change what later reads see, and the character latch outlives any single source, so TearDown
 * and the sequence test both send WM_KILLFOCUS to empty it.
 */
#include "WINGLApp/Win32InputSource.h"

#include "Core/Input/InputMngr.h"
#include "Core/Input/Keyboard.h"
#include "Core/Input/Mouse.h"
#include "Core/Scenegraph/SceneCamera.h"
#include "Platform/Win32Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using VormInput::eKey;

// Feeds messages straight to a source read through the input manager, as
// the application window does once input is enabled.
class Win32InputSourceTest : public ::testing::Test
{
protected:
    // The source is initialised and then handed to the manager, so every Down, OthersDown and
    // Modifiers call reads this source's state.
    void SetUp() override
    {
        m_source.Init();
        m_manager.SetInputSource(&m_source);
    }
    void TearDown() override
    {
        // The character latch is program-wide: leave it empty for the next test.
        Send(Win32::WM_KILLFOCUS, 0);
    }

    // The return value says whether the source took the message; double clicks and dead characters
    // return false and are left to the window.
    bool Send(Win32::UINT msg, Win32::WPARAM wParam, Win32::LPARAM lParam = 0)
    {
        return m_source.HandleMessage(nullptr, msg, wParam, lParam);
    }
    // Each call is a read of the keyboard, and a press already released reads down only once, so
    // calling this changes what later calls see.
    bool Down(unsigned code) { return m_manager.GetKeyboard()->IsKeyDown(static_cast<eKey>(code)); }
    // Codes other than the given ones that read down.
    std::vector<unsigned> OthersDown(std::vector<unsigned> expected)
    {
        // Codes 32 to 150 cover the printable characters and every mapped key, from F1 at 127 up
        // to Alt at 150; with an empty list this doubles as a frame's full key read.
        std::vector<unsigned> others;
        for (unsigned code = 32; code <= 150; ++code)
            if (Down(code) && std::find(expected.begin(), expected.end(), code) == expected.end())
                others.push_back(code);
        return others;
    }
    // In the tests below, Ctrl reads as bit 2 and Alt as bit 4.
    std::uint32_t Modifiers() { return m_manager.GetMouse()->GetModifiers(); }

    // Members are destroyed in reverse order, so the manager, which holds a pointer to this
    // source, goes first.
    Vorm::Win32InputSource m_source;
    Vorm::InputMngr m_manager;
};

TEST_F(Win32InputSourceTest, KeyTableMapsVirtualKeysToEngineCodes)
{
    struct Row { Win32::UINT vk; std::vector<unsigned> codes; };
    // Return is the one key that sets two codes, 146 and 147.
    std::vector<Row> rows = {
        {Win32::VK_BACK, {145}}, {Win32::VK_TAB, {144}}, {Win32::VK_RETURN, {146, 147}},
        {Win32::VK_SHIFT, {148}}, {Win32::VK_CONTROL, {149}}, {Win32::VK_MENU, {150}}, {Win32::VK_ESCAPE, {143}},
        {Win32::VK_LEFT, {139}}, {Win32::VK_UP, {140}}, {Win32::VK_RIGHT, {141}}, {Win32::VK_DOWN, {142}},
    };
    // F1 to F12 map to 127 to 138 in order, so F4 (VK_F1 + 3) reads as 130.
    for (unsigned i = 0; i < 12; ++i)
        rows.push_back({Win32::VK_F1 + i, {127 + i}});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.vk);
        EXPECT_TRUE(Send(Win32::WM_KEYDOWN, row.vk));
        for (unsigned code : row.codes)
            EXPECT_TRUE(Down(code));
        // The expected codes were just read, and no other code in 32 to 150 may read down.
        EXPECT_TRUE(OthersDown(row.codes).empty());
        EXPECT_TRUE(Send(Win32::WM_KEYUP, row.vk));
        EXPECT_TRUE(OthersDown({}).empty());
        // Reset between rows drops anything a key left behind for the next one.
        m_source.Reset();
    }
}

TEST_F(Win32InputSourceTest, UnmappedKeySetsOnlyTheAnyKeyFlag)
{
    // The flag starts clear and is set by any key press, mapped or not.
    EXPECT_FALSE(m_manager.GetKeyboard()->AnyKey());
    EXPECT_TRUE(Send(Win32::WM_KEYDOWN, Win32::VK_HOME));
    EXPECT_TRUE(m_manager.GetKeyboard()->AnyKey());
    EXPECT_TRUE(OthersDown({}).empty());
    // Releasing keys leaves the flag set.
    Send(Win32::WM_KEYUP, Win32::VK_HOME);
    EXPECT_TRUE(m_manager.GetKeyboard()->AnyKey());
}

TEST_F(Win32InputSourceTest, CharacterLatchReportsOnePrintableKeyAtATime)
{
    // a and b typed quickly: b's character arrives while a is held.
    Send(Win32::WM_KEYDOWN, 'A');
    Send(Win32::WM_CHAR, 'a');
    Send(Win32::WM_KEYDOWN, 'B');
    Send(Win32::WM_CHAR, 'b');
    EXPECT_TRUE(Down('a'));
    // b's character arrives while a's latch is held and is dropped: only one printable key reads
    // down at a time.
    EXPECT_FALSE(Down('b'));
    Send(Win32::WM_KEYUP, 'A');
    // The latch is tied to the virtual key 'A' (65) that set it, so its release clears the
    // character 'a' (97).
    EXPECT_FALSE(Down('a'));
    Send(Win32::WM_KEYUP, 'B');
    EXPECT_TRUE(OthersDown({}).empty());

    // With Shift the character message carries the upper case.
    Send(Win32::WM_KEYDOWN, Win32::VK_SHIFT);
    Send(Win32::WM_KEYDOWN, 'A');
    Send(Win32::WM_CHAR, 'A');
    EXPECT_TRUE(Down(65));
    EXPECT_FALSE(Down(97));
    EXPECT_TRUE(Down(VormInput::eKey_SHIFT));
    // The latch goes with the key that set it, not with Shift.
    Send(Win32::WM_KEYUP, Win32::VK_SHIFT);
    EXPECT_TRUE(Down(65));
    Send(Win32::WM_KEYUP, 'A');
    EXPECT_FALSE(Down(65));

    // Control characters and those past '~' are not keys.
    for (Win32::WPARAM ch : {Win32::WPARAM(13), Win32::WPARAM(31), Win32::WPARAM(127), Win32::WPARAM(0xE9)}) {
        // Each is still taken, returning true, but sets no key.
        EXPECT_TRUE(Send(Win32::WM_CHAR, ch));
        EXPECT_TRUE(OthersDown({}).empty());
    }
    // Space, 32, is the lowest printable character and does set a key.
    Send(Win32::WM_CHAR, ' ');
    EXPECT_TRUE(Down(32));
}

// A key pressed and released before the frame reads the keys reads down
// once; a held key reads down at every read, and its repeated presses add
// nothing once it is let go.
TEST_F(Win32InputSourceTest, APressReleasedBeforeTheReadIsSeenOnce)
{
    struct Tap
    {
        const char* name;
        std::vector<std::pair<Win32::UINT, Win32::WPARAM>> messages;
        std::vector<unsigned> codes;
    };
    const std::vector<Tap> taps = {
        {"F1", {{Win32::WM_KEYDOWN, Win32::VK_F1}, {Win32::WM_KEYUP, Win32::VK_F1}}, {127}},
        {"Space",
         {{Win32::WM_KEYDOWN, Win32::VK_SPACE}, {Win32::WM_CHAR, ' '}, {Win32::WM_KEYUP, Win32::VK_SPACE}},
         {32}},
        {"Enter", {{Win32::WM_KEYDOWN, Win32::VK_RETURN}, {Win32::WM_KEYUP, Win32::VK_RETURN}}, {146, 147}},
        {"Alt", {{Win32::WM_SYSKEYDOWN, Win32::VK_MENU}, {Win32::WM_SYSKEYUP, Win32::VK_MENU}}, {150}},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.name);
        for (const auto& message : tap.messages)
            Send(message.first, message.second);
        for (unsigned code : tap.codes)
            EXPECT_TRUE(Down(code));
        // A second read, including the tap's own codes, finds nothing, because a released press is
        // reported only once.
        EXPECT_TRUE(OthersDown({}).empty());
    }

    // Held across reads, with the system's repeated presses in between.
    Send(Win32::WM_KEYDOWN, Win32::VK_F1);
    EXPECT_TRUE(Down(VormInput::eKey_F1));
    // The system's repeat presses while F1 is held keep it down at every read; once it is released
    // they leave nothing behind.
    Send(Win32::WM_KEYDOWN, Win32::VK_F1);
    EXPECT_TRUE(Down(VormInput::eKey_F1));
    Send(Win32::WM_KEYDOWN, Win32::VK_F1);
    Send(Win32::WM_KEYUP, Win32::VK_F1);
    EXPECT_FALSE(Down(VormInput::eKey_F1));

    // Reset drops a press nobody read.
    Send(Win32::WM_KEYDOWN, Win32::VK_F1 + 1);
    Send(Win32::WM_KEYUP, Win32::VK_F1 + 1);
    m_source.Reset();
    EXPECT_FALSE(Down(VormInput::eKey_F2));
}

TEST_F(Win32InputSourceTest, SystemKeysHoldAltAndAreTaken)
{
    // Alt+F4: both presses are system keys; the window never sees them.
    EXPECT_TRUE(Send(Win32::WM_SYSKEYDOWN, Win32::VK_MENU));
    // 115 is VK_F4; pressed as a system key under Alt it does not read as F4, while Alt reads down
    // and sets bit 4.
    EXPECT_TRUE(Send(Win32::WM_SYSKEYDOWN, 115));
    EXPECT_TRUE(Down(VormInput::eKey_ALT));
    EXPECT_FALSE(Down(VormInput::eKey_F4));
    EXPECT_EQ(4u, Modifiers());
    EXPECT_TRUE(Send(Win32::WM_SYSKEYUP, 115));
    // Alt released with a plain WM_KEYUP still clears it and its modifier bit.
    EXPECT_TRUE(Send(Win32::WM_KEYUP, Win32::VK_MENU));
    EXPECT_FALSE(Down(VormInput::eKey_ALT));
    EXPECT_EQ(0u, Modifiers());
}

TEST_F(Win32InputSourceTest, MouseMessagesWriteTheMouseBlock)
{
    Vorm::Mouse& mouse = *m_manager.GetMouse();
    const VormInput::MousePosition* position = mouse.GetPosition();
    EXPECT_FALSE(mouse.HasMoved());
    // lParam packs y in the high word and x in the low word.
    EXPECT_TRUE(Send(Win32::WM_MOUSEMOVE, 0, (480 << 16) | 640));
    EXPECT_TRUE(mouse.HasMoved());
    EXPECT_EQ(640, position->x);
    EXPECT_EQ(480, position->y);
    EXPECT_TRUE(m_manager.MouseChanged());
    EXPECT_FALSE(mouse.HasButtonEvent());

    Send(Win32::WM_LBUTTONDOWN, 0);
    Send(Win32::WM_MBUTTONDOWN, 0);
    // Left is bit 1 and middle bit 4, so 5; right is bit 2, so after left goes up, right and
    // middle give 6.
    EXPECT_EQ(5u, mouse.GetButtons());
    EXPECT_TRUE(mouse.HasButtonEvent());
    Send(Win32::WM_RBUTTONDOWN, 0);
    Send(Win32::WM_LBUTTONUP, 0);
    EXPECT_EQ(6u, mouse.GetButtons());
    Send(Win32::WM_MBUTTONUP, 0);
    Send(Win32::WM_RBUTTONUP, 0);
    EXPECT_EQ(0u, mouse.GetButtons());

    // Reset clears flags, buttons and modifiers; the position stays.
    Send(Win32::WM_RBUTTONDOWN, 0);
    Send(Win32::WM_KEYDOWN, Win32::VK_CONTROL);
    m_source.Reset();
    EXPECT_FALSE(m_manager.MouseChanged());
    EXPECT_EQ(0u, mouse.GetButtons());
    EXPECT_EQ(0u, Modifiers());
    EXPECT_EQ(640, position->x);

    // Double clicks and dead characters are left to the window.
    EXPECT_FALSE(Send(Win32::WM_LBUTTONDBLCLK, 0));
    EXPECT_FALSE(Send(Win32::WM_DEADCHAR, '^'));
}

// Message sequences as the window delivers them, with frames between (the
// keys read, the orbit updated): nothing may stay held, and a wheel step
// moves the camera once. Each row leaves the keys that then read down, the
// mouse block, the orbit's distance and whether the pointer is held.
TEST_F(Win32InputSourceTest, SequencesLeaveNothingHeld)
{
    using namespace Win32;
    struct Step { UINT msg; WPARAM wParam; LPARAM lParam; };
    const auto down = [](UINT vk, LPARAM l = 0) { return Step{WM_KEYDOWN, vk, l}; };
    const auto up = [](UINT vk, LPARAM l = 0) { return Step{WM_KEYUP, vk, l}; };
    const auto sysDown = [](UINT vk, LPARAM l = 0) { return Step{WM_SYSKEYDOWN, vk, l}; };
    const auto sysUp = [](UINT vk, LPARAM l = 0) { return Step{WM_SYSKEYUP, vk, l}; };
    const auto chr = [](char c) { return Step{WM_CHAR, static_cast<WPARAM>(c), 0}; };
    // The delta goes in wParam's high word; casting through uint16 keeps a negative step such as
    // -360 intact.
    const auto wheel = [](int delta) { return Step{WM_MOUSEWHEEL, WPARAM(std::uint16_t(delta)) << 16, 0}; };
    // Only y is set, in the high word; x stays 0.
    const auto move = [](int y) { return Step{WM_MOUSEMOVE, 0, y << 16}; };
    // A message of 0 is never sent: it marks a frame, where the keys are read and the camera
    // updated.
    const Step frame = {0, 0, 0}, lDown = {WM_LBUTTONDOWN, 0, 0}, mDown = {WM_MBUTTONDOWN, 0, 0},
               lUp = {WM_LBUTTONUP, 0, 0}, focusLost = {WM_KILLFOCUS, 0, 0}, captureLost = {WM_CAPTURECHANGED, 0, 0};
    // The high word carries Alt's scan code with the extended flag, so this press is told apart
    // from the other Alt.
    const LPARAM right = LPARAM(SC_ALT | KF_EXTENDED) << 16;
    const UINT alt = VK_MENU, shift = VK_SHIFT, ctrl = VK_CONTROL, space = VK_SPACE, f1 = VK_F1, f4 = VK_F1 + 3;

    // The expected state after the steps: keys still reading down, button and modifier bits, wheel
    // left in the block, orbit distance, and capture.
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<unsigned> keys;
        std::uint32_t buttons, modifiers;
        std::int32_t wheel;
        float distance;
        bool captured;
    };
    // The distance starts at 10.0 and one 120 notch moves it by 2.4: one notch gives 12.4 however
    // many frames follow, and 120 then -360 nets -240, giving 5.2. A notch with no frame after it
    // stays in the wheel field as 120.
    const std::vector<Row> rows = {
        {"a notch under Alt moves once", {sysDown(alt), wheel(120), frame, frame, frame}, {150}, 0, 4, 0, 12.4f, false},
        {"notches add up until read", {sysDown(alt), wheel(120), move(0), wheel(-360), frame, frame}, {150}, 0, 4, 0,
         5.2f, false},
        {"a notch without Alt is dropped", {wheel(120), frame, sysDown(alt), frame}, {150}, 0, 4, 0, 10.0f, false},
        {"a notch leaves the pointer", {wheel(120)}, {}, 0, 0, 120, 10.0f, false},
        {"a notch under Ctrl moves once", {down(ctrl), wheel(120), frame, frame}, {149}, 0, 2, 0, 12.4f, false},
        {"a notch after Ctrl let go", {down(ctrl), up(ctrl), wheel(120), frame}, {}, 0, 0, 0, 10.0f, false},
        {"buttons under Ctrl hold the pointer", {down(ctrl), frame, lDown, mDown, move(20), frame}, {149}, 5, 2, 0,
         12.0f, true},
        {"a Ctrl drag let go lets it go", {down(ctrl), lDown, move(20), frame, lUp, up(ctrl)}, {}, 0, 0, 0, 10.0f,
         false},
        {"a held button holds it", {lDown}, {}, 1, 0, 0, 10.0f, true},
        {"F1 let go under Alt", {down(f1), frame, sysDown(alt), sysUp(f1), up(alt), frame}, {}, 0, 0, 0, 10.0f, false},
        {"Alt+Space let go, Alt held", {sysDown(alt), sysDown(space), chr(' '), frame, sysUp(space)}, {150}, 0, 4, 0,
         10.0f, false},
        {"Alt let go before F4", {sysDown(alt), sysDown(f4), up(alt), up(f4), wheel(120), frame}, {}, 0, 0, 0, 10.0f,
         false},
        {"one of both Alts let go", {sysDown(alt), sysDown(alt, right), sysUp(alt), frame}, {150}, 0, 4, 0, 10.0f,
         false},
        {"both Alts let go", {sysDown(alt), sysDown(alt, right), sysUp(alt), sysUp(alt, right), wheel(120), frame}, {},
         0, 0, 0, 10.0f, false},
        {"Shift let go, pressed elsewhere", {up(shift)}, {}, 0, 0, 0, 10.0f, false},
        {"an unmapped key's text, then Space", {chr('.'), frame, down(space), chr(' '), up(space)}, {32}, 0, 0, 0,
         10.0f, false},
        {"buttons held as the focus goes", {move(300), frame, lDown, mDown, focusLost, sysDown(alt), move(340), frame},
         {150}, 0, 4, 0, 10.0f, false},
        {"keys held as the focus goes",
         {down(shift), down(ctrl), down(f1), down('A'), chr('a'), frame, focusLost, down('B'), chr('b')}, {98}, 0, 0, 0,
         10.0f, false},
        {"the capture taken away", {lDown, down(f1), frame, captureLost}, {}, 0, 0, 0, 10.0f, false},
        {"a release whose press was elsewhere", {lUp}, {}, 0, 0, 0, 10.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh source for each row keeps rows from sharing keys, buttons or capture.
        Vorm::Win32InputSource source;
        source.Init();
        m_manager.SetInputSource(&source);
        Vorm::SceneCamera camera;
        for (const Step& step : row.steps) {
            if (step.msg == 0) {
                // The frame's key read, its result discarded, matches what the window does between
                // messages.
                OthersDown({});
                camera.Update();
            } else {
                source.HandleMessage(nullptr, step.msg, step.wParam, step.lParam);
            }
        }
        EXPECT_EQ(row.keys, OthersDown({}));
        // The mouse block is read from the source itself, so the check does not go through the
        // manager.
        const VormInput::MouseState& mouse = *source.GetMouseState();
        EXPECT_EQ(row.buttons, mouse.buttons);
        EXPECT_EQ(row.modifiers, mouse.modifiers);
        EXPECT_EQ(row.wheel, mouse.wheel);
        EXPECT_FLOAT_EQ(row.distance, camera.GetController().GetDistance());
        EXPECT_EQ(row.captured, source.HasCapture());
        // The character latch is program-wide, so each row empties it before the next, as TearDown
        // does.
        source.HandleMessage(nullptr, WM_KILLFOCUS, 0, 0);
    }
    // The row's source is already destroyed, so the manager is pointed back at the fixture's
    // source and keeps no pointer to a dead object.
    m_manager.SetInputSource(&m_source);
}

} // namespace
