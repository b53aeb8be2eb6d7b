/*
 * Maps the client's proxy calls onto the GNOME proxy settings through GSettings: the main schema
 * holds mode, autoconfig-url and ignore-hosts, and its http and https child schemas hold host and
 * port. Each call opens all three schemas afresh and does nothing unless every one exists. Setters
 * return how many empty connection names they were given, or 0 when nothing was written.
 */
#include "platform/system_proxy_settings.h"

#include <gio/gio.h>

#include <memory>

#include "platform/text_codec.h"

namespace platform {

namespace {

constexpr char kProxySchema[] = "org.gnome.system.proxy";
// What "local addresses bypass the proxy" means in these settings.
const char* const kLocalHosts[] = {"localhost", "127.0.0.0/8", "::1", nullptr};

struct UnrefSettings {
    void operator()(GSettings* settings) const { g_object_unref(settings); }
};
using SettingsPtr = std::unique_ptr<GSettings, UnrefSettings>;

// GSettings aborts the process on a schema it does not know, so every schema is looked up
// first; a desktop without them simply has no system proxy to set.
SettingsPtr OpenSettings(const char* schemaId) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return nullptr;
    }
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema == nullptr) {
        return nullptr;
    }
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    // The settings object keeps its own reference to the schema, so the lookup's reference is
    // dropped here.
    g_settings_schema_unref(schema);
    return SettingsPtr(settings);
}

struct ProxySettings {
    SettingsPtr main;
    SettingsPtr http;
    SettingsPtr https;
    bool IsOpen() const { return main && http && https; }
};

ProxySettings OpenProxySettings() {
    std::string base = kProxySchema;
    return {OpenSettings(base.c_str()), OpenSettings((base + ".http").c_str()),
            OpenSettings((base + ".https").c_str())};
}

std::string ReadString(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    // The returned string belongs to the caller, so it is freed once copied into text.
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
}

std::string Utf8(const std::wstring& text) {
    return WideToCodePage(text, kCodePageUtf8);
}

std::wstring Wide(const std::string& text) {
    return CodePageToWide(text, kCodePageUtf8);
}

// Splits "host:port" at its last colon; false when either part is missing or the port is not
// a TCP port.
bool SplitHostPort(const std::string& proxy, std::string& host, int& port) {
    size_t colon = proxy.rfind(':');
    // Example "proxy.lan:8080": the colon is at 9 of 14 characters, 14 - 9 = 5 leaves at most five
    // digits, and port becomes 8080; "host:123456" fails the length test.
    if (colon == std::string::npos || colon == 0 || colon + 1 == proxy.size() ||
        proxy.size() - colon > 6) {
        return false;
    }
    port = 0;
    for (char digit : proxy.substr(colon + 1)) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        port = port * 10 + (digit - '0');
    }
    host = proxy.substr(0, colon);
    // Zero and values above 65535, such as 65536, are refused here, though host and port were
    // already written.
    return port > 0 && port <= 65535;
}

// Writes the mode last and flushes, so that readers never see the new mode with old values.
bool WriteSettings(const ProxySettings& settings, const char* mode, const std::string& url) {
    // The && skips the mode when the URL cannot be written, so a failed write leaves the old mode
    // in place.
    bool written = g_settings_set_string(settings.main.get(), "autoconfig-url", url.c_str()) &&
                   g_settings_set_string(settings.main.get(), "mode", mode);
    g_settings_sync();
    return written;
}

int32_t CountLanConnections(const std::vector<std::wstring>& connections) {
    int32_t count = 0;
    for (const std::wstring& connection : connections) {
        // Only empty names count: {"", "vpn", ""} gives 2, and a list without an empty name makes
        // every setter do nothing.
        count += connection.empty() ? 1 : 0;
    }
    return count;
}

}  // namespace

int32_t SetAutoConfigUrl(const std::wstring& url, const std::vector<std::wstring>& connections,
                         bool enable) {
    int32_t lanCount = CountLanConnections(connections);
    ProxySettings settings = OpenProxySettings();
    if (lanCount == 0 || !settings.IsOpen()) {
        return 0;
    }
    // Local addresses are put on ignore-hosts only when enabling; disabling leaves the list as it
    // was.
    if (enable && !g_settings_set_strv(settings.main.get(), "ignore-hosts", kLocalHosts)) {
        return 0;
    }
    return WriteSettings(settings, enable ? "auto" : "none", Utf8(url)) ? lanCount : 0;
}

int32_t SetFixedProxy(const std::wstring& proxy, const std::vector<std::wstring>& connections,
                      bool enable) {
    int32_t lanCount = CountLanConnections(connections);
    ProxySettings settings = OpenProxySettings();
    if (lanCount == 0 || !settings.IsOpen()) {
        return 0;
    }
    if (!enable) {
        // Resetting returns host and port to their schema defaults in both schemes, and the
        // autoconfig URL is cleared along with the mode.
        for (GSettings* scheme : {settings.http.get(), settings.https.get()}) {
            g_settings_reset(scheme, "host");
            g_settings_reset(scheme, "port");
        }
        return WriteSettings(settings, "none", "") ? lanCount : 0;
    }
    std::string host;
    int port = 0;
    if (!SplitHostPort(Utf8(proxy), host, port)) {
        return 0;
    }
    // The same host and port go to both http and https; a failure part way may leave http already
    // changed.
    for (GSettings* scheme : {settings.http.get(), settings.https.get()}) {
        if (!g_settings_set_string(scheme, "host", host.c_str()) ||
            !g_settings_set_int(scheme, "port", port)) {
            return 0;
        }
    }
    if (!g_settings_set_strv(settings.main.get(), "ignore-hosts", kLocalHosts)) {
        return 0;
    }
    return WriteSettings(settings, "manual", "") ? lanCount : 0;
}

std::wstring QueryProxyServer(const std::wstring& connection) {
    ProxySettings settings = OpenProxySettings();
    // Only the empty name in manual mode has a server; the http scheme alone is read, as
    // SetFixedProxy writes both the same.
    if (!connection.empty() || !settings.IsOpen() ||
        ReadString(settings.main.get(), "mode") != "manual") {
        return {};
    }
    std::string host = ReadString(settings.http.get(), "host");
    if (host.empty()) {
        return {};
    }
    int port = g_settings_get_int(settings.http.get(), "port");
    return Wide(host + ":" + std::to_string(port));
}

std::wstring QueryAutoConfigUrl(const std::wstring& connection) {
    ProxySettings settings = OpenProxySettings();
    if (!connection.empty() || !settings.IsOpen() ||
        ReadString(settings.main.get(), "mode") != "auto") {
        return {};
    }
    return Wide(ReadString(settings.main.get(), "autoconfig-url"));
}

std::vector<std::wstring> ListPhonebookEntries() {
    // No named connections are listed here; the functions above answer only for the empty name.
    return {};
}

std::vector<std::wstring> ListActiveConnections() {
    return {};
}

}  // namespace platform
