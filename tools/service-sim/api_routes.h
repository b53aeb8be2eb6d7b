#pragma once
// The web API ("/Win/…" and "/AOS/…", behind any path prefix) and the downloads under
// "/client/" as one listener serves them.

#include <string>

#include "operations.h"
#include "sim_config.h"
#include "sim_state.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace sim {

void AddApiRoutes(httplib::Server& server, const std::string& listener, const SimConfig& config,
                  SimState& state);

// Applies an injection's delay and status; true when it also answered the request (a dropped
// connection or a body of its own), so that nothing else may be sent.
bool AnswerInjected(const Injection& injection, httplib::Response& res, SimState& state);

// "a=1&b=x%26y" → {a: "1", b: "x&y"}; "+" stands for a space as in any form.
FormFields ParseForm(const std::string& body);

}  // namespace sim
