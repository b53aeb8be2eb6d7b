#include "engine/pac_file.h"

#include "app/paths.h"
#include "app/strings.h"
#include "engine/file_helpers.h"
#include "platform/program_names.h"

namespace {

constexpr wchar_t kPacFileName[] = L"proxy.pac";

}  // namespace

std::wstring FillPacTemplate(std::wstring templateText, const std::wstring& proxy) {
    return ReplaceAll(std::move(templateText), L"__PROXY__", L"PROXY " + proxy + L";DIRECT;");
}

std::wstring ReadPacTemplate() {
    std::string bytes;
    if (!ReadFileBytes(ModuleFilePath(platform::program_names::kPacTemplate), bytes)) {
        return {};
    }
    return AnsiToWide(bytes);
}

bool WritePacFile(const std::wstring& text) {
    RemovePacFile();
    return AppendNarrowText(PacFilePath(), text);
}

void RemovePacFile() {
    RemoveFile(PacFilePath());
}

std::wstring PacFilePath() {
    return ModuleFolder() + kPacFileName;
}

std::wstring PacFileUrl() {
    // Browsers and the desktop read the file URL as a URL, so a module folder with spaces or
    // non-ASCII letters must be percent-encoded to stay reachable.
    return L"file://" + Utf8ToWide(PercentEncode(WideToUtf8(PacFilePath()), "/"));
}

std::wstring PacServerUrl(uint16_t port) {
    return FormatText(L"http://127.0.0.1:%d/%s", static_cast<int>(port), kPacFileName);
}
