/*
 * Keeps the note of owned proxy values as a text file in the module folder, one line per value,
 * each line tagged auto or fixed. NoteOwnedSystemProxy appends to the note.
 * RestoreSystemProxyAfterCrash reads it through ReadNote and compares it with the current LAN
 * settings, and it ends, as ForgetOwnedSystemProxy does, by removing the file.
 */
#include "engine/system_proxy_guard.h"

#include <algorithm>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/file_helpers.h"
#include "engine/pac_file.h"
#include "platform/system_proxy_settings.h"

namespace {

constexpr wchar_t kNoteFileName[] = L"proxy.owned";
constexpr char kAutoConfigTag[] = "auto ";
constexpr char kFixedProxyTag[] = "fixed ";

std::wstring NotePath() {
    return ModuleFolder() + kNoteFileName;
}

struct OwnedValues {
    std::vector<std::wstring> autoConfigUrls;
    std::vector<std::wstring> fixedProxies;
};

// False only when the file cannot be read. Lines with neither tag are skipped. The tag length
// leaves out the terminator, so "auto " strips five characters.
bool ReadNote(OwnedValues& owned) {
    std::string note;
    if (!ReadFileBytes(NotePath(), note)) {
        return false;
    }
    std::vector<std::string> lines;
    SplitAny(note, "\n", lines);
    for (const std::string& line : lines) {
        std::string_view text = line;
        if (text.starts_with(kAutoConfigTag)) {
            owned.autoConfigUrls.push_back(Utf8ToWide(text.substr(sizeof(kAutoConfigTag) - 1)));
        } else if (text.starts_with(kFixedProxyTag)) {
            owned.fixedProxies.push_back(Utf8ToWide(text.substr(sizeof(kFixedProxyTag) - 1)));
        }
    }
    return true;
}

bool Contains(const std::vector<std::wstring>& values, const std::wstring& value) {
    // An empty value never counts as contained, so an empty current setting is never taken for one
    // the client set.
    return !value.empty() && std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

void NoteOwnedSystemProxy(OwnedProxySetting kind, const std::wstring& value) {
    // Applying again (the repair command) notes nothing new.
    OwnedValues owned;
    ReadNote(owned);
    if (Contains(
            kind == OwnedProxySetting::kAutoConfigUrl ? owned.autoConfigUrls : owned.fixedProxies,
            value)) {
        return;
    }
    const char* tag = kind == OwnedProxySetting::kAutoConfigUrl ? kAutoConfigTag : kFixedProxyTag;
    AppendWideText(NotePath(), Utf8ToWide(tag) + value + L"\n");
}

void ForgetOwnedSystemProxy() {
    RemoveFile(NotePath());
}

bool RestoreSystemProxyAfterCrash() {
    OwnedValues owned;
    if (!ReadNote(owned)) {
        return false;
    }
    // Only the LAN settings are checked and restored. The auto-config URL is checked first, and
    // the fixed proxy only when the URL did not match.
    const std::vector<std::wstring> lan = {L""};
    bool restored = false;
    if (Contains(owned.autoConfigUrls, platform::QueryAutoConfigUrl(L""))) {
        restored = platform::SetAutoConfigUrl(L"", lan, false) > 0;
    } else if (Contains(owned.fixedProxies, platform::QueryProxyServer(L""))) {
        restored = platform::SetFixedProxy(L"", lan, false) > 0;
    }
    // The PAC file and the note are removed whether or not anything was restored.
    RemovePacFile();
    ForgetOwnedSystemProxy();
    return restored;
}
