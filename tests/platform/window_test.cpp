// The window and message stand-in, on headless windows.
#include "platform/scripted_events.h"
#include "platform/window.h"
#include "tests/support/guards.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests raise window events on one headless window and watch what its procedure receives. The
// events turn into messages, drain() takes these off the queue and dispatches them, and
// recordingProc notes each number in g_seen before the default handling runs. A test so has two
// records to compare: the messages that were queued, and those that reached the procedure. g_seen
// outlives the fixture, so SetUp empties it before it creates the window.
std::vector<uint32_t> g_seen;

plat::LRESULT recordingProc(plat::HWND h, uint32_t m, plat::WPARAM w, plat::LPARAM l) {
    g_seen.push_back(m);
    // The exit code 3 comes back as the wParam of WM_QUIT, so a test can tell this quit from one
    // posted with 0.
    if (m == plat::WM_DESTROY)
        plat::postQuitMessage(3);
    return plat::defWindowProc(h, m, w, l);
}

struct Windows : ::testing::Test {
    tbxtest::ScopedHeadless headless;
    plat::HWND hwnd = nullptr;
    void SetUp() override {
        g_seen.clear();
        plat::WNDCLASS wc;
        wc.name = "test";
        wc.proc = recordingProc;
        ASSERT_TRUE(plat::registerClass(wc));
        hwnd = plat::createWindow(0, "test", "title", plat::WS_POPUP | plat::WS_CAPTION, 10, 20, 300, 200);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override {
        // A test whose window is already destroyed sets hwnd to null at its end, so no stale
        // handle is passed here.
        plat::destroyWindow(hwnd);
        plat::MSG m;
        // Takes off whatever is left, such as the quit posted on WM_DESTROY, which would otherwise
        // end the next test's drain() early.
        while (plat::peekMessage(m)) {
        }
        // The class goes after its window, because unregistering is refused while a window of it
        // lives, and the next SetUp could not register the name again.
        plat::unregisterClass("test");
    }
    // Each message is recorded before its dispatch. What a dispatch posts is picked up by the same
    // loop, which ends at an empty queue or at the quit.
    std::vector<plat::MSG> drain() {
        std::vector<plat::MSG> out;
        plat::MSG m;
        while (plat::peekMessage(m)) {
            out.push_back(m);
            if (m.message == plat::WM_QUIT)
                break;
            plat::dispatchMessage(m);
        }
        return out;
    }
};

} // namespace

TEST_F(Windows, ClassesAndWindowsAreChecked) {
    plat::WNDCLASS wc;
    wc.name = "test";
    wc.proc = recordingProc;
    EXPECT_FALSE(plat::registerClass(wc)); // registered already
    EXPECT_EQ(plat::createWindow(0, "unknown", "t", 0, 0, 0, 1, 1), nullptr);
    EXPECT_FALSE(plat::unregisterClass("test")); // a window of it lives
    EXPECT_FALSE(plat::isVisible(hwnd));
    EXPECT_EQ(plat::sdlWindow(hwnd), nullptr);
    EXPECT_EQ(plat::mainWindow(), hwnd);
    EXPECT_TRUE(plat::setWindowText(hwnd, "fps is 62"));
    EXPECT_EQ(plat::windowText(hwnd), "fps is 62");
}

TEST_F(Windows, TheCloseBoxDestroysTheWindowAndPostsQuit) {
    plat::deliverWindowEvent(hwnd, plat::WindowEvent::Close);
    const std::vector<plat::MSG> got = drain();
    // Two messages were queued but the procedure saw three: close and destroy reached it directly,
    // while the system command was being dispatched.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, plat::WM_SYSCOMMAND);
    EXPECT_EQ(got[0].wParam, plat::SC_CLOSE);
    EXPECT_EQ(got[1].message, plat::WM_QUIT);
    EXPECT_EQ(got[1].wParam, 3u);
    // The system command's default handling closed, then destroyed the window.
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{plat::WM_SYSCOMMAND, plat::WM_CLOSE, plat::WM_DESTROY}));
    EXPECT_FALSE(plat::isWindow(hwnd));
    EXPECT_EQ(plat::windowCount(), 0);
    // Messages to a window that is gone are refused, not delivered.
    EXPECT_FALSE(plat::postMessage(hwnd, plat::WM_USER, 0, 0));
    hwnd = nullptr;
}

TEST_F(Windows, FocusBecomesActivateAppAndExposurePaintsOnce) {
    plat::showWindow(hwnd, plat::SW_SHOW);
    plat::updateWindow(hwnd); // the first paint, sent at once
    EXPECT_EQ(g_seen, std::vector<uint32_t>{plat::WM_PAINT});
    g_seen.clear();
    plat::deliverWindowEvent(hwnd, plat::WindowEvent::FocusLost);
    plat::deliverWindowEvent(hwnd, plat::WindowEvent::Exposed);
    plat::deliverWindowEvent(hwnd, plat::WindowEvent::Exposed);
    plat::deliverWindowEvent(hwnd, plat::WindowEvent::FocusGained);
    const std::vector<plat::MSG> got = drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, plat::WM_ACTIVATEAPP);
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[1].message, plat::WM_ACTIVATEAPP);
    EXPECT_EQ(got[1].wParam, 1u);
    // The paint comes when nothing else waits, once for both exposures.
    EXPECT_EQ(got[2].message, plat::WM_PAINT);
}

TEST_F(Windows, ScriptedEventsArriveOnTheClock) {
    plat::SteppableClock clock(0, 0, 1000);
    plat::ScopedClock use(clock);
    plat::ScriptedEvents events;
    events.install();
    // The later event is added first, so arrival has to follow the times and not the order of the
    // calls.
    events.at(30, plat::WindowEvent::Close);
    events.at(10, plat::WindowEvent::FocusLost);
    EXPECT_TRUE(drain().empty());
    clock.advanceMs(10);
    std::vector<plat::MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, plat::WM_ACTIVATEAPP);
    // 10 + 25 = 35 ms, past the close at 30.
    clock.advanceMs(25);
    got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, plat::WM_QUIT);
    EXPECT_TRUE(events.done());
    hwnd = nullptr;
}
