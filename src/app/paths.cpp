/*
 * Works out the process's folders once and serves them from a single static record.
 * InitProcessPaths picks the module folder through ChooseModuleFolder, fills the record through
 * SetProcessPaths and then creates the module folder; the getters only read the record afterwards.
 * ModuleFilePath chooses, file by file, between a downloaded copy and the shipped one.
 */
#include "app/paths.h"

#include <filesystem>

#include "app/strings.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/user_folders.h"

namespace {

struct ProcessPaths {
    std::wstring programFolder;
    std::wstring moduleFolder;
    std::wstring tempFolder;
    std::wstring databasePath;
};

// A function-local static, so the record exists before the first setter or getter call whatever
// the order of static initialisation.
ProcessPaths& Paths() {
    static ProcessPaths paths;
    return paths;
}

}  // namespace

bool InitProcessPaths() {
    const std::string programFolder = platform::ExecutableFolder();
    const std::wstring moduleFolder =
        ChooseModuleFolder(Utf8ToWide(programFolder), platform::IsWritableFolder(programFolder),
                           Utf8ToWide(platform::UserDataFolder()));
    // The helpers' configuration files hold a node's secret, so the client's temporary folder
    // is one that only this user can enter.
    SetProcessPaths(moduleFolder, Utf8ToWide(platform::PrivateFolder(WideToUtf8(kProductName))),
                    Utf8ToWide(programFolder));
    // With no module folder found the paths are still set, leaving the module folder and database
    // path empty; a folder that cannot be created also yields false.
    return !moduleFolder.empty() && platform::CreatePrivateFolder(WideToUtf8(moduleFolder));
}

std::wstring ChooseModuleFolder(const std::wstring& programFolder, bool programFolderWritable,
                                const std::wstring& userDataFolder) {
    if (programFolder.empty() || programFolderWritable) {
        return programFolder;
    }
    // E.g. a data folder "C:/Data/" gives "C:/Data/" plus the product name and a separator; that
    // folder is created later by InitProcessPaths.
    return userDataFolder.empty() ? std::wstring() : userDataFolder + kProductName + L"/";
}

void SetProcessPaths(const std::wstring& moduleFolder, const std::wstring& tempFolder,
                     const std::wstring& programFolder) {
    ProcessPaths& paths = Paths();
    paths.programFolder = programFolder.empty() ? moduleFolder : programFolder;
    paths.moduleFolder = moduleFolder;
    paths.tempFolder = tempFolder;
    paths.databasePath = moduleFolder.empty() ? std::wstring() : moduleFolder + L"config.db";
}

const std::wstring& ProgramFolder() {
    return Paths().programFolder;
}

const std::wstring& ModuleFolder() {
    return Paths().moduleFolder;
}

std::wstring ModuleFileFolder(const std::wstring& relativePath) {
    const std::wstring path = ModuleFilePath(relativePath);
    // Cuts the relative path off the chosen full path, e.g. "P/helpers/a.conf" with
    // "helpers/a.conf" gives "P/".
    return path.substr(0, path.size() - relativePath.size());
}

std::wstring ModuleFilePath(const std::wstring& relativePath) {
    const std::wstring downloaded = ModuleFolder() + relativePath;
    const std::wstring shipped = ProgramFolder() + relativePath;
    std::error_code ignored;
    // An error from exists counts as absent, so a module copy that cannot be checked falls back to
    // the shipped one when that exists.
    if (!std::filesystem::exists(WideToUtf8(downloaded), ignored) &&
        std::filesystem::exists(WideToUtf8(shipped), ignored)) {
        return shipped;
    }
    return downloaded;
}

const std::wstring& TempFolder() {
    return Paths().tempFolder;
}

const std::wstring& DatabasePath() {
    return Paths().databasePath;
}
