/*
 * Runs the fast-mode chain. Start checks the parameters, ends stale helpers, and starts the tunnel
 * (only with a bridge), the SOCKS client and the HTTP proxy, in that order and each on its own
 * CRedirector; it then points the system proxy at the HTTP port. Each helper's port goes into the
 * next helper's settings, so the order matters. The reader threads call OnChainOutput and
 * OnChainEnded, which share running_, starting_ and endedWhileStarting_ with Start and Stop under
 * stateMutex_.
 */
#include "engine/tunnel_engine.h"

#include <utility>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/file_helpers.h"
#include "engine/ports.h"
#include "engine/process_runner.h"
#include "engine/system_proxy.h"
#include "engine/tunnel_config.h"
#include "platform/program_names.h"

namespace {

namespace names = platform::program_names;

constexpr int32_t kStageChainBegun = 2;
constexpr int32_t kStageTunnelUp = 3;
constexpr int32_t kStageSocksStarted = 4;
constexpr int32_t kStageProxyStarted = 5;
constexpr int32_t kStageFailed = 6;
constexpr int32_t kStageProxyNotSet = 7;

constexpr int64_t kDetailGeneral = 0;
constexpr int64_t kDetailChainProgramMissing = 1000;
constexpr int64_t kDetailProxyProgramMissing = 1002;
constexpr int64_t kDetailHelperEnded = 1005;
constexpr int64_t kDetailProxyNotSet = 1006;

constexpr wchar_t kSocksSettingsFile[] = L"config.json";
constexpr wchar_t kProxySettingsFile[] = L"privoxy.cfg";
constexpr wchar_t kUpstreamBroken[] = L"Transport endpoint is not connected";
// The length in characters without the terminator: 35 for this marker.
constexpr size_t kUpstreamBrokenLength = sizeof(kUpstreamBroken) / sizeof(wchar_t) - 1;

// A helper downloaded into the module folder, else the one shipped in the program folder.
std::vector<std::string> ProgramWith(const wchar_t* program, std::vector<std::string> arguments) {
    // The program path becomes the first argument, ahead of the helper's own arguments.
    arguments.insert(arguments.begin(), WideToUtf8(ModuleFilePath(program)));
    return arguments;
}

// Replaces the settings file with `text`, as every start does.
bool WriteSettingsFile(const std::wstring& path, const std::wstring& text) {
    // Removing the file first makes the append write the whole file, so no text from an earlier
    // start remains.
    RemoveFile(path);
    return AppendNarrowText(path, text);
}

// Values that go into a host or a helper's arguments must not carry control characters; the
// ones that go only into the SOCKS client's settings are escaped there instead.
bool ParametersArePlain(const ConnectAnswer& params) {
    // The host is always checked. The bridge values are checked only when a bridge is present,
    // since only then do they reach the tunnel's arguments.
    if (!IsPlainValue(params.host)) {
        return false;
    }
    if (params.bridge.empty()) {
        return true;
    }
    const ObfsSettings& bridge = params.bridge.front();
    return IsPlainValue(params.bridgeHost) && IsPlainValue(bridge.obfSecret) &&
           IsPlainValue(bridge.method);
}

}  // namespace

TunnelEngine::TunnelEngine(ConnectStageReceiver& receiver) : receiver_(receiver) {
    // All three redirectors share the same handlers; the source pointer lets the handlers tell
    // them apart.
    for (CRedirector* redirector : {&tunnelRedirector_, &socksRedirector_, &proxyRedirector_}) {
        redirector->outputCallback = [this](CRedirector* source, const std::wstring& text) {
            OnChainOutput(source, text);
        };
        redirector->errorCallback = [this](CRedirector* source, const std::wstring& text) {
            OnChainError(source, text);
        };
        redirector->endedCallback = [this](CRedirector* source, const std::wstring& text) {
            OnChainEnded(source, text);
        };
    }
}

TunnelEngine::~TunnelEngine() {
    // The reader threads call back into this object: they must be gone before its members.
    SetRunning(false);
    // running_ was cleared first, so helpers that end while the readers stop are not reported as
    // failures.
    CloseRedirectors();
}

void TunnelEngine::SetRunning(bool running) {
    std::lock_guard lock(stateMutex_);
    running_ = running;
}

bool TunnelEngine::IsRunning() {
    std::lock_guard lock(stateMutex_);
    return running_;
}

bool TunnelEngine::FinishStarting() {
    std::lock_guard lock(stateMutex_);
    starting_ = false;
    // Clearing starting_ and taking the flag under one lock means that an ending recorded before
    // this call is returned here. An ending that comes after it finds starting_ already false.
    return std::exchange(endedWhileStarting_, false);
}

void TunnelEngine::CloseRedirectors() {
    tunnelRedirector_.Close();
    socksRedirector_.Close();
    proxyRedirector_.Close();
}

bool TunnelEngine::Start(const ConnectAnswer* params, const std::wstring& account,
                         const std::wstring& password, bool usePac) {
    // confuse must hold an entry, because StartSocks and TunnelArguments take its front.
    if (account.empty() || password.empty() || params == nullptr || params->confuse.empty() ||
        !ParametersArePlain(*params)) {
        receiver_.SendConnectStage(kStageFailed, kDetailGeneral);
        return false;
    }
    // A chain that runs is replaced: the system proxy must not keep pointing at its helpers
    // when the new chain does not come up.
    if (IsRunning()) {
        ApplySystemProxy(*this, false);
    }
    // running_ goes false before the old redirectors close, so their endings are not reported.
    // starting_ is set only after they have closed.
    SetRunning(false);
    usePac_ = usePac;
    // A previous chain's readers must not report its helpers ending as this chain failing.
    CloseRedirectors();
    // Helpers are ended by name, because a redirector never ends its child.
    KillProcessesByName(names::kTunnelModeKillList);
    {
        std::lock_guard lock(stateMutex_);
        starting_ = true;
    }
    account_ = account;
    password_ = password;
    params_ = params;

    receiver_.SendConnectStage(kStageChainBegun, 0);
    // Without a bridge the tunnel is skipped, and the SOCKS client connects straight to the host.
    if (!params_->bridge.empty() && !StartTunnel()) {
        FinishStarting();
        receiver_.PostConnectStage(kStageFailed,
                                   StartFailureDetail(names::kTunnel, kDetailChainProgramMissing));
        return false;
    }
    receiver_.SendConnectStage(kStageTunnelUp, 0);
    if (!StartSocks()) {
        FinishStarting();
        receiver_.SendConnectStage(
            kStageFailed, StartFailureDetail(names::kSocksClient, kDetailChainProgramMissing));
        return false;
    }
    receiver_.SendConnectStage(kStageSocksStarted, 0);
    if (!StartHttpProxy()) {
        FinishStarting();
        receiver_.SendConnectStage(
            kStageFailed, StartFailureDetail(names::kHttpProxy, kDetailProxyProgramMissing));
        socksRedirector_.Close();
        return false;
    }
    receiver_.SendConnectStage(kStageProxyStarted, 0);
    // A system proxy that could not be set or read back is reported as stage 7. The chain stays
    // up, and Start still returns true.
    if (!ApplySystemProxy(*this, true) || !VerifySystemProxy(*this)) {
        receiver_.SendConnectStage(kStageProxyNotSet, kDetailProxyNotSet);
    }
    SetRunning(true);
    // A helper that ended before the chain counted as running (one that exits at once) would
    // otherwise leave a connection that looks up and carries nothing.
    if (FinishStarting()) {
        receiver_.SendConnectStage(kStageFailed, kDetailHelperEnded);
    }
    return true;
}

bool TunnelEngine::Stop() {
    if (IsRunning()) {
        ApplySystemProxy(*this, false);
    }
    SetRunning(false);
    CloseRedirectors();
    // Only the start counters are reset. The ports are kept, so the next start tries them first.
    tunnelStarts_ = 0;
    socksStarts_ = 0;
    proxyStarts_ = 0;
    KillProcessesByName(names::kTunnelModeKillList);
    return true;
}

bool TunnelEngine::StartTunnel() {
    if (params_->bridge.empty() || params_->bridgeHost.empty()) {
        return false;
    }
    tunnelStarts_ += 1;
    tunnelPort_ = FindFreePort(static_cast<uint16_t>(tunnelPort_));
    return tunnelRedirector_.Open(
        ProgramWith(names::kTunnel, TunnelArguments(*params_, tunnelPort_)));
}

bool TunnelEngine::StartSocks() {
    const std::wstring path = TempFolder() + kSocksSettingsFile;
    const ObfsSettings& node = params_->confuse.front();
    socksPort_ = FindFreePort(static_cast<uint16_t>(socksPort_));
    const bool bridged = !params_->bridge.empty();
    // With a bridge, the upstream is the local tunnel on tunnelPort_, so StartTunnel must run
    // first. Without a bridge, the upstream is the host at the node's port.
    const std::wstring server = bridged ? std::wstring(kLocalAddress) : params_->host;
    const int32_t serverPort = bridged ? tunnelPort_ : node.obfProt;
    if (!WriteSettingsFile(path, SocksClientSettings(server, serverPort, socksPort_, node))) {
        return false;
    }
    socksStarts_ += 1;
    {
        // The tail is emptied before the new session opens, so the previous client's output never
        // joins the new client's output.
        std::lock_guard lock(socksTailMutex_);
        socksTail_.clear();
    }
    return socksRedirector_.Open(ProgramWith(names::kSocksClient, {"-c", WideToUtf8(path)}));
}

bool TunnelEngine::StartHttpProxy() {
    const std::wstring path = TempFolder() + kProxySettingsFile;
    httpPort_ = FindFreePort(static_cast<uint16_t>(httpPort_.load()));
    // The HTTP proxy forwards to socksPort_, which StartSocks must already have chosen.
    if (!WriteSettingsFile(path, HttpProxySettings(httpPort_, socksPort_))) {
        return false;
    }
    proxyStarts_ += 1;
    return proxyRedirector_.Open(
        ProgramWith(names::kHttpProxy, {names::kHttpProxyForeground, WideToUtf8(path)}));
}

int64_t TunnelEngine::StartFailureDetail(const wchar_t* program, int64_t missingDetail) const {
    // A program file that exists gets the general detail; only a missing file gets missingDetail.
    return FileExists(ModuleFilePath(program)) ? kDetailGeneral : missingDetail;
}

void TunnelEngine::OnChainOutput(CRedirector* source, const std::wstring& text) {
    // Only the SOCKS client's output is watched.
    if (source != &socksRedirector_) {
        return;
    }
    bool broken = false;
    {
        std::lock_guard lock(socksTailMutex_);
        // Keeping 34 characters means a marker split anywhere over two chunks is still whole in
        // seen. For example, 30 characters at the end of one chunk and 5 at the start of the next
        // still form the marker.
        std::wstring seen = socksTail_ + text;
        broken = seen.find(kUpstreamBroken) != std::wstring::npos;
        // Shorter than the marker, so a marker is never reported twice.
        size_t keep = std::min(seen.size(), kUpstreamBrokenLength - 1);
        socksTail_ = broken ? std::wstring() : seen.substr(seen.size() - keep);
    }
    if (broken) {
        receiver_.SendConnectStage(kStageFailed, kDetailGeneral);
    }
}

// Redirector error texts are ignored.
void TunnelEngine::OnChainError(CRedirector* /*source*/, const std::wstring& /*text*/) {}

void TunnelEngine::OnChainEnded(CRedirector* /*source*/, const std::wstring& /*text*/) {
    bool report = false;
    {
        std::lock_guard lock(stateMutex_);
        // While running, every helper that ends sends its own stage 6. While starting, the ending
        // is only recorded, for FinishStarting to return.
        report = running_;
        endedWhileStarting_ = endedWhileStarting_ || starting_;
    }
    if (report) {
        receiver_.SendConnectStage(kStageFailed, kDetailHelperEnded);
    }
}
