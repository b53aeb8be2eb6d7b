/*
 * Checks how the process paths are found and chosen. InitProcessPaths fills the module, temp and
 * database paths from the running executable and the environment. ChooseModuleFolder picks between
 * the program folder and the user's data folder. SetProcessPaths sets the paths directly, so
 * ModuleFilePath and ModuleFileFolder can be checked against real files. The paths are
 * process-wide state, so each test sets them itself before reading them.
 */
#include "app/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/strings.h"
#include "support/temp_folder.h"

namespace {

// The test binary's own name is looked for in the module folder, so this run expects the module
// folder to be the folder of the running executable.
TEST(Paths, InitFromTheExecutableGivesFoldersWithSeparatorAndTheDatabaseBeside) {
    ASSERT_TRUE(InitProcessPaths());
    EXPECT_EQ(ModuleFolder().back(), L'/');
    EXPECT_EQ(TempFolder().back(), L'/');
    EXPECT_EQ(DatabasePath(), ModuleFolder() + L"config.db");
    EXPECT_TRUE(std::filesystem::exists(ModuleFolder() + L"app_tests"));
    EXPECT_STREQ(kProductName, L"Tervane");
}

TEST(Paths, TheTempFolderIsTheUsersPrivateFolderOfTheProduct) {
    // Helpers' files with secrets go there: never the shared temporary folder itself.
    test_support::TempFolder runtime;
    // The old value is copied before the override, because the pointer getenv returns may not stay
    // valid across setenv. An unset variable is put back as unset, not as an empty string.
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ASSERT_TRUE(InitProcessPaths());
    // Restored straight after the paths are computed, so later tests see the original environment
    // while the temp folder keeps the value derived from the override.
    saved != nullptr ? setenv("XDG_RUNTIME_DIR", restore.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(TempFolder(), runtime.WideFolder() + L"Tervane/");
    struct stat info {};
    ASSERT_EQ(stat(WideToUtf8(TempFolder()).c_str(), &info), 0);
    // Only the permission bits are compared: owner read, write and search, and nothing for group
    // or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace

namespace {

// A build tree or portable copy writes beside itself; an installed client into the user's
// data folder.
TEST(Paths, ModuleFolderIsTheProgramFolderOnlyWhenItIsWritable) {
    // Each row gives the program folder, whether it can be written, the user's data folder and the
    // module folder expected. The last two rows show that an empty data folder or an empty program
    // folder gives an empty module folder whenever the program folder is not writable.
    struct Case {
        std::wstring program;
        bool writable;
        std::wstring userData;
        std::wstring module;
    };
    const Case cases[] = {
        {L"/work/build/bin/", true, L"/home/u/.local/share/", L"/work/build/bin/"},
        {L"/opt/tervane/", false, L"/home/u/.local/share/", L"/home/u/.local/share/Tervane/"},
        {L"/opt/tervane/", false, L"", L""},
        {L"", false, L"/home/u/.local/share/", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseModuleFolder(c.program, c.writable, c.userData), c.module) << c.program;
    }
}

// The skin and shipped helpers come from the program folder; a downloaded copy in the module
// folder wins; a missing file is looked for where a download would put it.
TEST(Paths, ModuleFilesComeFromTheModuleFolderElseTheProgramFolder) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps parallel runs apart. The folder is removed only when
    // the test reaches its last line.
    const fs::path root = fs::temp_directory_path() / ("tervane-paths-" + std::to_string(getpid()));
    fs::create_directories(root / "program" / "proxy");
    fs::create_directories(root / "module" / "obscure");
    std::ofstream(root / "program" / "proxy" / "privoxy") << "shipped";
    std::ofstream(root / "program" / "obscure-tunnel") << "shipped";
    // obscure-tunnel exists in both folders, privoxy only in the program folder, and ovpn in
    // neither; the lookups below cover each case.
    std::ofstream(root / "module" / "obscure-tunnel") << "downloaded";
    const std::wstring program = root.wstring() + L"/program/";
    const std::wstring module = root.wstring() + L"/module/";
    // The third argument sets the program folder apart from the module folder. The two-argument
    // call further down shows that without it the program folder is the module folder.
    SetProcessPaths(module, L"/tmp/", program);

    EXPECT_EQ(ProgramFolder(), program);
    EXPECT_EQ(DatabasePath(), module + L"config.db");
    EXPECT_EQ(ModuleFilePath(L"proxy/privoxy"), program + L"proxy/privoxy");
    // When a file is present in both folders, the module folder's copy is chosen.
    EXPECT_EQ(ModuleFilePath(L"obscure-tunnel"), module + L"obscure-tunnel");
    // When a file is in neither folder, the module folder is used.
    EXPECT_EQ(ModuleFilePath(L"ovpn"), module + L"ovpn");
    EXPECT_EQ(ModuleFileFolder(L"proxy/privoxy"), program);
    EXPECT_EQ(ModuleFileFolder(L"obscure-tunnel"), module);
    SetProcessPaths(module, L"/tmp/");
    EXPECT_EQ(ProgramFolder(), module);
    fs::remove_all(root);
}

}  // namespace
