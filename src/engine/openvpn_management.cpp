/*
 * Runs one background session that connects to OpenVPN's management socket, splits what it reads
 * into lines and writes back whatever the handler returns. Start replaces any earlier session, and
 * Stop wakes the session and waits for it. The session is shared with its thread, so it outlives a
 * Stop whose wait runs out.
 */
#include "engine/openvpn_management.h"

#include "platform/local_connection.h"
#include "platform/thread.h"

namespace {

// OpenVPN opens its socket within moments of starting; one that never does has failed, and
// its end restarts the whole run.
constexpr uint32_t kConnectTimeoutMs = 10000;
constexpr uint32_t kStopWaitMs = 5000;
// Management lines are short; a longer one is not from a well-behaved program and is dropped.
constexpr size_t kLineLimit = 4096;

}  // namespace

struct OpenVpnManagement::Session {
    platform::LocalConnection connection;
    platform::Thread thread;
    LineHandler handler;
};

OpenVpnManagement::~OpenVpnManagement() {
    Stop();
}

bool OpenVpnManagement::Start(const std::string& socketPath, LineHandler handler) {
    Stop();
    auto session = std::make_shared<Session>();
    session->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    // The lambda holds its own reference to the session, so the connection and handler stay alive
    // after session_ lets go of it.
    session->thread =
        platform::Thread::Start([session, socketPath] { Serve(session, socketPath); });
    // When the thread does not start, session_ stays empty, so a later Stop has nothing to wait
    // for.
    if (!session->thread.IsValid()) {
        return false;
    }
    session_ = session;
    return true;
}

void OpenVpnManagement::Stop() {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        // The session is moved out under the lock, so only one caller wakes it and waits for it,
        // and the wait runs unlocked.
        session = std::move(session_);
    }
    if (session) {
        session->connection.Wake();
        session->thread.Wait(kStopWaitMs);
    }
}

void OpenVpnManagement::Serve(const std::shared_ptr<Session>& session,
                              const std::string& socketPath) {
    if (!session->connection.Connect(socketPath, kConnectTimeoutMs)) {
        return;
    }
    std::string line;
    bool overlong = false;
    char buffer[1024];
    size_t got = 0;
    while (session->connection.Read(buffer, sizeof buffer, got) ==
           platform::LocalConnection::ReadStatus::kData) {
        for (size_t i = 0; i < got; ++i) {
            char c = buffer[i];
            if (c != '\n') {
                // Once a line holds 4096 characters, every further one sets overlong, and the line
                // reaches no handler at its newline. A 5000-character line is skipped, and the
                // next line starts clean.
                overlong = overlong || line.size() >= kLineLimit;
                if (!overlong && c != '\r') {
                    line.push_back(c);
                }
                continue;
            }
            std::string reply = overlong ? "" : session->handler(line);
            // An empty reply writes nothing, and a failed write ends the session. Text after the
            // last newline is never handled.
            if (!reply.empty() && !session->connection.Write(reply)) {
                return;
            }
            line.clear();
            overlong = false;
        }
    }
}

bool IsAuthCredentialRequest(std::string_view line) {
    return line.starts_with(">PASSWORD:Need 'Auth' username/password");
}

bool ParseVerbosityAnswer(std::string_view line, std::string& verbosity) {
    constexpr std::string_view kPrefix = "SUCCESS: verb=";
    if (!line.starts_with(kPrefix)) {
        return false;
    }
    std::string_view digits = line.substr(kPrefix.size());
    // Verbosities run from 0 to 11.
    if (digits.empty() || digits.size() > 2 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    verbosity = digits;
    return true;
}

std::string ManagementQuote(std::string_view value) {
    std::string quoted = "\"";
    for (char c : value) {
        // a"b\c becomes "a\"b\\c"; control characters pass through unchanged.
        if (c == '\\' || c == '"') {
            quoted.push_back('\\');
        }
        quoted.push_back(c);
    }
    return quoted + "\"";
}
