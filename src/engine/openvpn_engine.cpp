#include "engine/openvpn_engine.h"

#include <algorithm>
#include <iterator>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/file_helpers.h"
#include "engine/openvpn_commands.h"
#include "engine/ports.h"
#include "engine/process_runner.h"
#include "engine/tunnel_config.h"
#include "platform/program_names.h"
#include "platform/tun_access.h"

namespace names = platform::program_names;

namespace {

enum Stage : int32_t {
    kStageCredentials = 2,
    kStageInitialPacket = 3,
    kStageRouteGateway = 4,
    kStageConnected = 5,
    kStageFailed = 6,
};

enum Detail : int64_t {
    kGeneralFailure = 0,
    kAuthFailed = 1,
    kTunnelMissing = 1000,
    kDriverFailed = 1001,
    kOpenVpnMissing = 1004,
    kAdaptersInUse = 1014,
};

enum class VpnAction { kSendUser, kSendPassword, kStage };

struct VpnMarker {
    const wchar_t* text;
    VpnAction action;
    int32_t stage;
    int64_t detail;
};

// Looked for in every chunk OpenVPN prints, top to bottom; the first one contained applies.
// What OpenVPN 2.6 prints on Linux for each:
// - "Enter Auth Username:" / "Enter Auth Password:": its console prompts, only printed when it
//   asks on its console (an OpenVPN without a password agent and without the management
//   interface). Here it asks on the management interface, where ">PASSWORD:Need 'Auth'
//   username/password" stands for the user-name prompt.
// - "ROUTE_GATEWAY 10.77.0.1/255.255.255.0 IFACE=eth0 HWADDR=..." once the server's settings
//   arrived, before the TUN device opens.
// - "TLS: Initial packet from [AF_INET]10.77.0.1:1194, sid=..." at the first answer of the
//   server.
// - "Initialization Sequence Completed" when the tunnel and its routes are up.
// - "Options error: In [CMD-LINE]:1: Error opening configuration file: ovpn.dat".
// - The TAP adapters' "all in use" text has no counterpart: every start creates a new TUN
//   device. The row stays for OpenVPN builds that print it.
// - "AUTH: Received control message: AUTH_FAILED" when the server refuses the credentials.
constexpr VpnMarker kVpnMarkers[] = {
    {L"Enter Auth Username:", VpnAction::kSendUser, kStageCredentials, 0},
    {L"Enter Auth Password:", VpnAction::kSendPassword, 0, 0},
    {L"ROUTE_GATEWAY", VpnAction::kStage, kStageRouteGateway, 0},
    {L"Initial packet", VpnAction::kStage, kStageInitialPacket, 0},
    {L"Completed", VpnAction::kStage, kStageConnected, 0},
    {L"Error opening configuration file", VpnAction::kStage, kStageFailed, kGeneralFailure},
    {L"All TAP-Windows adapters on this system are currently in use", VpnAction::kStage,
     kStageFailed, kAdaptersInUse},
    {L"AUTH_FAILED", VpnAction::kStage, kStageFailed, kAuthFailed},
};

constexpr wchar_t kTunnelPortUndefined[] = L"tunnel port is not defined";
constexpr wchar_t kVpnLog[] = L"VpnLog.txt";
constexpr wchar_t kConfuseLog[] = L"ObfLog.txt";
constexpr wchar_t kManagementSocket[] = L"ovpn.sock";
constexpr wchar_t kInstallSucceeded[] = L"successfully";
// OpenVPN takes its routes back and tells a udp server it leaves when asked to end; one
// that has not ended by then is ended at once.
constexpr uint32_t kVpnEndGraceMs = 2000;

// A helper downloaded into the module folder, else the one shipped in the program folder.
std::wstring ProgramPath(const wchar_t* program) {
    return ModuleFilePath(program);
}

// Every value that becomes an argument or a line to OpenVPN: a control character in one (a
// line end in a password, a zero byte cutting an argument short) would change what is sent.
bool ValuesArePlain(const ConnectAnswer& params, const std::wstring& user,
                    const std::wstring& password) {
    const OpenVpnSettings& vpn = params.openvpn.front();
    bool plain = IsPlainValue(user) && IsPlainValue(password) && IsPlainValue(params.host) &&
                 IsPlainValue(params.bridgeHost) && IsPlainValue(vpn.cipher) &&
                 IsPlainValue(vpn.connect) && IsPlainValue(vpn.forward);
    for (const auto* tunnels : {&params.bridge, &params.confuse}) {
        if (!tunnels->empty()) {
            plain = plain && IsPlainValue(tunnels->front().obfSecret) &&
                    IsPlainValue(tunnels->front().method);
        }
    }
    return plain;
}

std::wstring ManagementSocketPath() {
    return TempFolder() + kManagementSocket;
}

}  // namespace

OpenVpnEngine::OpenVpnEngine(ConnectStageReceiver& receiver) : receiver_(receiver) {
    for (CRedirector* redirector : {&confuseRedirector, &bridgeRedirector, &vpnRedirector}) {
        redirector->outputCallback = [this](CRedirector* source, const std::wstring& text) {
            OnVpnOutput(source, text);
        };
        redirector->errorCallback = [this](CRedirector* source, const std::wstring& text) {
            OnVpnError(source, text);
        };
        redirector->endedCallback = [this](CRedirector* source, const std::wstring& text) {
            OnVpnEnded(source, text);
        };
    }
}

OpenVpnEngine::~OpenVpnEngine() {
    {
        std::lock_guard lock(startMutex_);
        running = false;
    }
    management_.Stop();
    for (CRedirector* redirector : {&confuseRedirector, &bridgeRedirector, &vpnRedirector}) {
        redirector->Close();
    }
}

bool OpenVpnEngine::Start(const ConnectAnswer* newParams, const std::wstring& newUser,
                          const std::wstring& newPassword) {
    {
        std::lock_guard lock(startMutex_);
        running = false;
    }
    EndHelpers();
    if (newUser.empty() || newPassword.empty() || newParams == nullptr || newParams->host.empty() ||
        newParams->openvpn.empty() || !ValuesArePlain(*newParams, newUser, newPassword)) {
        receiver_.PostConnectStage(kStageFailed, kGeneralFailure);
        return false;
    }
    // Without the program there is nothing to grant the right to; its start then reports it
    // missing, which the controller answers by fetching the module.
    if (FileExists(ProgramPath(names::kOpenVpn)) && !CheckAdapter() && !InstallDriver()) {
        receiver_.PostConnectStage(kStageFailed, kDriverFailed);
        return false;
    }
    vpnUser = newUser;
    vpnPassword = newPassword;
    params = newParams;
    vpnRemotePort = params->openvpn.front().port;
    bridgePort = FindFreePort(bridgePort);
    confusePort = FindFreePort(confusePort);

    bool tunnelMissing = !FileExists(ProgramPath(names::kTunnel));
    if (!params->bridge.empty() && !StartBridgeTunnel()) {
        receiver_.PostConnectStage(kStageFailed, tunnelMissing ? kTunnelMissing : kGeneralFailure);
        return false;
    }
    if (!params->confuse.empty() && !StartConfuseTunnel()) {
        receiver_.PostConnectStage(kStageFailed, tunnelMissing ? kTunnelMissing : kGeneralFailure);
        return false;
    }
    std::lock_guard lock(startMutex_);
    if (!StartVpn()) {
        bool vpnMissing = !FileExists(ProgramPath(names::kOpenVpn));
        receiver_.PostConnectStage(kStageFailed, vpnMissing ? kOpenVpnMissing : kGeneralFailure);
        confuseRedirector.Close();
        return false;
    }
    running = true;
    return true;
}

bool OpenVpnEngine::Stop() {
    {
        std::lock_guard lock(startMutex_);
        running = false;
    }
    EndHelpers();
    bridgeStarts = 0;
    confuseStarts = 0;
    vpnStarts = 0;
    RemoveFile(ManagementSocketPath());
    return true;
}

// Lets go of every helper of this mode: their reader threads and the management connection
// end first, so that no callback runs while the programs are being ended.
void OpenVpnEngine::EndHelpers() {
    for (CRedirector* redirector : {&bridgeRedirector, &confuseRedirector, &vpnRedirector}) {
        redirector->Close();
    }
    management_.Stop();
    EndProcessesGently(WideToUtf8(names::kOpenVpn), kVpnEndGraceMs);
    KillProcessesByName(names::kOpenVpnModeKillList);
}

bool OpenVpnEngine::CheckAdapter() {
    if (!adapterReady) {
        adapterReady = platform::CanCreateTunDevice(WideToUtf8(ProgramPath(names::kOpenVpn)));
    }
    return adapterReady;
}

bool OpenVpnEngine::InstallDriver() {
    std::string output = platform::InstallTunAccess(WideToUtf8(ProgramPath(names::kOpenVpn)));
    if (AnsiToWide(output).find(kInstallSucceeded) == std::wstring::npos) {
        return false;
    }
    adapterReady = true;
    return true;
}

bool OpenVpnEngine::StartBridgeTunnel() {
    if (params->bridge.empty() || params->bridgeHost.empty()) {
        return false;
    }
    ++bridgeStarts;
    const std::wstring folder = ModuleFileFolder(names::kTunnel);
    if (!bridgeRedirector.Open(BridgeTunnelArguments(folder, *params, bridgePort),
                               WideToUtf8(folder))) {
        return false;
    }
    vpnRemotePort = bridgePort;
    return true;
}

bool OpenVpnEngine::StartConfuseTunnel(bool restart) {
    if (params->confuse.empty()) {
        return false;
    }
    if (!restart) {
        ++confuseStarts;
    }
    const std::wstring folder = ModuleFileFolder(names::kTunnel);
    if (!confuseRedirector.Open(ConfuseTunnelArguments(folder, *params, bridgePort, confusePort),
                                WideToUtf8(folder))) {
        return false;
    }
    vpnRemotePort = confusePort;
    return true;
}

// Runs with startMutex_ held.
bool OpenVpnEngine::StartVpn(bool restart) {
    if (!restart) {
        ++vpnStarts;
    }
    std::wstring socketPath = ManagementSocketPath();
    // OpenVPN reads ovpn.dat and the certificate authority beside its program.
    const std::wstring folder = ModuleFileFolder(names::kOpenVpn);
    if (!vpnRedirector.Open(VpnArguments(folder, *params, vpnRemotePort, socketPath),
                            WideToUtf8(folder))) {
        return false;
    }
    management_.Start(WideToUtf8(socketPath),
                      [this, credentialsAsked = false](const std::string& line) mutable {
                          return OnManagementLine(line, credentialsAsked);
                      });
    return true;
}

// OpenVPN logs every management command at the verbosity that prints the markers, the user
// name included; so the answer asks for the verbosity first, then sends the credentials with
// logging off and puts the verbosity back.
std::string OpenVpnEngine::OnManagementLine(const std::string& line, bool& credentialsAsked) {
    if (IsAuthCredentialRequest(line)) {
        receiver_.PostConnectStage(kStageCredentials, 0);
        credentialsAsked = true;
        return std::string(kVerbosityQuery) + "\n";
    }
    std::string verbosity;
    if (!credentialsAsked || !ParseVerbosityAnswer(line, verbosity)) {
        return "";
    }
    credentialsAsked = false;
    return "verb 0\nusername \"Auth\" " + ManagementQuote(WideToOem(vpnUser)) + "\n" +
           "password \"Auth\" " + ManagementQuote(WideToOem(vpnPassword)) + "\nverb " + verbosity +
           "\n";
}

std::wstring OpenVpnEngine::LogPathOf(const CRedirector* source) const {
    return ModuleFolder() + (source == &confuseRedirector ? kConfuseLog : kVpnLog);
}

void OpenVpnEngine::OnVpnOutput(CRedirector* source, const std::wstring& text) {
    if (source == &confuseRedirector) {
        if (running && text.find(kTunnelPortUndefined) != std::wstring::npos) {
            receiver_.PostConnectStage(kStageFailed, kGeneralFailure);
        }
    } else if (source == &vpnRedirector) {
        auto marker = std::find_if(
            std::begin(kVpnMarkers), std::end(kVpnMarkers),
            [&text](const VpnMarker& row) { return text.find(row.text) != std::wstring::npos; });
        if (marker != std::end(kVpnMarkers)) {
            switch (marker->action) {
                case VpnAction::kSendUser:
                    receiver_.PostConnectStage(marker->stage, marker->detail);
                    vpnRedirector.Write(vpnUser + L"\r\n");
                    break;
                case VpnAction::kSendPassword:
                    vpnRedirector.Write(vpnPassword + L"\r\n");
                    break;
                case VpnAction::kStage:
                    receiver_.PostConnectStage(marker->stage, marker->detail);
                    break;
            }
        }
    }
    AppendWideText(LogPathOf(source), text);
}

void OpenVpnEngine::OnVpnError(CRedirector* source, const std::wstring& text) {
    if (source == &vpnRedirector) {
        receiver_.PostConnectStage(kStageFailed, kGeneralFailure);
    }
    AppendWideText(LogPathOf(source), text);
}

void OpenVpnEngine::OnVpnEnded(CRedirector* source, const std::wstring& text) {
    {
        std::lock_guard lock(startMutex_);
        if (!running) {
            return;
        }
        // A restart is the same start again, not a new attempt: the counters stay.
        if (source == &confuseRedirector) {
            StartConfuseTunnel(true);
        } else if (source == &vpnRedirector) {
            StartVpn(true);
        }
    }
    AppendWideText(LogPathOf(source), text);
}
