#pragma once
// The service side of the client benchmark: tervane-sim with a catalogue of loopback nodes,
// a listener on each node's address for the delay probes, one real node server, and a module
// folder with the real helpers and the client's tables pointing at the simulator.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tcp_server.h"
#include "support/service_sim.h"

class BenchService {
public:
    // `nodes` nodes on 127.0.1.1 and up, in groups of ten; `folder` becomes the module folder.
    BenchService(int nodes, const std::filesystem::path& folder);

    bool Ready(std::string& error) const;
    int Nodes() const { return nodes_; }

private:
    std::string State() const;
    bool Seed(const std::filesystem::path& folder);

    int nodes_;
    uint16_t probePort_ = 0;
    std::vector<std::unique_ptr<platform::TcpListener>> probeListeners_;
    std::unique_ptr<test_support::ServiceSim> sim_;
    bool seeded_ = false;
};
