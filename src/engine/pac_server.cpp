#include "engine/pac_server.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/file_helpers.h"
#include "engine/pac_request.h"
#include "platform/clock.h"
#include "platform/tcp_server.h"

namespace {

std::atomic<uint16_t> pacPort{0};

constexpr size_t kReceiveChunk = 1024;
// Each connection has a thread; past this many at once, new clients are turned away.
constexpr size_t kMaxOpenConnections = 256;
constexpr char kServedTarget[] = "/proxy.pac";
constexpr char kNotFound[] = "HTTP/1.1 404 Not Found\nContent-Length: 0\n\n";
constexpr char kNotImplemented[] = "HTTP/1.1 501 Not Implemented\nContent-Length: 0\n\n";

}  // namespace

uint16_t PacPort() {
    return pacPort.load();
}

void SetPacPort(uint16_t port) {
    pacPort.store(port);
}

// What the listener and the connection threads share; it outlives the server object when a
// connection thread is still finishing.
struct PacServer::Shared {
    std::wstring documentRoot;  // with a trailing separator
    uint32_t requestTimeoutMs = 0;
    platform::TcpListener listener;
    std::mutex mutex;
    std::condition_variable allClosed;
    std::set<platform::TcpConnection*> open;  // guarded by mutex
    bool stopping = false;                    // guarded by mutex
};

namespace {

using Shared = PacServer::Shared;

// Only the generated PAC file is ever served: the target is compared, never used as a path.
void ServeFile(Shared& shared, platform::TcpConnection& connection, const std::string& target) {
    // Read first so that the Content-Length always matches the bytes that follow.
    std::string body;
    if (target != kServedTarget || !ReadFileBytes(shared.documentRoot + L"proxy.pac", body)) {
        connection.SendAll(kNotFound, sizeof(kNotFound) - 1, shared.requestTimeoutMs);
        return;
    }
    std::string head =
        WideToUtf8(FormatText(L"HTTP/1.1 200 OK\nContent-Length: %ld\nContent-Type: "
                              L"application/x-ns-proxy-autoconfig\nConnection: Close\n\n",
                              static_cast<long>(body.size())));
    if (connection.SendAll(head.data(), head.size(), shared.requestTimeoutMs)) {
        connection.SendAll(body.data(), body.size(), shared.requestTimeoutMs);
    }
}

// Receives until the request is complete; false when the client closed, fell silent past the
// deadline, or sent a head too large or one that can never be answered.
bool ReceiveRequest(Shared& shared, platform::TcpConnection& connection, PacRequest& request) {
    std::string head;
    char chunk[kReceiveChunk];
    int64_t bodyExpected = -1;  // -1 until the head has been parsed
    uint32_t started = platform::TickCount();
    for (;;) {
        uint32_t elapsed = platform::TickCount() - started;
        if (elapsed >= shared.requestTimeoutMs) {
            return false;
        }
        int received = connection.Receive(chunk, sizeof(chunk), shared.requestTimeoutMs - elapsed);
        if (received <= 0) {
            return false;
        }
        if (bodyExpected >= 0) {
            // The body is of no use to anyone, so it is counted, not kept.
            bodyExpected -= received;
            if (bodyExpected <= 0) {
                return true;
            }
            continue;
        }
        head.append(chunk, static_cast<size_t>(received));
        PacParseResult result = ParsePacRequest(head, request);
        if (result == PacParseResult::kComplete) {
            return true;
        }
        if (request.headLength > 0) {
            bodyExpected = request.bodyExpected;
            continue;
        }
        if (head.size() >= kPacRequestHeadLimit) {
            return false;
        }
    }
}

void ServeConnection(Shared& shared, platform::TcpConnection& connection) {
    PacRequest request;
    if (!ReceiveRequest(shared, connection, request)) {
        return;
    }
    if (request.method == PacMethod::kGet) {
        ServeFile(shared, connection, request.target);
    } else {
        connection.SendAll(kNotImplemented, sizeof(kNotImplemented) - 1, shared.requestTimeoutMs);
    }
}

// Registers the connection unless the server is stopping or full; false when it was refused.
bool Register(Shared& shared, platform::TcpConnection* connection) {
    std::lock_guard lock(shared.mutex);
    if (shared.stopping || shared.open.size() >= kMaxOpenConnections) {
        return false;
    }
    shared.open.insert(connection);
    return true;
}

// Closes the connection under the lock, so that Stop never reaches a closed one.
void Unregister(Shared& shared, std::shared_ptr<platform::TcpConnection>& connection) {
    std::lock_guard lock(shared.mutex);
    shared.open.erase(connection.get());
    connection.reset();
    if (shared.open.empty()) {
        shared.allClosed.notify_all();
    }
}

void Listen(const std::shared_ptr<Shared>& shared) {
    while (std::unique_ptr<platform::TcpConnection> accepted = shared->listener.Accept()) {
        if (!Register(*shared, accepted.get())) {
            continue;
        }
        std::shared_ptr<platform::TcpConnection> owned(std::move(accepted));
        platform::Thread thread = platform::Thread::Start([shared, owned]() mutable {
            ServeConnection(*shared, *owned);
            Unregister(*shared, owned);
        });
        if (!thread.IsValid()) {
            Unregister(*shared, owned);
        }
    }
}

}  // namespace

PacServer::PacServer(uint32_t requestTimeoutMs) : shared_(std::make_shared<Shared>()) {
    shared_->documentRoot = ModuleFolder();
    shared_->requestTimeoutMs = requestTimeoutMs;
}

PacServer::~PacServer() {
    Stop();
}

bool PacServer::Start() {
    Stop();
    uint16_t port = PacPort();
    if (port == 0 || !shared_->listener.Listen(port)) {
        return false;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = false;
    }
    std::shared_ptr<Shared> shared = shared_;
    listenerThread_ = platform::Thread::Start([shared] { Listen(shared); });
    if (!listenerThread_.IsValid()) {
        shared_->listener.Close();
        return false;
    }
    return true;
}

void PacServer::Stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->listener.Interrupt();
    listenerThread_.Wait();
    listenerThread_ = platform::Thread();
    shared_->listener.Close();
    std::unique_lock lock(shared_->mutex);
    for (platform::TcpConnection* connection : shared_->open) {
        connection->Interrupt();
    }
    shared_->allClosed.wait(lock, [this] { return shared_->open.empty(); });
}
