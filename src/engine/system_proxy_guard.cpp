#include "engine/system_proxy_guard.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/pac_file.h"
#include "platform/system_proxy_settings.h"

namespace {

constexpr wchar_t kNoteFileName[] = L"proxy.owned";
constexpr char kAutoConfigTag[] = "auto ";
constexpr char kFixedProxyTag[] = "fixed ";

std::filesystem::path NotePath() {
    return std::filesystem::path(WideToUtf8(ModuleFolder() + kNoteFileName));
}

struct OwnedValues {
    std::vector<std::wstring> autoConfigUrls;
    std::vector<std::wstring> fixedProxies;
};

bool ReadNote(OwnedValues& owned) {
    std::ifstream file(NotePath());
    if (!file) {
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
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
    std::ofstream file(NotePath(), std::ios::app);
    file << (kind == OwnedProxySetting::kAutoConfigUrl ? kAutoConfigTag : kFixedProxyTag)
         << WideToUtf8(value) << '\n';
}

void ForgetOwnedSystemProxy() {
    std::error_code ignored;
    std::filesystem::remove(NotePath(), ignored);
}

bool RestoreSystemProxyAfterCrash() {
    OwnedValues owned;
    if (!ReadNote(owned)) {
        return false;
    }
    const std::vector<std::wstring> lan = {L""};
    bool restored = false;
    if (Contains(owned.autoConfigUrls, platform::QueryAutoConfigUrl(L""))) {
        restored = platform::SetAutoConfigUrl(L"", lan, false) > 0;
    } else if (Contains(owned.fixedProxies, platform::QueryProxyServer(L""))) {
        restored = platform::SetFixedProxy(L"", lan, false) > 0;
    }
    RemovePacFile();
    ForgetOwnedSystemProxy();
    return restored;
}
