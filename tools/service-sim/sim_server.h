#pragma once
// The simulator's listeners: each one an HTTP or HTTPS server on loopback, answering the web
// API, the downloads and the control interface.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim_config.h"
#include "sim_state.h"

namespace httplib {
class Server;
}

namespace sim {

class SimServer {
public:
    SimServer(const SimConfig& config, SimState& state);
    ~SimServer();

    // Binds every listener on 127.0.0.1 and starts serving. False, with a message, when one
    // cannot be bound. `ports` receives each listener's bound port, in configuration order.
    bool Start(std::vector<int>& ports, std::string& error);
    // Stops every listener and waits for their threads.
    void Stop();

private:
    struct Listener;
    void Route(httplib::Server& server, const std::string& name);

    const SimConfig& config_;
    SimState& state_;
    std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace sim
