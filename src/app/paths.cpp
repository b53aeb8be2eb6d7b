#include "app/paths.h"

#include "app/strings.h"
#include "platform/folders.h"
#include "platform/private_files.h"

namespace {

struct ProcessPaths {
    std::wstring moduleFolder;
    std::wstring tempFolder;
    std::wstring databasePath;
};

ProcessPaths& Paths() {
    static ProcessPaths paths;
    return paths;
}

}  // namespace

bool InitProcessPaths() {
    // The helpers' configuration files hold a node's secret, so the client's temporary folder
    // is one that only this user can enter.
    SetProcessPaths(Utf8ToWide(platform::ExecutableFolder()),
                    Utf8ToWide(platform::PrivateFolder(WideToUtf8(kProductName))));
    return !ModuleFolder().empty();
}

void SetProcessPaths(const std::wstring& moduleFolder, const std::wstring& tempFolder) {
    ProcessPaths& paths = Paths();
    paths.moduleFolder = moduleFolder;
    paths.tempFolder = tempFolder;
    paths.databasePath = moduleFolder.empty() ? std::wstring() : moduleFolder + L"config.db";
}

const std::wstring& ModuleFolder() {
    return Paths().moduleFolder;
}

const std::wstring& TempFolder() {
    return Paths().tempFolder;
}

const std::wstring& DatabasePath() {
    return Paths().databasePath;
}
