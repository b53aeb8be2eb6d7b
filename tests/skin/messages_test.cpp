/*
 * Tests how skin windows handle messages from worker threads, with each window run as a modal
 * ScriptedDialog. Each dialog gets a layout and a startup script that receives the dialog once its
 * HWND exists; handlers are added to dialog.map by message id; DoModal runs until a handler calls
 * EndDialog and returns the code passed to it. Workers started from the script send or post to the
 * HWND. The tests check that sends block until the handler has run, and that handshakes survive
 * modal message boxes. They also check that destroyed windows answer zero and drop queued
 * messages, and that teardown waiting for such workers does not hang.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/event.h"
#include "platform/thread.h"
#include "scripted_dialog.h"
#include "skin/skin_listview.h"
#include "skin/skin_menu.h"
#include "skin/skin_testing.h"
#include "skin/skin_webview.h"

namespace {

using skin_test::kTestLayout;
using skin_test::ScriptedDialog;

// Message ids above WM_USER stay clear of the system's own messages.
constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kDone = WM_USER + 2;
constexpr UINT kLate = WM_USER + 3;

// The handler sleeps 30 ms before setting its flag, so the flag is only true at return if
// SendMessageW blocked until the handler finished; the result is 20 + 22 = 42.
TEST(SkinMessages, SendFromAWorkerReturnsTheResultAfterTheHandlerRan) {
    std::atomic<bool> handlerFinished{false};
    LRESULT seenByWorker = 0;
    bool finishedBeforeReturn = false;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        // The worker is never joined; kDone is posted only after its send returns, and that is
        // what ends the dialog.
        platform::Thread::Start([&, hwnd = d.GetHWND()] {
            seenByWorker = SendMessageW(hwnd, kAsk, 20, 22);
            finishedBeforeReturn = handlerFinished;
            PostMessageW(hwnd, kDone, 0, 0);
        });
    });
    dialog.map.AddHandle(kAsk, [&](CSkinMsgTarget&, WPARAM w, LPARAM l) -> LRESULT {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        handlerFinished = true;
        return static_cast<LRESULT>(w) + l;
    });
    dialog.map.AddHandle(kDone, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        dialog.EndDialog(IDOK);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seenByWorker, 42);
    EXPECT_TRUE(finishedBeforeReturn);
}

// The Event travels through WPARAM as a pointer; the worker blocks on it, so the handler must
// still reach Set after a modal box has run inside it.
TEST(SkinMessages, PostAndWaitHandshakeSurvivesAModalMessageBoxInTheHandler) {
    int boxAnswer = 0;
    SkinUI::Testing::MessageBoxSeen seenBox;
    // Every MsgBox is answered with IDNO by this callback, which also keeps what the box showed;
    // an empty function clears the hook after the dialog.
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        seenBox = box;
        return IDNO;
    });
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        platform::Thread::Start([hwnd = d.GetHWND()] {
            platform::Event handled(true);
            PostMessageW(hwnd, kAsk, reinterpret_cast<WPARAM>(&handled), 0);
            handled.Wait();
            PostMessageW(hwnd, kDone, 0, 0);
        });
    });
    dialog.map.AddHandle(kAsk, [&](CSkinMsgTarget&, WPARAM w, LPARAM) -> LRESULT {
        // The two trailing strings become the box's button labels, which are checked against
        // seenBox.buttons below.
        boxAnswer = SkinUI::MsgBox(L"Upgrade now?", dialog.GetHWND(), L"Tervane", MB_YESNO,
                                   L"Resend", L"Bind phone");
        // The Set comes after MsgBox returns, so the worker goes on only once the box has been
        // answered.
        reinterpret_cast<platform::Event*>(w)->Set();
        return 0;
    });
    dialog.map.AddHandle(kDone, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        // Ending with the box's answer makes DoModal return IDNO.
        dialog.EndDialog(boxAnswer);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDNO);
    SkinUI::Testing::AnswerMessageBoxes({});
    EXPECT_EQ(seenBox.caption, L"Tervane");
    EXPECT_EQ(seenBox.buttons, (std::vector<std::wstring>{L"Resend", L"Bind phone"}));
}

TEST(SkinMessages, MessageBoxesAnswerWithWindowsCodes) {
    struct Case {
        UINT style;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_YESNO, IDYES, IDYES},
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNO | MB_ICONERROR, IDCANCEL, IDCANCEL},  // closed
        {MB_ICONERROR, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        // The lambda captures c by reference; it stays valid because the worker is joined before
        // the iteration ends.
        SkinUI::Testing::AnswerMessageBoxes([&](const auto&) { return c.answer; });
        // From a worker, as the client's workers do: it runs on the UI thread.
        int result = 0;
        platform::Thread worker = platform::Thread::Start(
            [&] { result = SkinUI::MsgBox(L"text", nullptr, L"caption", c.style); });
        // MsgBox from the worker runs on the UI thread, which is this thread; without pumping
        // between the short waits, the worker would never get its answer.
        while (!worker.Wait(5)) {
            SkinUI::Testing::PumpEvents();  // this test thread is the UI thread
        }
        EXPECT_EQ(result, c.expected) << "style " << c.style << " answer " << c.answer;
    }
    SkinUI::Testing::AnswerMessageBoxes({});
}

TEST(SkinMessages, DestroyedWindowsAnswerZeroAndDropLateMessages) {
    bool lateRan = false;
    HWND old = nullptr;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        old = d.GetHWND();
        // The startup script posts kDone once, as soon as the window exists.
        PostMessageW(old, kDone, 0, 0);
    });
    dialog.map.AddHandle(kDone, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        // This post lands in the queue before EndDialog, so it is still pending when the window is
        // destroyed.
        PostMessageW(dialog.GetHWND(), kLate, 0, 0);  // queued behind the end
        dialog.EndDialog(IDOK);
        return 0;
    });
    dialog.map.AddHandle(kLate, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        lateRan = true;
        return 1;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(IsWindow(old));
    // A send to the destroyed handle returns 0 without running any handler, and a post is refused.
    EXPECT_EQ(SendMessageW(old, kLate, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(old, kLate, 0, 0));
    // A second modal run lets the queue drain: the late message must not reach the new window.
    ScriptedDialog next(kTestLayout,
                        [](ScriptedDialog& d) { PostMessageW(d.GetHWND(), kDone, 0, 0); });
    next.map.AddHandle(kDone, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        next.EndDialog(IDOK);
        return 0;
    });
    // Running a second modal loop drains the queue that still holds the kLate message posted to
    // the old window.
    next.DoModal();
    EXPECT_FALSE(lateRan);
}

TEST(SkinMessages, AListFilledFromAWorkerShowsEveryRowAndReportsActivation) {
    constexpr int kRows = 200;
    WPARAM activatedId = 0;
    LPARAM activatedPayload = -1;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        // The list pointer is fetched on the UI thread in the script, and the worker then uses it
        // directly.
        auto* list = d.GetChild<CSkinListView>(40);
        platform::Thread::Start([&d, list] {
            list->RemoveAllItems();
            for (int i = 0; i < kRows; ++i) {
                // All rows share the view id 200012, and each carries its own data, 1000 + i.
                auto row = std::make_unique<CSkinListItem>(200012, L"Row.xml");
                row->SetData(1000 + i);
                row->SetBkImage(L"ListItem.png");
                // AddItem takes ownership and returns the row's pointer, so its child 100 from
                // Row.xml can be filled right away.
                CSkinListItem* added = list->AddItem(std::move(row));
                added->GetChildById(100)->SetText(L"node " + std::to_wstring(i));
            }
            list->Invalidate();
            PostMessageW(d.GetHWND(), kDone, 0, 0);
        });
    });
    dialog.map.AddHandle(kDone, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        // Since every row has id 200012, the click lands on the row whose data is 1000, as the
        // check below expects.
        EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 200012, true));
        return 0;
    });
    dialog.map.AddHandle(MSG_SKIN_ITEM_ACTIVATED,
                         [&](CSkinMsgTarget&, WPARAM w, LPARAM l) -> LRESULT {
                             activatedId = w;
                             // For MSG_SKIN_ITEM_ACTIVATED, WPARAM carries the view id and LPARAM
                             // the activated row.
                             activatedPayload = reinterpret_cast<CSkinListItem*>(l)->GetData();
                             dialog.EndDialog(IDOK);
                             return 0;
                         });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Every one of the 200 rows added off the UI thread must be in the list.
    EXPECT_EQ(dialog.GetChild<CSkinListView>(40)->GetItemCount(), kRows);
    EXPECT_EQ(activatedId, 200012u);
    EXPECT_EQ(activatedPayload, 1000);
}

// Engines stop their threads while the window is torn down, and those threads report to the
// window with SendMessageW. The UI thread waiting for them must not wait forever.
TEST(SkinMessages, TeardownMayWaitForWorkersThatKeepSendingToTheWindow) {
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    platform::Thread worker;
    HWND old = nullptr;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        old = d.GetHWND();
        // The worker sends kAsk back to back until stopped; each answer of 1 counts toward the 20
        // after which the handler ends the dialog.
        worker = platform::Thread::Start([&stop, &answered, hwnd = d.GetHWND()] {
            while (!stop) {
                if (SendMessageW(hwnd, kAsk, 0, 0) == 1) {
                    ++answered;
                }
            }
        });
    });
    dialog.map.AddHandle(kAsk, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        if (answered >= 20) {
            dialog.EndDialog(IDOK);
        }
        return 1;
    });
    bool workerEnded = false;
    // This runs on the UI thread during destruction. The worker may be blocked in a SendMessageW
    // to this window, so Wait only succeeds if such sends are released while the window is torn
    // down.
    dialog.map.AddHandle(WM_NCDESTROY, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        stop = true;
        workerEnded = worker.Wait(5000);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    if (!workerEnded) {
        SkinUI::Testing::PumpEvents();  // let the stuck send through before the test's state goes
        worker.Wait(5000);
    }
    EXPECT_TRUE(workerEnded);
    // Once the window is gone a send from a worker returns at once.
    LRESULT late = -1;
    // A new thread's send to the destroyed handle must return 0 within the 5000 bound.
    EXPECT_TRUE(platform::Thread::Start([&] { late = SendMessageW(old, kAsk, 0, 0); }).Wait(5000));
    EXPECT_EQ(late, 0);
}

// Workers keep changing views while the window ends and its widgets go: rows freed on the
// worker and pages loaded into a web view must not touch widgets being deleted.
TEST(SkinMessages, ViewsChangedFromAWorkerWhileTheWindowEnds) {
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    platform::Thread worker;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        auto* list = d.GetChild<CSkinListView>(40);
        auto* web = d.GetChild<CSkinWebView>(60);
        // Every round clears and refills the list with five rows and loads a page into the web
        // view, all from the worker.
        worker = platform::Thread::Start([&stop, &rounds, list, web] {
            while (!stop) {
                list->RemoveAllItems();
                for (int i = 0; i < 5; ++i) {
                    list->AddItem(std::make_unique<CSkinListItem>(200012, L"Row.xml"));
                }
                web->LoadURL(L"file:///loading.html");
                ++rounds;
            }
        });
        // Timer 1 fires repeatedly, and each tick checks whether 30 rounds have passed.
        d.SetTimer(1, 1);
    });
    dialog.map.AddHandle(WM_TIMER, [&](CSkinMsgTarget&, WPARAM, LPARAM) -> LRESULT {
        if (rounds >= 30) {
            dialog.EndDialog(IDOK);
        }
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const int before = rounds;
    // After the widgets are gone, the worker keeps going for up to 30 more rounds; the 1000-pump
    // limit keeps the loop bounded if the worker stalls.
    for (int i = 0; i < 1000 && rounds < before + 30; ++i) {  // on after the widgets went
        SkinUI::Testing::PumpEvents();
    }
    stop = true;
    EXPECT_TRUE(worker.Wait(5000));
    // A final pump runs any widget deletions still deferred.
    SkinUI::Testing::PumpEvents();  // deferred widget deletions
}

}  // namespace
