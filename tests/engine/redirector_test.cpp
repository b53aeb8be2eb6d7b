/*
 * Tests CRedirector, which starts a child program and reads its output on a reader thread. The
 * output goes to outputCallback, start failures to errorCallback and the child's exit to
 * endedCallback, and Write sends text to the child's input. Recorder gathers what the three
 * callbacks report under one mutex, since they run on the reader thread while the test thread
 * reads the results. Tests wait for the ended callback before checking output. They cover chunk
 * size, character boundaries, Close from any thread, restarting from a callback, and leaked
 * descriptors or children.
 */
#include "engine/redirector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/strings.h"
#include "engine/process_runner.h"
#include "engine_test_support.h"
#include "platform/event.h"

namespace {

using engine_test::ChildCommand;
using engine_test::WaitUntil;

// Collects everything a redirector reports, from its reader thread.
struct Recorder {
    std::mutex mutex;
    std::vector<std::wstring> chunks;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> ended;
    // Holds the redirector pointer passed with each output chunk, so a test can check that every
    // chunk names the redirector it came from.
    std::vector<CRedirector*> sources;

    void Attach(CRedirector& redirector) {
        redirector.outputCallback = [this](CRedirector* source, const std::wstring& text) {
            std::lock_guard lock(mutex);
            chunks.push_back(text);
            sources.push_back(source);
        };
        redirector.errorCallback = [this](CRedirector*, const std::wstring& text) {
            std::lock_guard lock(mutex);
            errors.push_back(text);
        };
        redirector.endedCallback = [this](CRedirector*, const std::wstring& text) {
            std::lock_guard lock(mutex);
            ended.push_back(text);
        };
    }
    bool HasEnded() {
        std::lock_guard lock(mutex);
        return !ended.empty();
    }
    std::wstring Output() {
        std::lock_guard lock(mutex);
        std::wstring all;
        for (const std::wstring& chunk : chunks) {
            all += chunk;
        }
        return all;
    }
};

TEST(Redirector, DeliversOutputInChunksOfAtMost255BytesThenReportsTheEnd) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    ASSERT_TRUE(redirector.Open(ChildCommand(L"print 600")));
    ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }));

    // The lock is held for the rest of the test, so the vectors are read under the same mutex the
    // callbacks use.
    std::lock_guard lock(recorder.mutex);
    std::vector<size_t> sizes;
    for (const std::wstring& chunk : recorder.chunks) {
        sizes.push_back(chunk.size());
        EXPECT_LE(chunk.size(), 255u);
    }
    // Written at once, the 600 bytes are read as 255, 255 and 90.
    EXPECT_EQ(sizes, (std::vector<size_t>{255, 255, 90}));
    std::wstring all;
    for (const std::wstring& chunk : recorder.chunks) {
        all += chunk;
    }
    ASSERT_EQ(all.size(), 600u);
    EXPECT_EQ(all.substr(0, 12), L"012345678901");
    // The ended callback fires exactly once, with this exact text.
    EXPECT_EQ(recorder.ended, std::vector<std::wstring>{L"Child process ended"});
    EXPECT_TRUE(recorder.errors.empty());
    for (CRedirector* source : recorder.sources) {
        EXPECT_EQ(source, &redirector);
    }
}

TEST(Redirector, ChildThatExitsAtOnceOrFloodsEndsCleanly) {
    // exit ends before writing anything. flood 4096 is expected to produce 4096 * 1024 = 4194304
    // characters, at least 16449 chunks of at most 255.
    for (const wchar_t* arguments : {L"exit", L"flood 4096"}) {
        SCOPED_TRACE(arguments);
        CRedirector redirector;
        Recorder recorder;
        recorder.Attach(redirector);
        ASSERT_TRUE(redirector.Open(ChildCommand(arguments)));
        // The limit is 60 s because of that large flood.
        ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }, 60000));
        EXPECT_EQ(recorder.Output().size(),
                  std::wstring(arguments) == L"exit" ? 0u : 4096u * 1024u);
        EXPECT_TRUE(recorder.errors.empty());
    }
}

TEST(Redirector, MissingProgramReportsTheSystemErrorCode) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    // Open returns false and errorCallback receives the system error code; 2 is ENOENT, the code
    // for a path that does not exist. No ended callback follows, and Write fails with no child to
    // take the text.
    EXPECT_FALSE(redirector.Open(L"/nonexistent/tervane-no-such-program --flag"));
    EXPECT_EQ(recorder.errors, std::vector<std::wstring>{L"Redirect console error: 2\r\n"});
    EXPECT_TRUE(recorder.ended.empty());
    EXPECT_FALSE(redirector.Write(L"nobody listens\r\n"));
}

TEST(Redirector, WriteSendsExactlyTheBytesOfTheText) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    // echo-hex 5 prints the 5 bytes it reads as hex. abc\r\n comes back as 61 62 63 0d 0a, so each
    // wide character is sent as a single byte.
    ASSERT_TRUE(redirector.Open(ChildCommand(L"echo-hex 5")));
    EXPECT_TRUE(redirector.Write(L"abc\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }));
    EXPECT_EQ(recorder.Output(), L"6162630d0a\n");
}

TEST(Redirector, WriteDeliversATextLargerThanTheTerminalHolds) {
    // The terminal takes a few kilobytes at a time; the rest must follow as the child reads.
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    constexpr int kSize = 20000;
    ASSERT_TRUE(redirector.Open(ChildCommand(L"echo-hex " + std::to_wstring(kSize))));
    std::wstring text;
    std::wstring hex;
    for (int i = 0; i < kSize; ++i) {
        // The letters cycle from a to z, and each one adds two hex digits, so the expected output
        // is 40000 digits plus the line end.
        const wchar_t letter = static_cast<wchar_t>(L'a' + i % 26);
        text.push_back(letter);
        hex += FormatText(L"%02x", static_cast<unsigned>(letter));
    }
    EXPECT_TRUE(redirector.Write(text));
    ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }, 20000));
    EXPECT_EQ(recorder.Output(), hex + L"\n");
}

TEST(Redirector, OpensAtOnceLeaveNoReaderCallingAfterClose) {
    // Two threads open the same redirector together; after Close no callback may come, and
    // the redirector may then be deleted.
    struct Calls {
        std::atomic<bool> closed{false};
        std::atomic<int> late{0};
    };
    // Calls is shared through shared_ptr, so a late callback, which the test counts, never touches
    // freed memory.
    auto calls = std::make_shared<Calls>();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        calls->closed = false;
        auto redirector = std::make_unique<CRedirector>();
        redirector->endedCallback = [calls](CRedirector*, const std::wstring&) {
            if (calls->closed) {
                ++calls->late;
            }
        };
        // The same counting lambda serves as outputCallback, so late output would count as well.
        redirector->outputCallback = redirector->endedCallback;
        // The barrier releases both threads at once, so the two Open calls race on one redirector,
        // and each is expected to succeed.
        std::barrier together(2);
        auto open = [&] {
            together.arrive_and_wait();
            EXPECT_TRUE(redirector->Open(L"/bin/sleep 0.3"));
        };
        std::thread first(open);
        std::thread second(open);
        first.join();
        second.join();
        redirector->Close();
        // closed is set only after Close returns, so any callback that sees it true came after
        // Close.
        calls->closed = true;
        redirector.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // both children end
    }
    EXPECT_EQ(calls->late, 0);
}

TEST(Redirector, QuotedArgumentsReachTheChildAsTheyWereMeant) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    // Inside a quoted part, backslash-quote gives a literal quote, and "" gives an empty argument.
    ASSERT_TRUE(redirector.Open(ChildCommand(LR"(args "two words" plain "say \"hi\"" "")")));
    ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }));
    EXPECT_EQ(recorder.Output(), L"<two words><plain><say \"hi\"><>\n");
}

TEST(Redirector, CharactersAreNeverTornBetweenChunks) {
    // 254 ASCII bytes put the first byte of the 2-byte "é" last in the first read.
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    // The output matches only if é, two bytes in UTF-8, is decoded whole, whichever chunks those
    // bytes fall in.
    std::wstring text = std::wstring(254, L'a') + L"\u00e9z";
    ASSERT_TRUE(redirector.Open(ChildCommand(L"args " + text)));
    ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }));
    EXPECT_EQ(recorder.Output(), L"<" + text + L">\n");
}

TEST(Redirector, CloseIsHarmlessWhenIdleAndTwiceAndFromAnyThread) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    // Close before any Open, and a second Close after it, must do nothing.
    redirector.Close();
    redirector.Close();
    ASSERT_TRUE(redirector.Open(ChildCommand(L"marker-sleep 3")));
    ASSERT_TRUE(WaitUntil([&] { return recorder.Output() == L"ready\n"; }));
    // Two Close calls race from two threads, and a third follows once both have returned.
    std::thread other([&] { redirector.Close(); });
    redirector.Close();
    other.join();
    redirector.Close();
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(recorder.ended.empty());  // closed, not ended: the child still runs
}

TEST(Redirector, CloseLetsGoOfTheTerminalWhileTheRedirectorLivesOn) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    ASSERT_TRUE(redirector.Open(ChildCommand(L"exit")));  // starts the child supervisor
    ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }));
    // Reaped children take the supervisor's watch on them along.
    ASSERT_TRUE(WaitUntil([] { return engine_test::ChildCount(false) == 0; }));
    // The count is taken once no child is left, so it can return to this baseline after the next
    // child's descriptors are released.
    const size_t before = engine_test::OpenDescriptorCount();
    ASSERT_TRUE(redirector.Open(ChildCommand(L"marker-sleep 1")));
    ASSERT_TRUE(WaitUntil([&] { return recorder.Output() == L"ready\n"; }));
    redirector.Close();
    // Held on to, the terminal would block a child that writes on once its buffer is full.
    // (The supervisor's watch on the child goes when the child ends, a second later.)
    EXPECT_TRUE(WaitUntil([&] { return engine_test::OpenDescriptorCount() == before; }, 5000));
}

TEST(Redirector, CloseGivesUpOnAReaderStuckInACallbackAndItCallsNoMore) {
    CRedirector redirector;
    Recorder recorder;
    recorder.Attach(redirector);
    // Shared with the stuck reader, which outlives this test's stack by a little.
    struct Stuck {
        // Both events are shared through shared_ptr, so the reader that is still inside the
        // callback after Close returns uses live objects.
        platform::Event release{true};
        platform::Event left{true};
        std::atomic<int> outputs{0};
    };
    auto stuck = std::make_shared<Stuck>();
    // Counts the call, then blocks on release for up to 20 s, so the reader thread stays inside
    // the callback while Close runs.
    redirector.outputCallback = [stuck](CRedirector*, const std::wstring&) {
        ++stuck->outputs;
        stuck->release.Wait(20000);
        stuck->left.Set();
    };
    ASSERT_TRUE(redirector.Open(ChildCommand(L"flood 64")));
    ASSERT_TRUE(WaitUntil([&] { return stuck->outputs == 1; }));
    redirector.Close();  // gives up after 5 s
    // Giving up on the reader is reported once on errorCallback, with this text.
    EXPECT_EQ(recorder.errors, std::vector<std::wstring>{L"The redir thread is dead\r\n"});
    stuck->release.Set();
    ASSERT_TRUE(stuck->left.Wait(10000));
    // Once released, the reader leaves the callback. The pause gives it time to call again, and
    // outputs staying at 1 shows it does not, even though flood 64 had more to send.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(stuck->outputs, 1);
    std::lock_guard lock(recorder.mutex);
    // No ended callback arrives either.
    EXPECT_TRUE(recorder.ended.empty());
}

TEST(Redirector, ReaderCanRestartItsChildFromTheEndedCallback) {
    CRedirector redirector;
    std::mutex mutex;
    int starts = 1;
    platform::Event finished(true);
    // Runs on the reader thread, and calling Open from there restarts the child on the same
    // redirector. starts counts children from 1, so three children run in all before finished is
    // set.
    redirector.endedCallback = [&](CRedirector* source, const std::wstring&) {
        std::lock_guard lock(mutex);
        if (starts < 3) {
            ++starts;
            EXPECT_TRUE(source->Open(ChildCommand(L"print 10")));
        } else {
            finished.Set();
        }
    };
    ASSERT_TRUE(redirector.Open(ChildCommand(L"print 10")));
    ASSERT_TRUE(finished.Wait(10000));
    redirector.Close();
}

TEST(Redirector, NoDescriptorOrChildIsLeftBehind) {
    {
        CRedirector warmUp;  // the first child starts the process-wide child supervisor
        ASSERT_TRUE(warmUp.Open(ChildCommand(L"exit")));
    }
    // Children of earlier tests would take their supervision descriptors along when they end.
    ASSERT_TRUE(WaitUntil([] { return engine_test::ChildCount(false) == 0; }));
    size_t before = engine_test::OpenDescriptorCount();
    for (int round = 0; round < 5; ++round) {
        CRedirector redirector;
        Recorder recorder;
        recorder.Attach(redirector);
        ASSERT_TRUE(redirector.Open(ChildCommand(L"print 100")));
        ASSERT_TRUE(WaitUntil([&] { return recorder.HasEnded(); }));
        // A failed Open and a RunAndCapture in each round must also give back their descriptors.
        EXPECT_FALSE(redirector.Open(L"/nonexistent/program"));
        // print 3 gives the digits 012 with no line end.
        EXPECT_EQ(RunAndCapture(ChildCommand(L"print 3"), 0), L"012");
    }
    EXPECT_TRUE(WaitUntil([&] { return engine_test::OpenDescriptorCount() == before; }));
    EXPECT_TRUE(WaitUntil([] { return engine_test::ChildCount(true) == 0; }));
}

}  // namespace
