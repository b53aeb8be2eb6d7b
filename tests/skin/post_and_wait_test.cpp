/*
 * Tests PostMessageAndWait, which a worker calls to post a message and block until the window
 * handles it. The result comes back as a PostWaitResult carrying a handled flag and the handler's
 * return value. One test shows that a handler which runs a modal message box still completes the
 * wait with its value. The other shows that a window ending while a worker waits on it releases
 * the worker as dropped.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/event.h"
#include "platform/thread.h"
#include "scripted_dialog.h"
#include "skin/skin_menu.h"
#include "skin/skin_testing.h"
#include "skin/skin_window.h"

namespace {

using skin_test::kTestLayout;
using skin_test::ScriptedDialog;

constexpr UINT kAsk = WM_USER + 11;
constexpr UINT kEnd = WM_USER + 12;

TEST(PostMessageAndWait, TheWorkerGoesOnOnceTheHandlerAndItsMessageBoxAreDone) {
    SkinUI::Testing::AnswerMessageBoxes([](const auto&) { return IDYES; });
    // The worker writes seen before posting kEnd, so by the time DoModal returns the value is
    // final.
    PostWaitResult seen;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        platform::Thread::Start([&seen, hwnd = d.GetHWND()] {
            seen = PostMessageAndWait(hwnd, kAsk, 0, 0);
            PostMessageW(hwnd, kEnd, 0, 0);
        });
    });
    dialog.map.AddHandle(kAsk, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        // The scripted answer IDYES plus 100 becomes the handler's result, which the worker sees
        // as IDYES + 100.
        return SkinUI::MsgBox(L"Upgrade now?", dialog.GetHWND(), L"Tervane", MB_YESNO) + 100;
    });
    dialog.map.AddHandle(kEnd, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        dialog.EndDialog(IDOK);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    SkinUI::Testing::AnswerMessageBoxes({});
    EXPECT_TRUE(seen.handled);
    EXPECT_EQ(seen.result, IDYES + 100);
}

// The window's teardown waits for its workers, one of which waits for the window: the wait is
// released as dropped instead of hanging both.
TEST(PostMessageAndWait, AWindowThatEndsReleasesTheWaitingWorkerAsDropped) {
    // The go gate holds the worker until WM_NCDESTROY, so its post reaches a window that is
    // already being destroyed.
    platform::Event go(true);
    std::atomic<bool> handlerRan{false};
    // Starting from handled = true makes the later false a sign that the wait really returned as
    // dropped.
    PostWaitResult seen{true, 1};
    platform::Thread worker;
    bool workerEnded = false;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        worker = platform::Thread::Start([&, hwnd = d.GetHWND()] {
            go.Wait(5000);
            seen = PostMessageAndWait(hwnd, kAsk, 0, 0);
        });
        PostMessageW(d.GetHWND(), kEnd, 0, 0);
    });
    dialog.map.AddHandle(kAsk, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        handlerRan = true;
        return 1;
    });
    dialog.map.AddHandle(kEnd, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        dialog.EndDialog(IDOK);
        return 0;
    });
    dialog.map.AddHandle(WM_NCDESTROY, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        go.Set();
        // The UI thread blocks here in teardown; if PostMessageAndWait waited for a handler that
        // can no longer run, neither thread could go on.
        workerEnded = worker.Wait(5000);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(workerEnded);
    EXPECT_FALSE(seen.handled);
    EXPECT_FALSE(handlerRan);
    // Once the window is gone the wait returns at once, dropped.
    PostWaitResult late{true, 1};
    EXPECT_TRUE(platform::Thread::Start([&] {
                    late = PostMessageAndWait(dialog.GetHWND(), kAsk, 0, 0);
                }).Wait(5000));
    EXPECT_FALSE(late.handled);
}

}  // namespace
