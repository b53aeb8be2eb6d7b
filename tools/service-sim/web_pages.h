#pragma once
// What a listener serves besides the web API: the service's web pages behind the redirect
// links, and an answer to any other path, which the client's reachability probes (HEAD on a
// base URL) receive.

#include <string>

#include "sim_config.h"
#include "sim_state.h"

namespace httplib {
class Server;
}

namespace sim {

// Before the API routes: ".../Win/<version>/Redirect?GoTo=<page>&…" (injections under the
// operation name "Redirect").
void AddRedirectRoutes(httplib::Server& server, const std::string& listener,
                       const SimConfig& config, SimState& state);

// After every other route: any other path answers 200 (injections under "Probe").
void AddProbeRoute(httplib::Server& server, const std::string& listener, SimState& state);

}  // namespace sim
