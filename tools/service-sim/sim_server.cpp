#include "sim_server.h"

#include <httplib.h>

#include "api_routes.h"
#include "control_routes.h"
#include "shutdown.h"
#include "web_pages.h"

namespace sim {

namespace {

constexpr char kLoopback[] = "127.0.0.1";
// Enough workers that tests holding several answers back do not starve the others.
constexpr size_t kWorkersPerListener = 32;

}  // namespace

// Holds the server through a unique_ptr so its address stays fixed when the Listener moves into
// listeners_, because the serving thread keeps a reference to it.
struct SimServer::Listener {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
};

SimServer::SimServer(const SimConfig& config, SimState& state) : config_(config), state_(state) {}

SimServer::~SimServer() {
    Stop();
}

bool SimServer::Start(std::vector<int>& ports, std::string& error) {
    for (const ListenerConfig& listenerConfig : config_.Listeners()) {
        auto listener = std::make_unique<Listener>();
        if (listenerConfig.https) {
            listener->server = std::make_unique<httplib::SSLServer>(
                config_.CertificateFile().c_str(), config_.KeyFile().c_str());
        } else {
            listener->server = std::make_unique<httplib::Server>();
        }
        httplib::Server& server = *listener->server;
        if (!server.is_valid()) {
            error = "cannot set up listener " + listenerConfig.name + " (certificate?)";
            return false;
        }
        // httplib calls this to make the server's worker pool, so each listener gets its own pool
        // of kWorkersPerListener threads.
        server.new_task_queue = [] { return new httplib::ThreadPool(kWorkersPerListener); };
        Route(server, listenerConfig.name);
        int port = listenerConfig.port;
        if (port == 0) {
            port = server.bind_to_any_port(kLoopback);
        } else if (!server.bind_to_port(kLoopback, port)) {
            port = -1;
        }
        // Catches both kinds of failure: a non-positive result from bind_to_any_port, and the -1
        // set above when bind_to_port fails. Listeners started before this one stay in listeners_
        // and end with Stop.
        if (port <= 0) {
            error = "cannot bind listener " + listenerConfig.name;
            return false;
        }
        ports.push_back(port);
        listener->thread = std::thread([&server] { server.listen_after_bind(); });
        listeners_.push_back(std::move(listener));
    }
    return true;
}

// httplib tries handlers in the order they were added, so the redirect pattern goes before the API
// routes and the catch-all probe route goes last.
void SimServer::Route(httplib::Server& server, const std::string& name) {
    AddRedirectRoutes(server, name, config_, state_);
    AddApiRoutes(server, name, config_, state_);
    AddControlRoutes(server, state_, [] { RequestShutdown(); });
    AddProbeRoute(server, name, state_);
}

void SimServer::Stop() {
    state_.Stop();
    // Every server is told to stop before any thread is joined, so they wind down together.
    // Clearing listeners_ afterwards makes a second call, such as the destructor's, do nothing.
    for (auto& listener : listeners_) {
        listener->server->stop();
    }
    for (auto& listener : listeners_) {
        if (listener->thread.joinable()) {
            listener->thread.join();
        }
    }
    listeners_.clear();
}

}  // namespace sim
