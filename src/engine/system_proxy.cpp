/*
 * Applies and checks the system proxy for a ProxyTarget. ApplySystemProxy writes either an
 * auto-config URL or a fixed proxy to the phonebook entries and the LAN settings, and notes each
 * value with the guard before writing it. VerifySystemProxy reads back the setting that matches
 * the target's PAC flag. ApplySystemProxy may clear that flag, so that VerifySystemProxy checks
 * what was actually written.
 */
#include "engine/system_proxy.h"

#include <vector>

#include "app/strings.h"
#include "engine/pac_file.h"
#include "engine/pac_server.h"
#include "engine/system_proxy_guard.h"
#include "platform/system_proxy_settings.h"
#include "webapi/http_transport.h"

namespace {

// Our own server answers at once; the limit only guards against another program that took
// the port and never answers.
constexpr int32_t kVerifyTimeoutSeconds = 10;

// The note comes before the write, so a crash between the two is still restored at the next
// start-up. The result is above zero when some connection accepted the URL.
int32_t PointAutoConfigUrlAtUs(const std::wstring& url,
                               const std::vector<std::wstring>& connections) {
    NoteOwnedSystemProxy(OwnedProxySetting::kAutoConfigUrl, url);
    return platform::SetAutoConfigUrl(url, connections, true);
}

// Sets up PAC routing; false when no connection accepted either URL or the file could not be
// written.
bool ApplyPacRouting(const std::wstring& templateText, const std::wstring& proxy,
                     const std::vector<std::wstring>& connections) {
    if (!WritePacFile(FillPacTemplate(templateText, proxy))) {
        return false;
    }
    // The served URL is tried only when the PAC server has a port and answers with a PAC text.
    // Otherwise, or when no connection accepts it, the file URL is written instead.
    uint16_t port = PacPort();
    if (port != 0 && VerifyPacServer(PacServerUrl(port)) &&
        PointAutoConfigUrlAtUs(PacServerUrl(port), connections) > 0) {
        return true;
    }
    return PointAutoConfigUrlAtUs(PacFileUrl(), connections) > 0;
}

std::wstring ReadBack(const ProxyTarget& engine, const std::wstring& connection) {
    return engine.UsePac() ? platform::QueryAutoConfigUrl(connection)
                           : platform::QueryProxyServer(connection);
}

}  // namespace

bool ApplySystemProxy(ProxyTarget& engine, bool enable) {
    std::vector<std::wstring> connections = platform::ListPhonebookEntries();
    // The empty name stands for the LAN settings, so they are written along with each phonebook
    // entry.
    connections.push_back(L"");
    std::wstring proxy = enable ? FormatText(L"127.0.0.1:%d", engine.HttpPort()) : L"";
    if (engine.UsePac() && enable) {
        std::wstring templateText = ReadPacTemplate();
        // Without a template the PAC flag stays set, so that verifying reports the problem.
        if (!templateText.empty()) {
            if (ApplyPacRouting(templateText, proxy, connections)) {
                return true;
            }
            // PAC could not be set up, so the fixed proxy is used instead. The flag is cleared so
            // that VerifySystemProxy reads the proxy server rather than the auto-config URL.
            engine.SetUsePac(false);
        }
    } else if (engine.UsePac()) {
        RemovePacFile();
        platform::SetAutoConfigUrl(L"", connections, false);
    }
    if (!enable) {
        bool direct = platform::SetFixedProxy(proxy, connections, false) > 0;
        // The note is dropped only once direct access was accepted, so after a failed restore the
        // note is still there at the next start-up.
        if (direct) {
            ForgetOwnedSystemProxy();
        }
        return direct;
    }
    NoteOwnedSystemProxy(OwnedProxySetting::kFixedProxy, proxy);
    return platform::SetFixedProxy(proxy, connections, true) > 0;
}

bool VerifySystemProxy(const ProxyTarget& engine) {
    std::vector<std::wstring> active = platform::ListActiveConnections();
    // With an active connection, its setting must be set as well as the LAN one. With none, only
    // the LAN settings decide.
    if (!active.empty() && ReadBack(engine, active.front()).empty()) {
        return false;
    }
    return !ReadBack(engine, L"").empty();
}

bool VerifyPacServer(const std::wstring& url) {
    std::wstring body;
    return HttpRequest(url, &body, L"POST", kVerifyTimeoutSeconds) == 200 &&
           body.find(L"PROXY 127.0.0.1:") != std::wstring::npos;
}
