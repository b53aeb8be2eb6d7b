// The client SIGKILLed while connected leaves no helper running, and its next start puts the
// system proxy back to direct. The killed client and the restarted one are this test program
// run again as children, each in its own process, sharing the test's folder and settings.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/paths.h"
#include "client_rig.h"
#include "engine/child_process.h"
#include "engine/settings_sandbox.h"
#include "skin/skin_testing.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Marks a child run and carries the parent's test folder after the equals sign.
constexpr char kFolderFlag[] = "--e2e-client-folder=";
constexpr char kConnectedMark[] = "connected";
// Limits in milliseconds: a child's script step, the wait for the child to connect, and the wait
// for a killed child to exit.
constexpr int kChildStepMs = 10000;
constexpr int kChildConnectMs = 25000;
constexpr int kChildExitMs = 10000;
constexpr int kPollMs = 50;

std::string ChildFolder() {
    for (const std::string& argument : ::testing::internal::GetArgvs()) {
        // rfind at position 0 works as a prefix test.
        if (argument.rfind(kFolderFlag, 0) == 0) {
            // sizeof counts the terminating null character, hence the -1.
            return argument.substr(sizeof kFolderFlag - 1);
        }
    }
    return "";
}

// The desktop's proxy mode as the settings keyfile holds it.
std::string StoredProxyMode() {
    // Tracks the current [section] line and returns what follows mode= under [system/proxy],
    // quotes included, as in 'auto'. The result is empty if there is no such line or no file.
    std::ifstream file(test_support::SettingsKeyfile());
    std::string line;
    std::string section;
    while (std::getline(file, line)) {
        if (!line.empty() && line.front() == '[') {
            section = line;
        } else if (section == "[system/proxy]" && line.rfind("mode=", 0) == 0) {
            return line.substr(5);
        }
    }
    return "";
}

int ParentOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in /proc/pid/stat is in parentheses and may itself contain spaces or ')',
    // so the last ')' is used. After it and one space come the state and then the parent pid; a
    // missing file gives -1.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    int parent = -1;
    fields >> state >> parent;
    return parent;
}

bool WaitFor(const std::function<bool()>& done, int limitMs) {
    // One more check after the limit means a condition that turns true during the last sleep still
    // counts.
    for (int waited = 0; waited < limitMs; waited += kPollMs) {
        if (done()) {
            return true;
        }
        usleep(kPollMs * 1000);
    }
    return done();
}

// The child runs: the parent's seeded folder, no simulator or helpers of its own.
class ClientKilled : public ClientTest {
protected:
    void SetUp() override {
        // A child run skips the parent's rig set-up and only points its paths at the shared
        // folder.
        if (ChildFolder().empty()) {
            ClientTest::SetUp();
        } else {
            const std::wstring folder = Utf8ToWide(ChildFolder()) + L"/";
            SetProcessPaths(folder, folder);
        }
    }
    void TearDown() override {
        // Only the parent tears down the rig; a child leaves it to the parent.
        if (ChildFolder().empty()) {
            ClientTest::TearDown();
        }
    }

    std::string ChildOutput(const std::string& test) const {
        std::ifstream file(folder_.Path() / (test + ".out"));
        // The child's whole output file, added to failure messages.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // This program again, running one child test in the test's folder.
    std::unique_ptr<test_support::ChildProcess> RunChild(const std::string& test) {
        // /proc/self/exe resolves to this binary, and the gtest filter runs just the one child
        // test.
        return std::make_unique<test_support::ChildProcess>(
            fs::read_symlink("/proc/self/exe").string(),
            std::vector<std::string>{"--gtest_filter=ClientKilled." + test,
                                     kFolderFlag + folder_.Path().string()},
            (folder_.Path() / (test + ".out")).string());
    }
};

// Not meant to finish. It connects, writes the mark, and stays in the script until it is killed.
TEST_F(ClientKilled, ChildStaysConnectedUntilKilled) {
    if (ChildFolder().empty()) {
        GTEST_SKIP() << "the client that KilledWhileConnected kills";
    }
    CMainDialog dialog;
    Script(dialog)
        .Then(
            "a best node measured", [&] { return BestNodeShown(dialog); },
            [&] { SkinUI::Testing::ClickView(dialog.GetHWND(), 100030); })
        .Then(
            "connected and the system proxy set",
            [&] { return dialog.Session().connected && !SystemProxyIsDirect(); },
            [&] { std::ofstream(fs::path(ChildFolder()) / kConnectedMark) << "1"; })
        .Run(kChildStepMs);
    // Reaching this line means the script ended first. The client's status is recorded into the
    // output the parent prints.
    ADD_FAILURE() << WideToUtf8(StatusText(dialog)) << " stage " << dialog.Session().stage
                  << " code " << dialog.GetChildById(100093)->GetAttributeLong(L"Code")
                  << " direct " << SystemProxyIsDirect();
}

TEST_F(ClientKilled, ChildStartsAndEnds) {
    if (ChildFolder().empty()) {
        GTEST_SKIP() << "the client that KilledWhileConnected starts again";
    }
    CMainDialog dialog;
    // Merely starting the client must restore the proxy, so the window is closed as soon as it is
    // up.
    Script(dialog)
        .Then(
            "the window up", [] { return true; }, [&] { dialog.EndDialog(IDOK); })
        .Run();
}

TEST_F(ClientKilled, KilledWhileConnectedLeavesNoHelperAndTheNextStartRestoresTheProxy) {
    // Skipped in child runs, so a child never starts children of its own.
    if (!ChildFolder().empty()) {
        GTEST_SKIP();
    }
    auto connected = RunChild("ChildStaysConnectedUntilKilled");
    ASSERT_TRUE(
        WaitFor([&] { return fs::exists(folder_.Path() / kConnectedMark); }, kChildConnectMs))
        << "the child client did not connect:\n"
        << ChildOutput("ChildStaysConnectedUntilKilled");
    ASSERT_FALSE(RunningHelpers().empty());
    // 'auto' shows that the child set a system proxy.
    ASSERT_EQ(StoredProxyMode(), "'auto'");

    const fs::path self = fs::read_symlink("/proc/self/exe");
    for (int pid : ProcessesOf(self)) {
        // Only children of this process are killed, not other runs of the same binary.
        if (ParentOf(pid) == getpid()) {
            kill(pid, SIGKILL);
        }
    }
    // A child ended by a signal is reported as 128 plus the signal number.
    EXPECT_EQ(connected->WaitForExit(kChildExitMs), 128 + SIGKILL);
    EXPECT_TRUE(HelpersGone()) << "a helper outlived the killed client";
    // Killing leaves the setting as the client made it.
    EXPECT_EQ(StoredProxyMode(), "'auto'") << "nobody restored it yet";

    auto restarted = RunChild("ChildStartsAndEnds");
    EXPECT_EQ(restarted->WaitForExit(kChildConnectMs), 0);
    // The restarted client must exit normally, having set the mode back to 'none'.
    EXPECT_EQ(StoredProxyMode(), "'none'");
}

}  // namespace
}  // namespace e2e
