#pragma once
// The web API ("/Win/…" and "/AOS/…", behind any path prefix) and the downloads under
// "/client/" as one listener serves them.

#include <string>

#include "operations.h"
#include "sim_config.h"
#include "sim_state.h"

namespace httplib {
class Server;
}

namespace sim {

void AddApiRoutes(httplib::Server& server, const std::string& listener, const SimConfig& config,
                  SimState& state);

// "a=1&b=x%26y" → {a: "1", b: "x&y"}; "+" stands for a space as in any form.
FormFields ParseForm(const std::string& body);

}  // namespace sim
