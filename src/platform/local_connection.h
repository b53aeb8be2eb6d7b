#pragma once
// A client connection to a local (Unix domain) stream socket that another program of the
// client's user listens on, such as a helper's control interface.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class LocalConnection {
public:
    enum class ReadStatus { kData, kEnded, kWoken, kFailed };

    LocalConnection();
    ~LocalConnection();
    LocalConnection(const LocalConnection&) = delete;
    LocalConnection& operator=(const LocalConnection&) = delete;

    // Connects to the socket at `path`, trying again every 10 ms while it is not there yet or
    // not listening, for at most timeoutMs. False on time-out, on Wake, or when the path is
    // too long for a socket address.
    bool Connect(const std::string& path, uint32_t timeoutMs);

    // Waits without time limit until data arrives (kData, `got` bytes), the other side closes
    // (kEnded), Wake was called (kWoken; stays so) or reading fails (kFailed).
    ReadStatus Read(char* buffer, size_t capacity, size_t& got);
    // Ends a Connect or Read in progress on another thread, and every later one.
    void Wake();
    // Writes all the bytes; false when the connection cannot take them.
    bool Write(std::string_view bytes);

private:
    struct Descriptors;
    std::unique_ptr<Descriptors> fds_;
};

}  // namespace platform
