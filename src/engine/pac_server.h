#pragma once
// The local HTTP server that offers the generated PAC file to browsers. It listens on the
// loopback address only and serves nothing but "/proxy.pac" from the module folder (which also
// holds the settings database).

#include <cstdint>
#include <memory>

#include "platform/thread.h"

// The server's port, one value for the whole process; 0 while no port is chosen.
uint16_t PacPort();
void SetPacPort(uint16_t port);

class PacServer {
public:
    // How long a client may take to send its request before it is dropped.
    static constexpr uint32_t kDefaultRequestTimeoutMs = 10000;

    // The document root is the module folder at the time of construction.
    explicit PacServer(uint32_t requestTimeoutMs = kDefaultRequestTimeoutMs);
    ~PacServer();
    PacServer(const PacServer&) = delete;
    PacServer& operator=(const PacServer&) = delete;

    // Listens on the PAC port; false when it is 0 or the socket cannot be set up.
    bool Start();
    // Ends the listener and every open connection; safe when not started.
    void Stop();

    struct Shared;

private:
    const std::shared_ptr<Shared> shared_;
    platform::Thread listenerThread_;
};
