// Runs the safe-mode engine against the OpenVPN service of the namespace tests, from inside
// the client namespace, and prints what happened, one fact a line:
//   start <1|0> <ms>         Start's result and how long it took
//   stage <n> <detail> <ms>  every stage as it arrives, in ms since Start was called
//   probe <ms>               round trip of a ping to the tunnel address, -1 without answer
//   idle-cpu-ms <ms>         the client's CPU time while connected and idle
//   stopped <ms>             how long Stop took
//   left <helpers> <tun devices> <threads> <descriptors>   what remains after Stop, beyond
//                            what was there before Start
// Arguments, each key=value: module, temp (folders), host, port, proto, user, password,
// confuse-port, confuse-key, confuse-method, forward, bridge-host, bridge-port, bridge-key,
// bridge-method, probe (tunnel address to ping once connected), kill-openvpn (1: end OpenVPN
// once connected and wait for the reconnection), idle (seconds), stop-at (stage at which to
// stop instead of waiting for stage 5), wait (ms to wait for each stage 5), systemd-desktop
// (1: make the helpers see a machine booted with systemd, where OpenVPN asks for credentials
// through systemd-ask-password instead of its console).

#include <arpa/inet.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/openvpn_engine.h"
#include "platform/child_process.h"
#include "platform/icmp.h"
#include "platform/process_list.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class PrintingReceiver : public ConnectStageReceiver {
public:
    explicit PrintingReceiver(Clock::time_point start) : start_(start) {}
    void SendConnectStage(int32_t stage, int64_t detail) override { Add(stage, detail); }
    void PostConnectStage(int32_t stage, int64_t detail) override { Add(stage, detail); }

    // Waits until stage 5 has arrived `count` times, or stage `other` has; false on time-out.
    bool WaitFor(int count, int32_t other, int limitMs) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::milliseconds(limitMs),
                                 [&] { return connected_ >= count || otherSeen_[other]; });
    }

private:
    void Add(int32_t stage, int64_t detail) {
        std::lock_guard lock(mutex_);
        std::printf("stage %d %lld %ld\n", stage, static_cast<long long>(detail), MsSince(start_));
        std::fflush(stdout);
        connected_ += stage == 5 ? 1 : 0;
        otherSeen_[stage] = true;
        arrived_.notify_all();
    }

    Clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    int connected_ = 0;
    std::map<int32_t, bool> otherSeen_;
};

size_t Entries(const char* folder, const std::string& prefix = "") {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        count += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
    }
    return count;
}

int HelpersUnder(const std::string& folder) {
    int count = 0;
    for (const platform::RunningProcess& process : platform::ListProcesses()) {
        count += process.executable.starts_with(folder) ? 1 : 0;
    }
    return count;
}

int OpenVpnPid(const std::string& folder) {
    for (const platform::RunningProcess& process : platform::ListProcesses()) {
        if (process.executable == folder + "ovpn") {
            return process.pid;
        }
    }
    return -1;
}

void Probe(const std::string& address) {
    in_addr parsed{};
    inet_pton(AF_INET, address.c_str(), &parsed);
    int32_t rtt = platform::IcmpEcho(platform::DetectIcmpSocket(), parsed.s_addr, "tervane", 3000);
    std::printf("probe %d\n", rtt);
}

// systemd counts as running when /run/systemd/system exists; shown in a mount namespace of
// this runner only.
bool PretendSystemdDesktop() {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", "/run/systemd", "tmpfs", 0, "mode=0755") == 0 &&
           std::filesystem::create_directory("/run/systemd/system");
}

long CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> arg;
    for (int i = 1; i < argc; ++i) {
        std::string text = argv[i];
        size_t equals = text.find('=');
        arg[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    auto wide = [&](const char* key) { return Utf8ToWide(arg[key]); };
    auto number = [&](const char* key) { return arg[key].empty() ? 0 : std::stoi(arg[key]); };
    const std::string module = arg["module"];
    SetProcessPaths(wide("module"), wide("temp"));

    ConnectAnswer params;
    params.host = wide("host");
    params.bridgeHost = wide("bridge-host");
    params.openvpn.push_back({number("port"), L"AES-128-CBC", L"", wide("proto"), wide("forward")});
    if (!arg["confuse-port"].empty()) {
        ObfsSettings confuse;
        confuse.obfProt = number("confuse-port");
        confuse.obfSecret = wide("confuse-key");
        confuse.method = wide("confuse-method");
        params.confuse.push_back(confuse);
    }
    if (!arg["bridge-port"].empty()) {
        ObfsSettings bridge;
        bridge.obfProt = number("bridge-port");
        bridge.obfSecret = wide("bridge-key");
        bridge.method = wide("bridge-method");
        params.bridge.push_back(bridge);
    }
    const int waitMs = arg["wait"].empty() ? 30000 : number("wait");
    const int32_t stopAt = arg["stop-at"].empty() ? 6 : number("stop-at");

    if (arg["systemd-desktop"] == "1" && !PretendSystemdDesktop()) {
        std::printf("no systemd desktop\n");
        return 1;
    }

    // What lives as long as the client (the thread that starts children) exists from here on.
    std::string ignored;
    platform::RunToEnd({"true"}, "", 16, ignored);
    const size_t threads = Entries("/proc/self/task");
    const size_t descriptors = Entries("/proc/self/fd");

    const Clock::time_point start = Clock::now();
    PrintingReceiver receiver(start);
    {
        OpenVpnEngine engine(receiver);
        bool started = engine.Start(&params, wide("user"), wide("password"));
        std::printf("start %d %ld\n", started ? 1 : 0, MsSince(start));
        std::fflush(stdout);
        if (started && receiver.WaitFor(1, stopAt, waitMs)) {
            if (!arg["probe"].empty()) {
                Probe(arg["probe"]);
            }
            if (arg["kill-openvpn"] == "1") {
                platform::TerminateProcess(OpenVpnPid(module));
                if (receiver.WaitFor(2, 6, waitMs) && !arg["probe"].empty()) {
                    Probe(arg["probe"]);
                }
            }
            if (!arg["idle"].empty()) {
                long before = CpuMs();
                std::this_thread::sleep_for(std::chrono::seconds(number("idle")));
                std::printf("idle-cpu-ms %ld\n", CpuMs() - before);
            }
        }
        Clock::time_point stopping = Clock::now();
        engine.Stop();
        std::printf("stopped %ld\n", MsSince(stopping));
    }
    // Killed helpers and their descriptors go within moments.
    for (int waited = 0; waited < 2000 && HelpersUnder(module) > 0; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto beyond = [](size_t now, size_t before) { return now > before ? now - before : 0; };
    std::printf("left %d %zu %zu %zu\n", HelpersUnder(module), Entries("/sys/class/net", "tun"),
                beyond(Entries("/proc/self/task"), threads),
                beyond(Entries("/proc/self/fd"), descriptors));
    return 0;
}
