#include "app/paths.h"

#include "app/strings.h"
#include "platform/folders.h"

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
    SetProcessPaths(Utf8ToWide(platform::ExecutableFolder()), Utf8ToWide(platform::TempFolder()));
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
