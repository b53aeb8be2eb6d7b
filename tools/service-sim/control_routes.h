#pragma once
// The control interface of the simulator under "/_sim/":
//   POST /_sim/inject    operation, listener (empty: all), status, result, delay (ms), body,
//                        close (1): changes the answers of one operation
//   GET  /_sim/requests  every request received, as XML
//   POST /_sim/reset     forgets injections and requests, restores the configured accounts
//   POST /_sim/activate  account: activates it, as following the activation mail's link does
//   POST /_sim/shutdown  ends the simulator

#include <functional>

#include "sim_state.h"

namespace httplib {
class Server;
}

namespace sim {

void AddControlRoutes(httplib::Server& server, SimState& state,
                      const std::function<void()>& requestShutdown);

}  // namespace sim
