#pragma once
// A listening TCP socket on the loopback address and the connections it accepts. Blocking calls
// can be woken from another thread with Interrupt, which is how servers shut down without
// polling.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class TcpConnection {
public:
    explicit TcpConnection(int descriptor) : descriptor_(descriptor) {}
    // A client connection to a local server (tests, load programs); null when refused.
    static std::unique_ptr<TcpConnection> Connect(const char* ipv4Address, uint16_t port);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Bytes received (above 0); 0 when the peer closed or reset the connection, or after
    // Interrupt; -1 on an error or when nothing arrived within timeoutMs.
    int Receive(char* buffer, size_t size, uint32_t timeoutMs);
    // True when every byte was handed to the system within timeoutMs.
    bool SendAll(const char* data, size_t size, uint32_t timeoutMs);
    // Safe from any thread: wakes a blocked Receive or SendAll, which then fails, as does
    // every later call.
    void Interrupt();

private:
    const int descriptor_;
};

class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on 127.0.0.1 at `port` (0 lets the system choose) with the largest backlog.
    bool Listen(uint16_t port);
    // The same on another loopback address (host byte order); false for an address outside
    // 127.0.0.0/8.
    bool Listen(uint16_t port, uint32_t loopbackAddress);
    // The port listened on; 0 when not listening.
    uint16_t Port() const { return port_; }
    // Blocks until a client connects; null after Interrupt or on a lasting error.
    std::unique_ptr<TcpConnection> Accept();
    // Safe from any thread: wakes a blocked Accept, which returns null from then on.
    void Interrupt();
    // Releases the socket; call only when no thread is inside Accept.
    void Close();

private:
    int descriptor_ = -1;
    uint16_t port_ = 0;
};

}  // namespace platform
