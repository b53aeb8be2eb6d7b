#pragma once
// Runs tervane-sim as a child process for a test: writes the configuration into a temporary
// folder, starts the simulator on free loopback ports, waits (bounded) until it is ready and
// talks to its control interface. The simulator is stopped when the object goes.

#include <map>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

struct SimRequest {
    std::string listener;
    std::string method;
    std::string path;
    std::string body;
    std::string agent;
};

// What /_sim/inject takes; unset fields keep the simulator's normal answer.
struct SimInjection {
    std::string operation;
    std::string listener;  // empty: every listener
    int status = 200;
    std::string result;  // empty: the answer's own result
    int delayMs = 0;
    bool hasBody = false;
    std::string body;
    bool close = false;
};

class ServiceSim {
public:
    // `listeners` is the XML of the <listener> elements and `state` the rest of the
    // configuration; both go inside <service-sim>.
    ServiceSim(const std::string& listeners, const std::string& state);
    ~ServiceSim();
    ServiceSim(const ServiceSim&) = delete;
    ServiceSim& operator=(const ServiceSim&) = delete;

    // False when the simulator did not come up; `Error` says why.
    bool Running() const { return pid_ > 0 && !ports_.empty(); }
    const std::string& Error() const { return error_; }

    int Port(const std::string& listener) const;
    // "http://127.0.0.1:<port>" or "https://…" after the listener's scheme.
    std::string BaseUrl(const std::string& listener) const;
    const std::filesystem::path& Folder() const { return folder_.Path(); }

    bool Inject(const SimInjection& injection);
    bool Reset();
    // Activates the account, as following its activation mail's link does.
    bool Activate(const std::string& account);
    std::vector<SimRequest> Requests();

    // One configured HTTP listener, for the common case.
    static std::string HttpListener(const std::string& name);
    static std::string HttpsListener(const std::string& name);

private:
    bool WaitUntilReady(int outputFd);
    void Stop();

    TempFolder folder_;
    int pid_ = -1;
    std::string error_;
    std::map<std::string, int> ports_;
    std::map<std::string, std::string> schemes_;
};

}  // namespace test_support
