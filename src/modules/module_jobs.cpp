#include "modules/module_jobs.h"

#include <filesystem>
#include <iterator>

#include "app/paths.h"
#include "app/strings.h"
#include "modules/download_dialog.h"
#include "platform/open_file.h"
#include "platform/program_names.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"
#include "webapi/request_envelope.h"
#include "webapi/shared_server_list.h"

namespace names = platform::program_names;

namespace {

struct ModuleEntry {
    int32_t statusCode;
    const wchar_t* file;
    int type;
    const char* stopList;
};

constexpr ModuleEntry kModules[] = {
    {1000, names::kObscureArchive, kJobUnpack, names::kObscureStopList},
    {1001, names::kAdapterInstaller, kJobRunFile, names::kOpenVpnStopList},
    {1002, names::kPrivoxyArchive, kJobUnpack, names::kPrivoxyStopList},
    {1004, names::kOpenVpnArchive, kJobUnpack, names::kOpenVpnStopList},
};

void ShowModuleFailed(HWND owner) {
    SkinUI::MsgBox(SkinUI::GetString(L"IDS_LOAD_MODULE_FAILED"), owner, L"", MB_OK);
}

bool FileExists(const std::wstring& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(WideToUtf8(path), ignored);
}

}  // namespace

std::vector<std::wstring> ModuleUrls(const std::wstring& file) {
    std::vector<std::wstring> urls;
    for (const WebServerEntry& server : CurrentWebServers().Copy()) {
        urls.push_back(BaseUrl(server) + L"/client/" + file);
    }
    return urls;
}

int DownloadMissingModule(int32_t statusCode, HWND owner) {
    const ModuleEntry* module = nullptr;
    for (const ModuleEntry& entry : kModules) {
        if (entry.statusCode == statusCode) {
            module = &entry;
        }
    }
    if (module == nullptr) {
        return kJobNotStarted;
    }
    int result = kJobNotStarted;
    if (!ModuleFolder().empty()) {
        DownloadJob job;
        job.name = SkinUI::GetString(L"IDS_KERNEL_MODULE");
        job.urls = ModuleUrls(module->file);
        job.type = module->type;
        job.target = ModuleFolder();
        job.stopList = module->stopList;
        result = RunDownloadJob(std::move(job), owner);
    }
    if (result != kJobSucceeded) {
        ShowModuleFailed(owner);
    }
    return result;
}

std::wstring ToolProgramPath(UINT commandId) {
    if (commandId < kFirstToolCommand || commandId > kLastToolCommand) {
        return {};
    }
    static_assert(std::size(names::kToolPrograms) == kLastToolCommand - kFirstToolCommand + 1);
    return ModuleFilePath(names::kToolPrograms[commandId - kFirstToolCommand]);
}

bool StartTool(UINT commandId, HWND owner) {
    const std::wstring program = ToolProgramPath(commandId);
    if (program.empty()) {
        return false;
    }
    if (!FileExists(program) && !CurrentWebServers().Empty() &&
        SkinUI::MsgBox(SkinUI::GetString(L"IDS_NOTFOUND_APPS"), owner,
                       SkinUI::GetString(L"IDS_WARM_PROMPT"), MB_YESNO) == IDYES) {
        DownloadJob job;
        job.name = SkinUI::GetString(L"IDS_APPS_MODULE");
        job.urls = ModuleUrls(names::kToolsArchive);
        job.type = kJobUnpack;
        job.target = ModuleFolder();
        if (RunDownloadJob(std::move(job), owner) != kJobSucceeded) {
            ShowModuleFailed(owner);
        }
    }
    // After a download the module folder's copy is the one to start.
    const std::wstring started = ToolProgramPath(commandId);
    return FileExists(started) && platform::OpenFile(WideToUtf8(started));
}
