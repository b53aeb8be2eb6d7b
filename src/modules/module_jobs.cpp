/*
 * Maps engine status codes to module downloads and runs them through the download dialog. Each
 * kModules entry names the file to fetch, the job type and the stop list. RunModuleJob builds a
 * DownloadJob whose URLs come from every current web server, and RunIntoModuleFolder sets the
 * module folder as its target before calling RunDownloadJob.
 */
#include "modules/module_jobs.h"

#include "app/paths.h"
#include "modules/download_dialog.h"
#include "platform/program_names.h"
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

// Code 1003 has no entry, so it gives kJobNotStarted like any unlisted code.
constexpr ModuleEntry kModules[] = {
    {1000, names::kObscureArchive, kJobUnpack, names::kObscureStopList},
    {1001, names::kAdapterInstaller, kJobRunFile, names::kOpenVpnStopList},
    {1002, names::kPrivoxyArchive, kJobUnpack, names::kPrivoxyStopList},
    {1004, names::kOpenVpnArchive, kJobUnpack, names::kOpenVpnStopList},
};

// The main window's module jobs skip the dialog when there is no module folder.
int RunIntoModuleFolder(DownloadJob job, HWND owner) {
    // With no module folder, the job never reaches the dialog.
    if (ModuleFolder().empty()) {
        return kJobNotStarted;
    }
    job.target = ModuleFolder();
    return RunDownloadJob(std::move(job), owner);
}

}  // namespace

std::vector<std::wstring> ModuleUrls(const std::wstring& file) {
    std::vector<std::wstring> urls;
    for (const WebServerEntry& server : CurrentWebServers().Copy()) {
        // For example, file F on a server becomes BaseUrl(server) followed by "/client/F". An
        // empty server list gives no URLs.
        urls.push_back(BaseUrl(server) + L"/client/" + file);
    }
    return urls;
}

int RunModuleJob(int32_t statusCode, HWND owner) {
    // The first entry whose code matches is used.
    for (const ModuleEntry& module : kModules) {
        if (module.statusCode == statusCode) {
            DownloadJob job;
            job.name = SkinUI::GetString(L"IDS_KERNEL_MODULE");
            job.urls = ModuleUrls(module.file);
            job.type = module.type;
            job.stopList = module.stopList;
            return RunIntoModuleFolder(std::move(job), owner);
        }
    }
    return kJobNotStarted;
}

int RunToolsJob(HWND owner) {
    // The tools job keeps the default kJobUnpack type and an empty stop list, so no programs are
    // ended.
    DownloadJob job;
    job.name = SkinUI::GetString(L"IDS_APPS_MODULE");
    job.urls = ModuleUrls(names::kToolsArchive);
    return RunIntoModuleFolder(std::move(job), owner);
}
