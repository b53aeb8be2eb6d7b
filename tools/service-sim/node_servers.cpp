/*
 * Runs external server processes for the configuration's <node-server> and <bridge-server>
 * elements and builds the connect records that point clients at them. Start walks both kinds.
 * StartOne picks a configured or probed port, forks and execs the program, then polls with connect
 * until it accepts, retrying on a new port only when the port was probed. Pids that started go
 * into servers_. Stop sends SIGTERM to all of them, then reaps each one, with SIGKILL after a
 * grace. A chosen port is written back into the element, so AddConnectRecords copies it into
 * answers.
 */
#include "node_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "operations.h"

namespace sim {

namespace {

constexpr char kServerProgram[] = "ss-server";
constexpr auto kListenLimit = std::chrono::seconds(5);
constexpr auto kStopGrace = std::chrono::seconds(2);
// With a 10 ms step, the 5 s listen limit allows about 500 connect probes.
constexpr auto kPollStep = std::chrono::milliseconds(10);
// A chosen port may be taken by another program before the server binds it.
constexpr int kStartAttempts = 3;

// Fails for anything that is not IPv4 dotted text; "localhost", for example, gives false.
bool ToAddress(const std::string& host, uint16_t port, sockaddr_in& address) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

// A port no TCP socket on `host` uses right now; 0 when none could be had.
int FreePort(const std::string& host) {
    sockaddr_in address;
    // Binding port 0 makes the kernel choose an ephemeral port, which getsockname reads back. The
    // socket is closed before returning, so the port is only known to be free at that moment.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !ToAddress(host, 0, address) ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return 0;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// True only when a TCP connect to host:port completes; the connection is closed at once.
bool Accepts(const std::string& host, int port) {
    sockaddr_in address;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool connected = ToAddress(host, static_cast<uint16_t>(port), address) &&
                     connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// The server's log goes to the simulator's error output: its standard output carries the
// simulator's announcements.
pid_t Launch(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The parent's pid is taken before fork, so the child can tell whether the parent died before
    // prctl took effect.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // When the parent already exited, the child has been reparented and getppid differs, so
        // the death signal would never come and the child leaves with 127.
        if (getppid() != parent) {
            _exit(127);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);  // the simulator blocks SIGTERM for sigwait
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        // execvp searches PATH for argv[0]. _exit skips the stdio flushing and exit handlers of
        // the copied parent state when exec fails.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // fork failure returns -1, which StartOne treats as a failed start.
    return pid;
}

bool WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // waitpid returns 0 while the child runs. Either the pid or -1 ends the loop with true.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// Reaps a server that was asked to end, killing it when it has not ended after the grace.
void Reap(pid_t pid) {
    if (!WaitForExit(pid, kStopGrace)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// kEnded means the process exited and was already reaped; kTooLate means it still runs and must be
// ended by the caller.
enum class Listening { kYes, kEnded, kTooLate };

// Waits until the server accepts on its port (an ended server has been reaped).
Listening WaitUntilListening(pid_t pid, const std::string& host, int port) {
    const auto deadline = std::chrono::steady_clock::now() + kListenLimit;
    while (!Accepts(host, port)) {
        // Exit is checked only after a failed connect, so a server that accepts counts as
        // listening.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return Listening::kEnded;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Listening::kTooLate;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return Listening::kYes;
}

// The copy keeps every attribute of the server element, including the port written back by
// StartOne, except host and nameserver.
void CopyRecord(const tinyxml2::XMLElement& server, const char* name, tinyxml2::XMLElement& root) {
    auto* record = root.InsertNewChildElement(name);
    CopyAttributes(server, *record);
    record->DeleteAttribute("host");
    record->DeleteAttribute("nameserver");
}

}  // namespace

// Ends and reaps any servers still running when the object goes away.
NodeServers::~NodeServers() {
    Stop();
}

bool NodeServers::Start(SimConfig& config, std::string& error) {
    // Node servers start before bridge servers.
    for (const char* kind : {"node-server", "bridge-server"}) {
        for (auto* server = config.MutableRoot().FirstChildElement(kind); server != nullptr;
             server = server->NextSiblingElement(kind)) {
            if (!StartOne(*server, error)) {
                // Stop ends every server started so far, of either kind.
                Stop();
                return false;
            }
        }
    }
    return true;
}

bool NodeServers::StartOne(tinyxml2::XMLElement& server, std::string& error) {
    const std::string host = Text(server, "host");
    // An absent attribute or 0 means a port is probed with FreePort on each attempt.
    const int configuredPort = server.IntAttribute("obfProt", 0);
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const int port = configuredPort != 0 ? configuredPort : FreePort(host);
        // FreePort returns 0 on failure, which ends the attempts.
        if (port <= 0 || port > 65535) {
            break;
        }
        std::vector<std::string> arguments{kServerProgram,
                                           "-s",
                                           host,
                                           "-p",
                                           std::to_string(port),
                                           "-k",
                                           Text(server, "obfSecret"),
                                           "-m",
                                           Text(server, "method"),
                                           "-u"};
        // Text gives "" for an absent attribute, so a first character of '\0' means no nameserver
        // was configured.
        if (*Text(server, "nameserver") != '\0') {
            arguments.insert(arguments.end(), {"-d", Text(server, "nameserver")});
        }
        pid_t pid = Launch(arguments);
        if (pid < 0) {
            break;
        }
        Listening listening = WaitUntilListening(pid, host, port);
        if (listening == Listening::kYes) {
            servers_.push_back(pid);
            // Writes the port actually used back into the configuration for later connect answers.
            server.SetAttribute("obfProt", port);
            return true;
        }
        // kEnded was already reaped in WaitUntilListening, so only kTooLate needs a kill and a
        // reap.
        if (listening == Listening::kTooLate) {
            kill(pid, SIGTERM);
            Reap(pid);
        }
        // A fixed port would fail the same way again, so only probed ports are retried.
        if (configuredPort != 0) {
            break;
        }
    }
    // Reached after the attempts run out, after an unusable port, or after a failed fork.
    error = "cannot start " + std::string(kServerProgram) + " for " + host;
    return false;
}

// All servers get the signal before any is reaped, so their grace periods run together rather than
// one after another.
void NodeServers::Stop() {
    for (pid_t pid : servers_) {
        kill(pid, SIGTERM);
    }
    for (pid_t pid : servers_) {
        Reap(pid);
    }
    // Emptying the list makes a second Stop, such as the one from the destructor, do nothing.
    servers_.clear();
}

void AddConnectRecords(const SimConfig& config, const std::string& remoteIp,
                       const std::string& bridgeIp, tinyxml2::XMLElement& root) {
    // Names already produced from server elements; <connect> children with the same name are
    // skipped. If the node is found, for example, a <confuse> child of <connect> is not copied.
    std::set<std::string> answered;
    if (const auto* node = config.Find("node-server", "host", remoteIp)) {
        CopyRecord(*node, "confuse", root);
        answered.insert("confuse");
    }
    // An empty bridgeIp skips the lookup.
    const auto* bridge =
        bridgeIp.empty() ? nullptr : config.Find("bridge-server", "host", bridgeIp);
    if (bridge != nullptr) {
        CopyRecord(*bridge, "bridge", root);
        answered.insert("bridge");
    }
    const auto* connect = config.Root().FirstChildElement("connect");
    // Without a <connect> element, nothing further is copied.
    for (const auto* child = connect != nullptr ? connect->FirstChildElement() : nullptr;
         child != nullptr; child = child->NextSiblingElement()) {
        if (answered.count(child->Name()) == 0) {
            root.InsertEndChild(child->DeepClone(root.GetDocument()));
        }
    }
}

}  // namespace sim
