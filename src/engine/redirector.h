#pragma once
// Runs one long-lived helper program on a console of its own and hands what it prints to the
// owner's callbacks, on a reader thread of the redirector. The redirector never ends its child:
// helpers are ended by name (KillProcessesByName).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRedirector {
public:
    // `source` tells the owner which of its redirectors is calling.
    using Callback = std::function<void(CRedirector* source, const std::wstring& text)>;

    CRedirector() = default;
    virtual ~CRedirector();
    CRedirector(const CRedirector&) = delete;
    CRedirector& operator=(const CRedirector&) = delete;

    // Output chunks of at most 255 bytes, in the order printed; a line may span two chunks.
    virtual void OnOutput(const std::wstring& text);
    // The redirector's own error texts.
    virtual void OnError(const std::wstring& text);
    // Stops the reader thread and lets go of the console; the child keeps running. Safe from
    // any thread, the reader thread (inside a callback) included, and any number of times.
    virtual void Close();

    // Starts the child and its reader thread; a running redirector is closed first. Calls
    // from several threads at once are served one after the other.
    bool Open(const std::wstring& commandLine);
    // The same from an argument list (program first, UTF-8), for arguments that hold values
    // from outside: each stays exactly one argument, whatever spaces or quotes it contains. The
    // child runs in `workingDirectory` when that is not empty.
    bool Open(const std::vector<std::string>& arguments, const std::string& workingDirectory = "");
    // Sends exactly the text's bytes to the child's input, waiting (bounded) while the child
    // has not yet read what came before; false when the child is gone or never reads.
    bool Write(const std::wstring& text);

    // Set by the owner before the first Open and never changed.
    Callback outputCallback;
    Callback errorCallback;
    Callback endedCallback;  // "Child process ended", once, when the child closes its output

private:
    struct Session;
    void ReadUntilEnd(const std::shared_ptr<Session>& session);
    void Release(const std::shared_ptr<Session>& session);
    // Lets go of the running session (under mutex_); its reader stops at its next look.
    void RetireCurrent();
    void ForgetEndedReaders();  // under mutex_
    // Bounded wait for the readers of let-go sessions, never for the calling reader itself.
    void WaitForReaders(const std::vector<std::shared_ptr<Session>>& sessions);

    std::mutex mutex_;
    std::shared_ptr<Session> session_;
    // Let-go sessions whose readers may not have ended yet; Close waits for them too, so no
    // callback comes after Close returns.
    std::vector<std::shared_ptr<Session>> retired_;
};
