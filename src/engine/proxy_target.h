#pragma once
// What the system proxy routing needs from the engine that runs the local HTTP proxy.

#include <cstdint>

class ProxyTarget {
public:
    virtual ~ProxyTarget() = default;

    // Route through a PAC file (true) or a fixed system proxy (false).
    virtual bool UsePac() const = 0;
    // Cleared when PAC routing cannot be set up and the fixed proxy is used instead.
    virtual void SetUsePac(bool usePac) = 0;
    // Port of the local HTTP proxy on 127.0.0.1.
    virtual int32_t HttpPort() const = 0;
};
