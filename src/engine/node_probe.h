#pragma once
// Delay probes of the service's nodes: a TCP connect to the node's probe port, or an ICMP
// echo when it has none.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/icmp.h"

// The part of a node record that the probes read and write. Probe threads write `delay` while
// the views read it, so it is atomic.
struct ProbedNode {
    std::atomic<int32_t> delay{-1};  // ms; -1 until measured and after a failed TCP probe
    std::wstring ip;
    int32_t pingPort = 0;   // 0 or less: ICMP echo
    std::wstring pingHost;  // "" means ip

    ProbedNode() = default;
    ProbedNode(const ProbedNode& other)
        : delay(other.delay.load()),
          ip(other.ip),
          pingPort(other.pingPort),
          pingHost(other.pingHost) {}
    ProbedNode& operator=(const ProbedNode& other) {
        delay = other.delay.load();
        ip = other.ip;
        pingPort = other.pingPort;
        pingHost = other.pingHost;
        return *this;
    }
    virtual ~ProbedNode() = default;
};

// The window message that carries a probe result to its receiver.
inline constexpr unsigned MSG_NODE_DELAY = 101024;

// Receiver of probe results (a window: it posts or sends MSG_NODE_DELAY to itself). Called on
// the probe's thread; it must not wait for probe threads.
class NodeDelayReceiver {
public:
    virtual ~NodeDelayReceiver() = default;
    // `host` is the probed host text, `node` the measured record.
    virtual void OnNodeDelay(const std::wstring& host, ProbedNode* node) = 0;
};

// Which echo socket works in this process; set up once while the client starts.
struct IcmpContext {
    platform::IcmpSocketKind socketKind = platform::IcmpSocketKind::kNone;
    bool IsComplete() const { return socketKind != platform::IcmpSocketKind::kNone; }
};

void InitIcmp();
const IcmpContext& ProcessIcmpContext();

inline constexpr uint32_t kProbeTimeoutMs = 3000;

// Milliseconds a TCP connect to the dotted IPv4 host took, at least 1; -1 when it failed.
int32_t TcpConnectProbe(const std::wstring& host, uint16_t port);

// Echoes the node's pingHost (else ip) and, on a reply, stores the round trip (at least 1 ms)
// as its delay; then reports the node with its ip text. False (and no report) when the context is
// not complete or the host does not resolve.
bool IcmpEchoProbe(const IcmpContext& context, ProbedNode& node, NodeDelayReceiver* receiver);

// One node's probe: TCP when it has a probe port (a failure stores -1), else ICMP echo.
void ProbeNode(const IcmpContext& context, ProbedNode& node, NodeDelayReceiver* receiver);
