/*
 * Registers one listener's web API and download routes on an httplib server. An API request is
 * logged, checked against the state's injections, which may delay it, drop it or answer with their
 * own status or body, and is otherwise handed to the operation handler for its area and operation.
 * That handler fills an XML root element, and its printed text is enciphered into the answer.
 */
#include "api_routes.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "answer_encipher.h"
#include "operations.h"

namespace sim {

namespace {

// Any prefix (the server's context), then the API's area and version, and the operation.
constexpr char kApiPattern[] = R"(/(?:.*/)?((?:Win|AOS)/[^/]+)/([A-Za-z]+))";

// Gives the value of one hex digit in either case, or -1, which lets DecodeFormText leave a
// malformed escape alone.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string DecodeFormText(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // '+' becomes a space and "%26" becomes '&'; a '%' without two hex digits after it, as in
        // "%zz" or a trailing "%4", is copied as it is.
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string EncipheredAnswer(OperationHandler handler, const OperationRequest& request,
                             const Injection& injection) {
    tinyxml2::XMLDocument document;
    auto* root = document.NewElement("root");
    document.InsertEndChild(root);
    handler(request, *root);
    // The injected result is set after the handler, so it overrides whatever result the handler
    // chose.
    if (injection.result) {
        root->SetAttribute("result", static_cast<int64_t>(*injection.result));
    }
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return EncipherAnswer(printer.CStr());
}

// Sends the headers and then ends the connection without a byte of the promised body.
void DropConnection(httplib::Response& res) {
    // A length of 1 promises a body, and the provider returning false makes httplib give up before
    // sending it.
    res.set_content_provider(1, "text/plain",
                             [](size_t, size_t, httplib::DataSink&) { return false; });
}

void AnswerApi(const httplib::Request& req, httplib::Response& res, const std::string& listener,
               const SimConfig& config, SimState& state) {
    // Logging comes first, so even requests an injection drops or delays are recorded.
    state.Log({listener, req.method, req.path, req.body, req.get_header_value("User-Agent")});
    const std::string area = req.matches[1];
    const std::string operation = req.matches[2];
    const Injection injection = state.FindInjection(operation, listener).value_or(Injection{});
    if (AnswerInjected(injection, res, state)) {
        return;
    }
    OperationHandler handler = FindOperation(area + "/" + operation);
    if (handler == nullptr) {
        res.status = 404;
        return;
    }
    // Query parameters are added to the body's form fields, so GET requests carry their fields in
    // the URL.
    FormFields fields = req.method == "POST" ? ParseForm(req.body) : FormFields{};
    for (const auto& [key, value] : req.params) {
        fields.emplace(key, value);
    }
    const OperationRequest request{listener, fields, config, state.Accounts()};
    res.set_content(EncipheredAnswer(handler, request, injection), "text/plain");
}

// Files of the download folder by their plain name; the server honours Range requests.
void AnswerDownload(const httplib::Request& req, httplib::Response& res,
                    const std::string& listener, const SimConfig& config, SimState& state) {
    state.Log({listener, req.method, req.path, req.body, req.get_header_value("User-Agent")});
    // Only a real injection touches the status: left unset, the library answers a range
    // request with 206.
    if (const auto injection = state.FindInjection("Download", listener)) {
        if (AnswerInjected(*injection, res, state) || injection->status != 200) {
            return;  // dropped, a body of its own, or the injected status without the file
        }
        // An injected 200 hands the status back to the library, so a range request still gets 206.
        res.status = -1;
    }
    const std::string name = req.matches[1];
    const std::string folder = config.DownloadFolder();
    std::ifstream file(std::filesystem::path(folder) / name, std::ios::binary);
    // The route's pattern allows no '/', and names starting with '.' get 404, so only plain files
    // directly in the folder are read.
    if (folder.empty() || name.empty() || name.front() == '.' || !file) {
        res.status = 404;
        return;
    }
    // The whole file is read into memory, and the library cuts any requested range from it.
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    res.set_content(content, "application/octet-stream");
}

}  // namespace

bool AnswerInjected(const Injection& injection, httplib::Response& res, SimState& state) {
    if (injection.delayMs > 0) {
        state.Sleep(injection.delayMs);
    }
    if (injection.close) {
        DropConnection(res);
        return true;
    }
    res.status = injection.status;
    if (injection.body) {
        res.set_content(*injection.body, "text/plain");
        return true;
    }
    return false;
}

// Empty pairs as in "a=1&&b=2" are skipped, and a pair without '=' gets an empty value. Using <=
// lets the last pair, which has no '&' after it, be read; start then passes the end.
FormFields ParseForm(const std::string& body) {
    FormFields fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            size_t equals = pair.find('=');
            std::string key = DecodeFormText(pair.substr(0, equals));
            std::string value =
                equals == std::string::npos ? "" : DecodeFormText(pair.substr(equals + 1));
            fields.emplace(std::move(key), std::move(value));
        }
        start = end + 1;
    }
    return fields;
}

void AddApiRoutes(httplib::Server& server, const std::string& listener, const SimConfig& config,
                  SimState& state) {
    // listener is copied into the handlers, but config and state are captured by reference and
    // must outlive the server.
    auto api = [listener, &config, &state](const httplib::Request& req, httplib::Response& res) {
        AnswerApi(req, res, listener, config, state);
    };
    server.Post(kApiPattern, api);
    server.Get(kApiPattern, api);
    server.Get(R"(/client/([A-Za-z0-9._-]+))",
               [listener, &config, &state](const httplib::Request& req, httplib::Response& res) {
                   AnswerDownload(req, res, listener, config, state);
               });
}

}  // namespace sim
