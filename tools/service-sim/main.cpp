// tervane-sim: a local stand-in for the service's web API.
//   tervane-sim <configuration.xml>
// Prints "listener <name> <scheme> <port>" per listener, then "ready", and serves until it is
// told to stop (SIGTERM, SIGINT or POST /_sim/shutdown).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "node_servers.h"
#include "shutdown.h"
#include "sim_config.h"
#include "sim_server.h"
#include "sim_state.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tervane-sim <configuration.xml>\n";
        return 2;
    }
    sim::BlockShutdownSignals();
    sim::SimConfig config;
    std::string error;
    if (!config.Load(argv[1], error)) {
        std::cerr << "tervane-sim: " << error << "\n";
        return 1;
    }
    // Started while the simulator has only this thread, which lives until the end: the
    // servers' parent-death signal is tied to the thread that started them.
    sim::NodeServers nodeServers;
    if (!nodeServers.Start(config, error)) {
        std::cerr << "tervane-sim: " << error << "\n";
        return 1;
    }
    sim::SimState state;
    state.Accounts().Load(config.Root());
    sim::SimServer server(config, state);
    std::vector<int> ports;
    if (!server.Start(ports, error)) {
        std::cerr << "tervane-sim: " << error << "\n";
        return 1;
    }
    for (size_t i = 0; i < ports.size(); ++i) {
        const sim::ListenerConfig& listener = config.Listeners()[i];
        std::cout << "listener " << listener.name << " " << (listener.https ? "https" : "http")
                  << " " << ports[i] << "\n";
    }
    std::cout << "ready" << std::endl;
    sim::WaitForShutdown();
    server.Stop();
    nodeServers.Stop();
    return 0;
}
