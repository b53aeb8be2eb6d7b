/*
 * Registers two GET handlers on a listener: one serves the service's web pages behind redirect
 * links, and one answers every other path with fixed text. Each handler logs the request to
 * SimState and looks up an injection under its own operation name for this listener. If
 * AnswerInjected returns true, the handler sends nothing more. A redirect page's HTML comes from a
 * configured <page> element whose goto attribute matches, or else it is built from the page name
 * and the account query parameter.
 */
#include "web_pages.h"

#include <httplib.h>

#include "api_routes.h"

namespace sim {

namespace {

// Matches a path ending in /Win/<one segment>/Redirect after any prefix, such as /Win/5.1/Redirect
// or /a/b/Win/5.1/Redirect, but not /Win/Redirect.
constexpr char kRedirectPattern[] = R"(/(?:.*/)?Win/[^/]+/Redirect)";
// Only these GoTo values get a page. Any other value, or a missing GoTo, which reads as an empty
// string, gets a bodiless 404.
const char* const kPages[] = {"Home", "Help", "AutoLogin", "Feedback", "Package", "Consult"};

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

bool KnownPage(const std::string& page) {
    for (const char* known : kPages) {
        if (page == known) {
            return true;
        }
    }
    return false;
}

// <page goto="Home">html</page> when configured; otherwise a page that names itself and the
// account, with the login() function the embedded web view calls after loading.
std::string PageHtml(const SimConfig& config, const std::string& page, const std::string& account) {
    if (const auto* configured = config.Find("page", "goto", page)) {
        // The configured element's text is sent unchanged. An element without text gives an empty
        // page.
        const char* text = configured->GetText();
        return text != nullptr ? text : "";
    }
    // The page name is inserted unescaped because KnownPage has already limited it to kPages. Only
    // the account, which comes straight from the query, is escaped.
    return "<!DOCTYPE html><html><head><title>" + page +
           "</title><script>function login(product, account, password, device) {"
           " document.getElementById('user').textContent = account; }</script></head><body>"
           "<h1>" +
           page + "</h1><p id=\"user\">" + EscapeHtml(account) + "</p></body></html>";
}

}  // namespace

void AddRedirectRoutes(httplib::Server& server, const std::string& listener,
                       const SimConfig& config, SimState& state) {
    server.Get(kRedirectPattern, [listener, &config, &state](const httplib::Request& req,
                                                             httplib::Response& res) {
        // The query is the page's whole input, so the log keeps it.
        state.Log({listener, req.method, req.target, req.body, req.get_header_value("User-Agent")});
        const Injection injection = state.FindInjection("Redirect", listener).value_or(Injection{});
        if (AnswerInjected(injection, res, state)) {
            return;
        }
        const std::string page = req.get_param_value("GoTo");
        if (!KnownPage(page)) {
            res.status = 404;
            return;
        }
        res.set_content(PageHtml(config, page, req.get_param_value("account")),
                        "text/html; charset=utf-8");
    });
}

void AddProbeRoute(httplib::Server& server, const std::string& listener, SimState& state) {
    // cpp-httplib also serves HEAD requests through GET handlers, so reachability probes land
    // here. This handler logs the path rather than the full target, so any query string is left
    // out.
    server.Get(R"(/.*)", [listener, &state](const httplib::Request& req, httplib::Response& res) {
        state.Log({listener, req.method, req.path, req.body, req.get_header_value("User-Agent")});
        const Injection injection = state.FindInjection("Probe", listener).value_or(Injection{});
        if (!AnswerInjected(injection, res, state)) {
            res.set_content("tervane-sim\n", "text/plain");
        }
    });
}

}  // namespace sim
