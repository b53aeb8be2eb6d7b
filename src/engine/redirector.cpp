#include "engine/redirector.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <vector>

#include "app/strings.h"
#include "engine/command_line.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace {

constexpr size_t kChunkBytes = 255;
constexpr uint32_t kReaderStopWaitMs = 5000;

// Bytes at the end of `data` that begin a UTF-8 sequence the chunk does not finish; they are
// held back for the next chunk so that no character is torn in two.
size_t IncompleteUtf8Tail(const char* data, size_t size) {
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        auto byte = static_cast<unsigned char>(data[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // continuation byte: look further back for the lead
        }
        size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// How long a chunk that ends inside a line waits for the rest of the line. Programs print a
// line in one go; a burst of lines read in pieces of 255 bytes would otherwise cut lines (and
// the words the owner looks for) at arbitrary places. A prompt without a line end waits no
// longer than this.
constexpr uint32_t kLineRestWaitMs = 20;

// Bytes after the last line end of `data`; all of them when it holds none.
size_t UnfinishedLineTail(const char* data, size_t size) {
    size_t lineEnd = std::string_view(data, size).rfind('\n');
    return lineEnd == std::string_view::npos ? size : size - lineEnd - 1;
}

}  // namespace

struct CRedirector::Session {
    platform::ChildConsole console;
    platform::Thread reader;
    // Set once the redirector has let go of this session: the reader makes no more calls.
    std::atomic<bool> released{false};
};

namespace {
// The session whose reader runs on this thread, so that Close never waits for itself.
thread_local const void* readerSessionOfThisThread = nullptr;
}  // namespace

CRedirector::~CRedirector() {
    Close();
}

void CRedirector::OnOutput(const std::wstring& text) {
    if (outputCallback) {
        outputCallback(this, text);
    }
}

void CRedirector::OnError(const std::wstring& text) {
    if (errorCallback) {
        errorCallback(this, text);
    }
}

void CRedirector::Close() {
    std::vector<std::shared_ptr<Session>> pending;
    {
        std::lock_guard lock(mutex_);
        RetireCurrent();
        pending = retired_;
    }
    WaitForReaders(pending);
}

bool CRedirector::Open(const std::wstring& commandLine) {
    return Open(ProgramArguments(commandLine));
}

bool CRedirector::Open(const std::vector<std::string>& arguments,
                       const std::string& workingDirectory) {
    std::vector<std::shared_ptr<Session>> pending;
    int error = 0;
    {
        // One lock from letting go of the running session to holding the new one: two Opens
        // at once each start a child, and the one displaced is let go like any closed one.
        std::lock_guard lock(mutex_);
        RetireCurrent();
        pending = retired_;
        auto session = std::make_shared<Session>();
        error = session->console.Start(arguments, workingDirectory);
        if (error == 0) {
            session->reader = platform::Thread::Start([this, session] { ReadUntilEnd(session); });
            if (session->reader.IsValid()) {
                session_ = std::move(session);
            } else {
                error = EAGAIN;
            }
        }
    }
    WaitForReaders(pending);
    if (error == 0) {
        return true;
    }
    OnError(FormatText(L"Redirect console error: %x\r\n", static_cast<unsigned>(error)));
    errno = error;
    return false;
}

void CRedirector::ForgetEndedReaders() {
    std::erase_if(retired_, [](const std::shared_ptr<Session>& session) {
        return session->reader.HasEnded();
    });
}

void CRedirector::RetireCurrent() {
    ForgetEndedReaders();
    if (session_) {
        session_->released = true;
        session_->console.Wake();
        retired_.push_back(std::move(session_));
    }
}

void CRedirector::WaitForReaders(const std::vector<std::shared_ptr<Session>>& sessions) {
    const uint32_t start = platform::TickCount();
    for (const std::shared_ptr<Session>& session : sessions) {
        if (readerSessionOfThisThread == session.get()) {
            continue;  // the reader ends after the callback that called us returns
        }
        const uint32_t elapsed = platform::TickCount() - start;
        const uint32_t left = elapsed < kReaderStopWaitMs ? kReaderStopWaitMs - elapsed : 0;
        if (!session->reader.Wait(left)) {
            // Stuck in an owner's callback; threads cannot be ended from outside here, but
            // once the callback returns the reader stops without touching this redirector.
            OnError(L"The redir thread is dead\r\n");
            break;
        }
    }
    // The terminal of a let-go session closes with its last holder: held on here, it would
    // leave a child that writes on blocked for ever.
    std::lock_guard lock(mutex_);
    ForgetEndedReaders();
}

bool CRedirector::Write(const std::wstring& text) {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        session = session_;
    }
    return session && session->console.Write(WideToOem(text));
}

void CRedirector::ReadUntilEnd(const std::shared_ptr<Session>& session) {
    readerSessionOfThisThread = session.get();
    char buffer[kChunkBytes];
    size_t held = 0;  // start of a character that the previous chunk did not finish
    // Every call into the owner is preceded by a look at `released`: once let go, the reader
    // must not touch this redirector, which may already be gone.
    for (bool reading = true; reading && !session->released;) {
        size_t got = 0;
        auto status = session->console.Read(buffer + held, kChunkBytes - held, got);
        if (session->released) {
            break;
        }
        switch (status) {
            case platform::ChildConsole::ReadStatus::kData: {
                size_t size = held + got;
                held = IncompleteUtf8Tail(buffer, size);
                // A chunk ends after its last whole line when more output follows at once; a
                // full chunk without any line end goes as it is.
                size_t unfinished = UnfinishedLineTail(buffer, size);
                bool roomForMore = unfinished < size || size < kChunkBytes;
                if (unfinished > held && roomForMore &&
                    session->console.OutputArrives(kLineRestWaitMs)) {
                    held = unfinished;
                }
                if (held == size) {
                    continue;
                }
                std::wstring text;
                AnsiToWide(std::string_view(buffer, size - held), text, 512);
                std::copy(buffer + size - held, buffer + size, buffer);
                OnOutput(text);
                break;
            }
            case platform::ChildConsole::ReadStatus::kEnded:
                if (held > 0) {
                    OnOutput(AnsiToWide(std::string_view(buffer, held)));
                }
                if (!session->released && endedCallback) {
                    endedCallback(this, L"Child process ended");
                }
                reading = false;
                break;
            case platform::ChildConsole::ReadStatus::kFailed:
                OnError(L"Read stdout pipe error\r\n");
                reading = false;
                break;
            case platform::ChildConsole::ReadStatus::kWoken:
                reading = false;
                break;
        }
    }
    if (!session->released) {
        Release(session);
    }
    readerSessionOfThisThread = nullptr;
}

void CRedirector::Release(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(mutex_);
    session->released = true;
    if (session_ == session) {
        session_.reset();
    }
}
