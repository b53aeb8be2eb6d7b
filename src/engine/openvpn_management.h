#pragma once
// The OpenVPN program's management interface on a local socket. OpenVPN built for systemd
// desktops asks for credentials through a password agent instead of its console, so the
// client answers the credential request here. One connection per run of the program, read
// line by line on a thread of its own.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class OpenVpnManagement {
public:
    // Receives every line the program sends (without its line end) and returns the commands
    // to send back, "" for none.
    using LineHandler = std::function<std::string(const std::string& line)>;

    OpenVpnManagement() = default;
    ~OpenVpnManagement();
    OpenVpnManagement(const OpenVpnManagement&) = delete;
    OpenVpnManagement& operator=(const OpenVpnManagement&) = delete;

    // Ends any earlier connection, then, on a new thread, connects to `socketPath` as soon as
    // the program listens there (for a bounded time) and serves its lines until it closes the
    // connection. False when the thread could not be started.
    bool Start(const std::string& socketPath, LineHandler handler);
    // Ends the connection and waits for its thread. Never call it from the handler.
    void Stop();

private:
    struct Session;
    static void Serve(const std::shared_ptr<Session>& session, const std::string& socketPath);

    std::mutex mutex_;
    std::shared_ptr<Session> session_;
};

// True for the program's request for the user name and password of the connection.
bool IsAuthCredentialRequest(std::string_view line);

// The command asking for the current log verbosity, and its answer ("SUCCESS: verb=3"):
// true with the verbosity's digits for an answer.
inline constexpr char kVerbosityQuery[] = "verb";
bool ParseVerbosityAnswer(std::string_view line, std::string& verbosity);

// The value as one parameter of a management command: in double quotes, with backslashes
// and double quotes escaped. The value must hold no line end (a command ends there).
std::string ManagementQuote(std::string_view value);
