#pragma once
// A name server on a loopback UDP port that knows one name, answering it with 127.0.0.1 and
// every other name with "no such name". It lets a node server resolve a page's name to the
// test's page server without touching the machine's own name service.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace test_support {

class LoopbackResolver {
public:
    explicit LoopbackResolver(std::string name) : name_(std::move(name)) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackResolver() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    LoopbackResolver(const LoopbackResolver&) = delete;
    LoopbackResolver& operator=(const LoopbackResolver&) = delete;

    // 0 when no socket could be had.
    uint16_t Port() const { return port_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd wanted{fd_, POLLIN, 0};
            if (poll(&wanted, 1, 100) <= 0) {
                continue;
            }
            unsigned char query[512];
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            ssize_t got = recvfrom(fd_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&peer),
                                   &peerLength);
            std::string answer;
            if (got > 0 && Answer(query, static_cast<size_t>(got), answer)) {
                sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                       peerLength);
            }
        }
    }

    // The reply to a query of one question; false for anything else.
    bool Answer(const unsigned char* query, size_t size, std::string& answer) const {
        if (size < 12 || query[4] != 0 || query[5] != 1) {
            return false;
        }
        std::string name;
        size_t at = 12;
        while (at < size && query[at] != 0) {
            size_t label = query[at];
            if (label > 63 || at + 1 + label >= size) {
                return false;
            }
            name += (name.empty() ? "" : ".") +
                    std::string(reinterpret_cast<const char*>(query) + at + 1, label);
            at += 1 + label;
        }
        if (at + 5 > size) {
            return false;
        }
        const size_t questionEnd = at + 5;
        const bool known = name == name_;
        const bool addressWanted = query[at + 1] == 0 && query[at + 2] == 1;  // type A
        answer.assign(reinterpret_cast<const char*>(query), questionEnd);
        answer[2] = static_cast<char>(0x84 | (query[2] & 0x01));  // answer, authoritative, RD
        answer[3] = static_cast<char>(known ? 0x80 : 0x83);       // RA; no such name
        answer[6] = 0;
        answer[7] = (known && addressWanted) ? 1 : 0;
        answer[8] = answer[9] = answer[10] = answer[11] = 0;
        if (known && addressWanted) {
            const unsigned char record[] = {0xC0, 0x0C, 0, 1, 0,   1, 0, 0,
                                            0,    60,   0, 4, 127, 0, 0, 1};
            answer.append(reinterpret_cast<const char*>(record), sizeof record);
        }
        return true;
    }

    std::string name_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace test_support
