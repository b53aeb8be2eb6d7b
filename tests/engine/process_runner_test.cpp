/*
 * Tests the process helpers: RunAndCapture runs a command line and returns its whole output,
 * RunDetached starts a program in a given folder, and KillProcessesByName ends running programs by
 * name. Child programs are the test child binary, either reached through ChildCommand or copied
 * into temporary folders, so their output and lifetime are known in advance. SleepingCopy starts a
 * copy through a CRedirector and blocks until the copy prints "ready", so the kill tests only run
 * once their targets exist. The kill tests call SetProcessPaths first, because the module folder
 * set there decides which copies a kill may reach.
 */
#include "engine/process_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "app/paths.h"
#include "engine/redirector.h"
#include "engine_test_support.h"
#include "support/temp_folder.h"

namespace {

using engine_test::ChildCommand;
using engine_test::WaitUntil;

TEST(RunAndCapture, ReturnsAllOutputOrNothingWhenTheProgramIsMissing) {
    // print 10000 makes the child write 10000 characters of repeating digits; checking the last
    // ten shows the end of a long output is not lost.
    std::wstring output = RunAndCapture(ChildCommand(L"print 10000"), 0);
    ASSERT_EQ(output.size(), 10000u);
    EXPECT_EQ(output.substr(9990), L"0123456789");
    // A program that cannot start and an empty command both give an empty string, not an error.
    EXPECT_EQ(RunAndCapture(L"/nonexistent/program arg", 0), L"");
    EXPECT_EQ(RunAndCapture(L"", 0), L"");
    // The command reads args a\\"b c" d. Two backslashes before a quote give one backslash, and
    // the quote then opens a quoted part, so the child sees the two arguments a\b c and d.
    EXPECT_EQ(RunAndCapture(ChildCommand(L"args a\\\\\"b c\" d"), 0), L"<a\\b c><d>\n");
}

// Helper commands are the module folder and the program, unquoted; the folder may hold spaces.
TEST(RunAndCapture, FindsAnUnquotedProgramInAFolderWithSpaces) {
    // The name holds single and double spaces, so the unquoted program path below only resolves if
    // the runner keeps the spaces that belong to the path.
    test_support::TempFolder folder("module dir  x");
    std::filesystem::copy_file(TEST_CHILD_PATH, folder.Path() / "helper");
    std::wstring program = Utf8ToWide((folder.Path() / "helper").string());
    EXPECT_EQ(RunAndCapture(program + L" args \"a b\" c", 0), L"<a b><c>\n");
    // With no arguments after "args", the child prints only the line end.
    EXPECT_EQ(RunAndCapture(program + L" args", 0), L"\n");
    // A missing program in that same folder still yields an empty string.
    EXPECT_EQ(RunAndCapture(Utf8ToWide((folder.Path() / "missing").string()) + L" args", 0), L"");

    // The same unquoted path must also start through CRedirector. Its output arrives on the reader
    // thread, so the mutex guards the collected text.
    CRedirector redirector;
    std::wstring output;
    std::mutex mutex;
    redirector.outputCallback = [&](CRedirector*, const std::wstring& text) {
        std::lock_guard lock(mutex);
        output += text;
    };
    ASSERT_TRUE(redirector.Open(program + L" args one"));
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return output == L"<one>\n";
    }));
}

TEST(RunDetached, RunsInTheGivenFolderAndLeavesTheClientsOwn) {
    test_support::TempFolder folder;
    std::filesystem::path before = std::filesystem::current_path();
    // touch creates the file relative to the child's current folder, so the file appearing in the
    // temp folder shows the folder was applied.
    ASSERT_TRUE(RunDetached(ChildCommand(L"touch made-here"), folder.WideFolder()));
    // RunDetached returns without waiting for the child, so the test polls for the file.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder.Path() / "made-here"); }));
    // The test process's own current folder must not have changed.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// Starts a copy of the test child that sleeps, and waits until it runs.
class SleepingCopy {
public:
    // Copies the test child in as "sleeper" and starts it with the mode and 30 as arguments. The
    // path is quoted because the folder may hold spaces. started_ is true only if Open succeeded
    // and "ready" was seen before WaitUntil gave up.
    SleepingCopy(const std::filesystem::path& folder, const char* mode) {
        std::filesystem::path program = folder / "sleeper";
        std::filesystem::copy_file(TEST_CHILD_PATH, program);
        redirector_.outputCallback = [this](CRedirector*, const std::wstring& text) {
            // The callback runs on the reader thread, hence the atomic. Once set, ready_ stays
            // true, so a later chunk without the word does not clear it.
            ready_ = ready_ || text.find(L"ready") != std::wstring::npos;
        };
        started_ = redirector_.Open(L"\"" + Utf8ToWide(program.string()) + L"\" " +
                                    Utf8ToWide(mode) + L" 30") &&
                   WaitUntil([this] { return ready_.load(); });
    }
    bool Started() const { return started_; }

private:
    CRedirector redirector_;
    std::atomic<bool> ready_{false};
    bool started_ = false;
};

TEST(KillProcessesByName, EndsOnlyProgramsUnderTheModuleFolder) {
    test_support::TempFolder module("module folder");
    test_support::TempFolder elsewhere;
    // Only copies under the first folder given here are meant to be reachable by name.
    SetProcessPaths(module.WideFolder(), elsewhere.WideFolder());
    SleepingCopy inside(module.Path(), "stubborn");
    SleepingCopy outside(elsewhere.Path(), "marker-sleep");
    ASSERT_TRUE(inside.Started());
    ASSERT_TRUE(outside.Started());

    // A prefix of the program name matches nothing, so the call reports false.
    EXPECT_FALSE(KillProcessesByName("sleepe"));  // whole names only
    // True means a matching program under the module folder was found; both narrow and wide names
    // are accepted.
    EXPECT_TRUE(KillProcessesByName(L"sleeper"));
    // Once the ended process is gone there is nothing left to end.
    EXPECT_TRUE(WaitUntil([] { return !KillProcessesByName("sleeper"); }));
    // The same name outside the module folder survived all of that.
    SetProcessPaths(elsewhere.WideFolder(), elsewhere.WideFolder());
    // With the module folder moved to elsewhere, the outside copy is now in reach.
    EXPECT_TRUE(KillProcessesByName("sleeper"));
    // Waits until the child-counting helper reports no children of this process left.
    EXPECT_TRUE(WaitUntil([] { return engine_test::ChildCount(true) == 0; }));
}

TEST(KillProcessesByName, CommaListsAreTrueEvenWhenNothingRuns) {
    test_support::TempFolder module;
    SetProcessPaths(module.WideFolder(), module.WideFolder());
    // A comma list gives true even though neither name runs, while a single name that is not
    // running and an empty name give false.
    EXPECT_TRUE(KillProcessesByName("tunnel,socket5"));
    EXPECT_FALSE(KillProcessesByName("tunnel"));
    EXPECT_FALSE(KillProcessesByName(""));
}

TEST(Redirector, ChildOutlivesClose) {
    test_support::TempFolder module;
    SetProcessPaths(module.WideFolder(), module.WideFolder());
    std::optional<SleepingCopy> child;
    child.emplace(module.Path(), "marker-sleep");
    ASSERT_TRUE(child->Started());
    child.reset();  // closes the redirector
    // The pause gives the closed redirector time to act on the child. The kill still finds the
    // sleeper, so closing did not end it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(KillProcessesByName("sleeper"));
}

}  // namespace
