#pragma once
// Real obfuscation servers for the simulated nodes: one ss-server per <node-server> (on the
// node's loopback address) and per <bridge-server> (a bridge relay the tunnel reaches, which
// forwards to the node). They start before the simulator announces "ready" and end with it;
// a simulator that dies takes them along (parent-death signal).
//
//   <node-server host="127.0.0.11" obfProt="0" method="aes-256-cfb" obfSecret="k"/>
//   <bridge-server host="127.0.0.31" obfProt="0" method="aes-256-cfb" obfSecret="b"/>
//
// obfProt 0 picks a free port, written back into the configuration so that MakeConnect
// answers the port the server listens on. nameserver="127.0.0.1:5353" makes the server
// resolve the names its clients ask for there (a test's own resolver) instead of the system's.

#include <sys/types.h>
#include <string>
#include <vector>

#include "sim_config.h"

namespace sim {

class NodeServers {
public:
    NodeServers() = default;
    ~NodeServers();
    NodeServers(const NodeServers&) = delete;
    NodeServers& operator=(const NodeServers&) = delete;

    // Starts every configured server and waits (bounded) until each listens. False, with a
    // message, when one could not be started; those already started are ended.
    bool Start(SimConfig& config, std::string& error);
    // Ends every server: a polite signal, then a kill after a short grace; all are reaped.
    void Stop();

private:
    bool StartOne(tinyxml2::XMLElement& server, std::string& error);

    std::vector<pid_t> servers_;
};

// The records MakeConnect answers for the chosen node (`remoteIp`) and bridge (`bridgeIp`):
// a <confuse> from the node's <node-server> and a <bridge> from the bridge's <bridge-server>
// when configured; the other children of <connect> as they stand.
void AddConnectRecords(const SimConfig& config, const std::string& remoteIp,
                       const std::string& bridgeIp, tinyxml2::XMLElement& root);

}  // namespace sim
