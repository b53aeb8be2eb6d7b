/*
 * Exercises programs started detached from the client, files opened through the desktop handler,
 * the XDG-based user folders and private folder creation. The start tests run the
 * INDEPENDENT_PROBE helper, which writes its record under a temporary name and then renames it,
 * and WaitForFile polls until that record appears. OpenFile is observed through a fake xdg-open
 * that is the only thing on PATH, so the handler's argument is written to a file and nothing is
 * really opened.
 */
#include "platform/open_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/user_folders.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string WaitForFile(const fs::path& file) {
    // Polls every 20 ms for about five seconds at most and then reads whatever is there. A file
    // that never appears gives an empty string, so the caller's expectations fail instead of
    // hanging.
    for (int waited = 0; waited < 5000 && !fs::exists(file); waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the user starts is not a helper: own session, no death signal, nothing inherited.
TEST(StartIndependent, ProgramRunsOnItsOwn) {
    test_support::TempFolder folder;
    const fs::path record = folder.Path() / "record";
    ASSERT_EQ(
        platform::StartIndependent({INDEPENDENT_PROBE, record.string()}, folder.Path().string()),
        0);
    const std::string facts = WaitForFile(record);
    // A program in its own session has a session id different from ours, so our id must not appear
    // in the record.
    EXPECT_EQ(facts.find("session=" + std::to_string(getsid(0)) + "\n"), std::string::npos)
        << facts;
    // The death signal, the three null streams and the working folder are matched as one block, so
    // their order in the probe's output matters.
    EXPECT_NE(facts.find("deathsignal=0\nin=/dev/null\nout=/dev/null\nerr=/dev/null\ncwd=" +
                         folder.Path().string() + "\n"),
              std::string::npos)
        << facts;
}

TEST(StartIndependent, FailedStartsGiveTheirError) {
    test_support::TempFolder folder;
    const fs::path notExecutable = folder.Path() / "data";
    std::ofstream(notExecutable) << "echo should never run\n";
    // Failures come back as errno values: ENOENT for a missing file, EACCES for a file without
    // execute permission and EINVAL for an empty argument list.
    EXPECT_EQ(platform::StartIndependent({(folder.Path() / "missing").string()}), ENOENT);
    EXPECT_EQ(platform::StartIndependent({notExecutable.string()}), EACCES);
    EXPECT_EQ(platform::StartIndependent({}), EINVAL);
}

// An executable file is started; anything else goes to the desktop's handler.
TEST(OpenFile, ExecutablesStartAndOtherFilesGoToTheHandler) {
    test_support::TempFolder folder;
    const fs::path record = folder.Path() / "opened";
    const fs::path bin = folder.Path() / "bin";
    fs::create_directories(bin);
    // Written whole under another name first, so the test never reads it half-written.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part' && /bin/mv '"
        << record.string() << ".part' '" << record.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string savedPath = std::getenv("PATH");
    // From here to the end of the test, only the fake handler's folder is on PATH, so any lookup
    // of the handler finds it.
    setenv("PATH", bin.c_str(), 1);

    const fs::path package = folder.Path() / "Tervane.deb";
    std::ofstream(package) << "!<arch>\n";
    // A file that is not executable goes to the handler, which receives its full path.
    EXPECT_TRUE(platform::OpenFile(package.string()));
    EXPECT_EQ(WaitForFile(record), package.string());

    const fs::path program = folder.Path() / "tool";
    fs::copy_file(INDEPENDENT_PROBE, program);
    const fs::path ran = folder.Path() / "ran";
    // The record is removed so that its absence after the script runs shows the handler was not
    // called for an executable.
    fs::remove(record);
    // The probe needs the name of its record, so a small script of the user's starts it.
    std::ofstream(folder.Path() / "tool.sh")
        << "#!/bin/sh\nexec '" << program.string() << "' '" << ran.string() << "'\n";
    fs::permissions(folder.Path() / "tool.sh", fs::perms::owner_all);
    // The script is executable, so it is started directly, and the probe it execs reports the
    // script's folder as its working folder.
    EXPECT_TRUE(platform::OpenFile((folder.Path() / "tool.sh").string()));
    EXPECT_NE(WaitForFile(ran).find("cwd=" + folder.Path().string()), std::string::npos);
    EXPECT_FALSE(fs::exists(record));

    // A missing file is neither started nor passed to the handler, and the call gives false.
    EXPECT_FALSE(platform::OpenFile((folder.Path() / "missing").string()));
    setenv("PATH", savedPath.c_str(), 1);
}

TEST(UserFolders, DataFolderFollowsXdgAndHome) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string data = savedData ? savedData : "";
    const std::string home = std::getenv("HOME");
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(platform::UserDataFolder(), "/srv/data/");
    // A relative XDG_DATA_HOME is ignored, so the folder comes from HOME, and HOME's trailing
    // slash is not doubled in the result.
    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    setenv("HOME", "/home/someone/", 1);
    EXPECT_EQ(platform::UserDataFolder(), "/home/someone/.local/share/");
    unsetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME unset, the desktop is the Desktop folder under HOME and has no trailing
    // slash, unlike the data folder.
    EXPECT_EQ(platform::DesktopFolder(), "/home/someone/Desktop");
    setenv("HOME", home.c_str(), 1);
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

TEST(UserFolders, PrivateFolderIsCreatedLevelByLevelForThisUserOnly) {
    test_support::TempFolder folder;
    const fs::path made = folder.Path() / "share" / "Tervane";
    // Both missing levels, share and the product folder, are created, each with mode 0700 as
    // checked below.
    ASSERT_TRUE(platform::CreatePrivateFolder(made.string() + "/"));
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(made.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(platform::IsWritableFolder(made.string()));
    std::ofstream(folder.Path() / "file") << "x";
    // A path that names a regular file is neither created as a folder nor reported as writable.
    EXPECT_FALSE(platform::CreatePrivateFolder((folder.Path() / "file").string()));
    EXPECT_FALSE(platform::IsWritableFolder((folder.Path() / "file").string()));
}

}  // namespace
