#include "engine/node_probe.h"

#include <string_view>

#include "app/strings.h"
#include "platform/net_probe.h"

namespace {

constexpr size_t kEchoPayloadBytes = 64;
constexpr char kEchoPayloadByte = static_cast<char>(0xAA);

IcmpContext processContext;

// A node answers within the clock's resolution on loopback or a very near network; such a
// measurement still counts, and 0 is what the node catalogue reads as "not measured".
int32_t ReportedDelay(int32_t measured) {
    return measured == 0 ? 1 : measured;
}

const std::wstring& ProbeHostOf(const ProbedNode& node) {
    return node.pingHost.empty() ? node.ip : node.pingHost;
}

}  // namespace

void InitIcmp() {
    processContext.socketKind = platform::DetectIcmpSocket();
}

const IcmpContext& ProcessIcmpContext() {
    return processContext;
}

int32_t TcpConnectProbe(const std::wstring& host, uint16_t port) {
    uint32_t address = 0;
    if (!platform::ParseIPv4(WideToOem(host), address)) {
        return -1;
    }
    return ReportedDelay(platform::TcpConnectTime(address, port, kProbeTimeoutMs));
}

bool IcmpEchoProbe(const IcmpContext& context, ProbedNode& node, NodeDelayReceiver* receiver) {
    if (!context.IsComplete()) {
        return false;
    }
    uint32_t address = 0;
    if (!platform::ResolveIPv4(WideToOem(ProbeHostOf(node)), address)) {
        return false;
    }
    // Never destroyed: probe threads may still be echoing while the process exits.
    static const std::string* payload = new std::string(kEchoPayloadBytes, kEchoPayloadByte);
    const int32_t roundTrip =
        ReportedDelay(platform::IcmpEcho(context.socketKind, address, *payload, kProbeTimeoutMs));
    if (roundTrip >= 0) {
        node.delay = roundTrip;
    }
    if (receiver != nullptr) {
        receiver->OnNodeDelay(node.ip, &node);
    }
    return true;
}

void ProbeNode(const IcmpContext& context, ProbedNode& node, NodeDelayReceiver* receiver) {
    if (node.pingPort <= 0) {
        IcmpEchoProbe(context, node, receiver);
        return;
    }
    const std::wstring& host = ProbeHostOf(node);
    node.delay = TcpConnectProbe(host, static_cast<uint16_t>(node.pingPort));
    if (receiver != nullptr) {
        receiver->OnNodeDelay(host, &node);
    }
}
