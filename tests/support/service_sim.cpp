/*
 * Starts the simulator as a child process and drives it over HTTP. The constructor writes sim.xml
 * into a temporary folder, spawns the simulator with its standard output on a pipe, and reads that
 * output until "ready" to learn each listener's port and scheme. The constructor, the destructor
 * and any failed start all go through Stop. Inject, Reset, Activate and Requests each open a
 * short-lived control client through WithControl and count only an HTTP 200 as success. Port and
 * BaseUrl read the maps that WaitUntilReady fills.
 */
#include "support/service_sim.h"

#include <httplib.h>
#include <poll.h>
#include <spawn.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "support/child_end.h"

// posix_spawn takes the environment explicitly; passing environ lets the simulator inherit the
// test's environment.
extern char** environ;

namespace test_support {

namespace {

// Bounds the whole wait for "ready", not each read.
constexpr auto kStartLimit = std::chrono::seconds(15);
// Passed to EndChild as the longest time to wait for the child to end.
constexpr auto kStopLimit = std::chrono::seconds(5);

// The control interface is always reached over the first listener.
httplib::Params InjectionParams(const SimInjection& injection) {
    httplib::Params params{{"operation", injection.operation},
                           {"listener", injection.listener},
                           {"status", std::to_string(injection.status)},
                           {"delay", std::to_string(injection.delayMs)}};
    // Optional fields are sent only when set, so the simulator keeps its normal answer for them.
    if (!injection.result.empty()) {
        params.emplace("result", injection.result);
    }
    if (injection.hasBody) {
        params.emplace("body", injection.body);
    }
    if (injection.close) {
        params.emplace("close", "1");
    }
    return params;
}

}  // namespace

std::string ServiceSim::HttpListener(const std::string& name) {
    return "<listener name=\"" + name + "\" scheme=\"http\" port=\"0\"/>";
}

std::string ServiceSim::HttpsListener(const std::string& name) {
    return "<listener name=\"" + name + "\" scheme=\"https\" port=\"0\"/>";
}

ServiceSim::ServiceSim(const std::string& listeners, const std::string& state) : folder_("sim") {
    const std::string config = (folder_.Path() / "sim.xml").string();
    std::ofstream(config) << "<service-sim>" << listeners << state << "</service-sim>\n";
    // output[0] is the read end kept by the test, output[1] the write end that becomes the child's
    // stdout.
    int output[2];
    if (pipe(output) != 0) {
        error_ = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Closing the read end in the child means only the parent holds it.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // Copied into a mutable string because posix_spawn's argv takes char* and not const char*.
    std::string program = TERVANE_SIM_PATH;
    char* argv[] = {program.data(), const_cast<char*>(config.c_str()), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end at once, so a read returns 0 (end of output) as soon as the
    // child exits instead of blocking.
    close(output[1]);
    if (spawned != 0) {
        error_ = "cannot start " + program;
        close(output[0]);
        return;
    }
    pid_ = pid;
    // On failure the child may still be running, so it is ended here and Running() then reports
    // false.
    if (!WaitUntilReady(output[0])) {
        Stop();
    }
    close(output[0]);
}

ServiceSim::~ServiceSim() {
    Stop();
}

// Reads the simulator's announcements until "ready", the end of its output or the time limit.
bool ServiceSim::WaitUntilReady(int outputFd) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string output;
    while (output.find("ready\n") == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wanted{outputFd, POLLIN, 0};
        // The poll timeout is the time left until the deadline, so a chatty but never-ready
        // simulator still fails after kStartLimit.
        if (left.count() <= 0 || poll(&wanted, 1, static_cast<int>(left.count())) <= 0) {
            error_ = "simulator not ready in time";
            return false;
        }
        char chunk[512];
        ssize_t got = read(outputFd, chunk, sizeof(chunk));
        if (got <= 0) {
            error_ = "simulator ended before it was ready";
            return false;
        }
        output.append(chunk, static_cast<size_t>(got));
    }
    std::istringstream lines(output);
    std::string word, name, scheme;
    int port = 0;
    // Parses "listener <name> <scheme> <port>" lines and stops at the first other word, such as
    // "ready". For example, "listener api http 41234\nready\n" sets ports_["api"] = 41234 and
    // schemes_["api"] = "http".
    while (lines >> word && word == "listener" && lines >> name >> scheme >> port) {
        ports_[name] = port;
        schemes_[name] = scheme;
    }
    // A "ready" with no listener lines counts as a failed start.
    return !ports_.empty();
}

void ServiceSim::Stop() {
    if (pid_ <= 0) {
        return;
    }
    EndChild(pid_, kStopLimit);
    // Reset so that a second Stop, such as the destructor's after a failed start, does nothing.
    pid_ = -1;
}

int ServiceSim::Port(const std::string& listener) const {
    auto found = ports_.find(listener);
    // An unknown listener gives port 0.
    return found != ports_.end() ? found->second : 0;
}

std::string ServiceSim::BaseUrl(const std::string& listener) const {
    auto scheme = schemes_.find(listener);
    return (scheme != schemes_.end() ? scheme->second : "http") +
           "://127.0.0.1:" + std::to_string(Port(listener));
}

namespace {

// A plain HTTP control client on the first HTTP listener.
template <typename Call>
auto WithControl(const std::map<std::string, int>& ports,
                 const std::map<std::string, std::string>& schemes, Call call) {
    // Stays 0 when no listener has scheme "http".
    int port = 0;
    // The map iterates by name, so the control listener is the alphabetically first "http" one.
    for (const auto& [name, scheme] : schemes) {
        if (scheme == "http") {
            port = ports.at(name);
            break;
        }
    }
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return call(client);
}

}  // namespace

bool ServiceSim::Inject(const SimInjection& injection) {
    return WithControl(ports_, schemes_, [&](httplib::Client& client) {
        auto result = client.Post("/_sim/inject", InjectionParams(injection));
        return result && result->status == 200;
    });
}

bool ServiceSim::Reset() {
    return WithControl(ports_, schemes_, [](httplib::Client& client) {
        auto result = client.Post("/_sim/reset");
        return result && result->status == 200;
    });
}

bool ServiceSim::Activate(const std::string& account) {
    return WithControl(ports_, schemes_, [&account](httplib::Client& client) {
        auto result = client.Post("/_sim/activate", httplib::Params{{"account", account}});
        return result && result->status == 200;
    });
}

std::vector<SimRequest> ServiceSim::Requests() {
    std::string xml = WithControl(ports_, schemes_, [](httplib::Client& client) {
        auto result = client.Get("/_sim/requests");
        // Any failure yields an empty body, which fails to parse below and gives an empty list.
        return result && result->status == 200 ? result->body : std::string();
    });
    std::vector<SimRequest> requests;
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        return requests;
    }
    for (const auto* element = document.RootElement()->FirstChildElement("request");
         element != nullptr; element = element->NextSiblingElement("request")) {
        // A missing attribute becomes an empty string rather than an error.
        auto text = [element](const char* name) {
            const char* value = element->Attribute(name);
            return value != nullptr ? std::string(value) : std::string();
        };
        requests.push_back(
            {text("listener"), text("method"), text("path"), text("body"), text("agent")});
    }
    return requests;
}

}  // namespace test_support
