#include "modules/download_dialog.h"

#include <gtest/gtest.h>

#include "app/strings.h"
#include "module_fixture.h"
#include "modules/module_jobs.h"
#include "platform/open_file.h"
#include "platform/program_names.h"
#include "skin/skin_controls.h"
#include "skin/skin_text.h"
#include "skin_scope.h"

namespace fs = std::filesystem;
using SkinUI::Testing::MessageBoxSeen;
using test_support::ModuleServers;
namespace names = platform::program_names;

namespace {

const std::string kTools = WideToUtf8(platform::program_names::kToolsArchive);
const std::string kOpenVpn = WideToUtf8(platform::program_names::kOpenVpnArchive);
const std::string kPrivoxy = WideToUtf8(platform::program_names::kPrivoxyArchive);

class DownloadDialogTest : public test_support::SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(servers_.Running()) << servers_.Sim().Error();
        // The tools archive the build makes, with our small programs at the tool paths.
        servers_.ServeCopy(kTools, TERVANE_DOWNLOAD_DIR "/tools-linux-x86_64.zip");
    }
    ModuleServers servers_;
};

// The download keeps going while the close button only asks to wait and the window's own
// close does nothing; the progress text ends at 100%.
TEST_F(DownloadDialogTest, ClosingDuringTheTransferShowsTheWaitPromptAndTheDownloadGoesOn) {
    ASSERT_TRUE(servers_.Sim().Inject(test_support::DownloadInjection("", 200, 1500)));
    AnswerBoxes([](const MessageBoxSeen&) { return IDOK; });
    DownloadJob job;
    job.name = L"Network tools";
    job.urls = {servers_.Url("web1", kTools)};
    job.target = ModuleFolder();
    job.downloadFile = CreateDownloadFile(job.type, job.target, TempFolder(), 1);
    CDownloadFile dialog(job);
    bool busyWhenClosed = false;
    SkinUI::Testing::RunOnUiThread(
        [&] {
            busyWhenClosed = dialog.IsBusy();
            dialog.HandleEndDialog();
            EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 200005));
        },
        300);
    EXPECT_EQ(dialog.DoModal(), kJobSucceeded);
    EXPECT_TRUE(busyWhenClosed);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, SkinUI::GetString(L"IDS_WAIT_PROMPT"));
    EXPECT_EQ(boxes_[0].caption, SkinUI::GetString(L"IDS_WARM_PROMPT"));
    EXPECT_EQ(boxes_[0].style, MB_OK);
    EXPECT_EQ(
        dialog.GetChildById(200002)->GetText(),
        SkinUI::StringFormat(SkinUI::GetString(L"IDS_DOWNLOADING").c_str(), L"Network tools", 100) +
            L"%");
    EXPECT_EQ(dialog.GetChild<CSkinProgress>(200001)->GetPos(), 100);
    EXPECT_EQ(dialog.GetChild<CSkinHyperlink>(200004)->GetUrl(), job.urls.front());
    EXPECT_TRUE(fs::exists(servers_.ModuleFolderPath() / "tools/Utils/DnsOpt"));
}

TEST_F(DownloadDialogTest, JobThatCannotStartShowsNoDialog) {
    DownloadJob job;
    job.name = L"x";
    EXPECT_EQ(RunDownloadJob(job, nullptr), kJobNotStarted);
}

// The tools job fetches the build's tools archive; its programs start on their own.
TEST_F(DownloadDialogTest, ToolsJobUnpacksToolsThatStart) {
    EXPECT_EQ(RunToolsJob(nullptr), kJobSucceeded);
    EXPECT_EQ(servers_.AskedFor(kTools), std::vector<std::string>{"web1"});
    for (const wchar_t* tool :
         {names::kToolDnsOpt, names::kToolLspFix, names::kToolNetRepair, names::kToolBrowser,
          names::kToolGameSpeed, names::kToolGameOptimiser}) {
        const fs::path program = servers_.ModuleFolderPath() / WideToUtf8(tool);
        ASSERT_TRUE(fs::exists(program)) << program;
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    const fs::path tool = servers_.ModuleFolderPath() / WideToUtf8(names::kToolNetRepair);
    EXPECT_TRUE(platform::OpenFile(tool.string()));
    EXPECT_EQ(test_support::WaitForFile(tool.string() + ".started"), "started\n");
}

TEST_F(DownloadDialogTest, ModuleJobsByStatusCode) {
    // The OpenVPN archive the build makes from Debian's program.
    servers_.ServeCopy(kOpenVpn, TERVANE_DOWNLOAD_DIR "/" + kOpenVpn);
    EXPECT_EQ(RunModuleJob(1004, nullptr), kJobSucceeded);
    const fs::path ovpn = servers_.ModuleFolderPath() / "ovpn";
    ASSERT_TRUE(fs::exists(ovpn));
    EXPECT_NE(fs::status(ovpn).permissions() & fs::perms::owner_exec, fs::perms::none);
    // Every current web server is a candidate, in list order.
    EXPECT_EQ(ModuleUrls(L"x.zip"), (std::vector<std::wstring>{servers_.Url("web1", "x.zip"),
                                                               servers_.Url("web2", "x.zip"),
                                                               servers_.Url("web3", "x.zip")}));

    // Not served anywhere: every server asked in order, then failure.
    EXPECT_EQ(RunModuleJob(1002, nullptr), kJobFailed);
    EXPECT_EQ(servers_.AskedFor(kPrivoxy), (std::vector<std::string>{"web1", "web2", "web3"}));
    // Not a module code, or no web server: the job does not start.
    EXPECT_EQ(RunModuleJob(1003, nullptr), kJobNotStarted);
    CurrentWebServers().Assign({});
    EXPECT_EQ(RunModuleJob(1000, nullptr), kJobNotStarted);
    EXPECT_EQ(RunToolsJob(nullptr), kJobNotStarted);
}

}  // namespace
