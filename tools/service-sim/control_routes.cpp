/*
 * Registers the simulator's control endpoints on an HTTP server. Each endpoint is a lambda that
 * reads request parameters and acts on the SimState captured by reference, so the state must
 * outlive the server. Injection parameters are parsed into an Injection by ReadInjection and
 * handed to SimState::Inject. The request log is turned into XML by RequestsAsXml. The shutdown
 * endpoint fills its answer before it calls the supplied callback.
 */
#include "control_routes.h"

#include <httplib.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <string>

namespace sim {

namespace {

// Fields that are absent keep Injection's own defaults. Text that is not a number becomes 0 under
// atoi and atol, so status=abc sets status to 0.
Injection ReadInjection(const httplib::Request& req) {
    Injection injection;
    if (req.has_param("status")) {
        injection.status = std::atoi(req.get_param_value("status").c_str());
    }
    if (req.has_param("result")) {
        injection.result = std::atol(req.get_param_value("result").c_str());
    }
    if (req.has_param("delay")) {
        injection.delayMs = std::atoi(req.get_param_value("delay").c_str());
    }
    if (req.has_param("body")) {
        injection.body = req.get_param_value("body");
    }
    // Only the exact text "1" sets close. An absent parameter reads as an empty string and gives
    // false.
    injection.close = req.get_param_value("close") == "1";
    return injection;
}

std::string RequestsAsXml(const std::vector<LoggedRequest>& requests) {
    tinyxml2::XMLDocument document;
    auto* root = document.NewElement("requests");
    document.InsertEndChild(root);
    for (const LoggedRequest& logged : requests) {
        auto* element = document.NewElement("request");
        element->SetAttribute("listener", logged.listener.c_str());
        element->SetAttribute("method", logged.method.c_str());
        element->SetAttribute("path", logged.path.c_str());
        element->SetAttribute("body", logged.body.c_str());
        element->SetAttribute("agent", logged.agent.c_str());
        root->InsertEndChild(element);
    }
    // A null file with compact set prints into the printer's memory buffer, which CStr returns.
    // Attribute values are escaped by tinyxml2.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

}  // namespace

void AddControlRoutes(httplib::Server& server, SimState& state,
                      const std::function<void()>& requestShutdown) {
    server.Post("/_sim/inject", [&state](const httplib::Request& req, httplib::Response& res) {
        const std::string operation = req.get_param_value("operation");
        if (operation.empty()) {
            res.status = 400;
            res.set_content("operation missing\n", "text/plain");
            return;
        }
        // An empty listener is passed on unchanged.
        state.Inject(operation, req.get_param_value("listener"), ReadInjection(req));
        res.set_content("ok\n", "text/plain");
    });
    server.Get("/_sim/requests", [&state](const httplib::Request&, httplib::Response& res) {
        res.set_content(RequestsAsXml(state.Requests()), "text/xml");
    });
    server.Post("/_sim/reset", [&state](const httplib::Request&, httplib::Response& res) {
        state.Reset();
        res.set_content("ok\n", "text/plain");
    });
    server.Post("/_sim/activate", [&state](const httplib::Request& req, httplib::Response& res) {
        const bool known = state.Accounts().Update(
            req.get_param_value("account"), [](SimAccount& account) { account.activated = true; });
        res.status = known ? 200 : 404;
        res.set_content(known ? "ok\n" : "no such account\n", "text/plain");
    });
    server.Post("/_sim/shutdown",
                [requestShutdown](const httplib::Request&, httplib::Response& res) {
                    // The answer is set first because the callback runs inside the handler, before
                    // cpp-httplib writes the response.
                    res.set_content("ok\n", "text/plain");
                    requestShutdown();
                });
}

}  // namespace sim
