#include "modules/version_upgrade.h"

#include <gtest/gtest.h>

#include "app/settings_store.h"
#include "app/strings.h"
#include "module_fixture.h"
#include "platform/clock.h"
#include "skin/skin_dialog.h"
#include "skin_scope.h"

namespace fs = std::filesystem;
using SkinUI::Testing::MessageBoxSeen;
using test_support::ModuleServers;

namespace {

constexpr int64_t kDay = 86400;

TEST(VersionCheckDue, EveryTwoWholeDays) {
    const int64_t now = 1'800'000'000;
    struct Case {
        int64_t stored;
        bool due;
    };
    const Case cases[] = {
        {now - kDay - 23 * 3600, false},  // one day and 23 hours
        {now - 2 * kDay, true},
        {0, true},  // never stored
        {now, false},
        {now + 5 * kDay, false},  // a clock set back does not ask every start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsVersionCheckDue(now, c.stored), c.due) << c.stored;
    }
}

TEST(VersionCheckDue, ReadsTheStoredTime) {
    test_support::TempFolder folder;
    SetProcessPaths(folder.WideFolder(), folder.WideFolder());
    EXPECT_TRUE(VersionCheckDue());
    ASSERT_TRUE(SettingsStore::WriteTime(L"PromptVersionTime", platform::NowSeconds() - kDay));
    EXPECT_FALSE(VersionCheckDue());
}

// The main window as far as the handler needs it: the real layout with its status views.
class MainWindowStandIn : public CSkinDialog {
public:
    explicit MainWindowStandIn(std::function<void(MainWindowStandIn&)> onShown)
        : CSkinDialog(L"MainDialog.xml"), onShown_(std::move(onShown)) {}
    bool OnInitDialog() override {
        SkinUI::Testing::RunOnUiThread([this] {
            onShown_(*this);
            EndDialog(IDCANCEL);  // ignored when the handler ended the dialog already
        });
        return true;
    }

private:
    std::function<void(MainWindowStandIn&)> onShown_;
};

class VersionUpgradeTest : public test_support::SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(servers_.Running()) << servers_.Sim().Error();
        servers_.ServeBytes("tervane.deb", "!<arch>\ndebian-binary   ");
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("HOME", servers_.TempFolderPath().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        test_support::InstallRecordingOpener(servers_.TempFolderPath() / "bin", opened_);
    }
    void TearDown() override {
        setenv("HOME", savedHome_.c_str(), 1);
        setenv("PATH", savedPath_.c_str(), 1);
        SkinTest::TearDown();
    }

    struct Outcome {
        INT_PTR dialogResult = 0;
        bool handlerEnded = false;
        bool signalled = false;
        std::wstring status;
    };
    Outcome Handle(const UpgradeAnswer* answer) {
        Outcome outcome;
        platform::Event done(true);
        MainWindowStandIn window([&](MainWindowStandIn& w) {
            outcome.handlerEnded = HandleVersionCheck(w, &done, answer);
        });
        outcome.dialogResult = window.DoModal();
        outcome.signalled = done.IsSet();
        outcome.status = window.GetChildById(120603)->GetText();
        return outcome;
    }
    UpgradeAnswer Offer(bool force, const std::string& file) {
        UpgradeAnswer answer;
        answer.result = 0;
        answer.url = servers_.Url("web2", file);
        answer.force = force;
        return answer;
    }

    ModuleServers servers_;
    fs::path opened_ = servers_.TempFolderPath() / "opened";
    fs::path installer_ = servers_.TempFolderPath() / "Desktop" / "Tervane.deb";
    std::string savedHome_;
    std::string savedPath_;
};

TEST_F(VersionUpgradeTest, NothingOfferedOnlyShowsTheCheckAndReleasesTheWorker) {
    AnswerBoxes([](const MessageBoxSeen&) { return IDYES; });
    UpgradeAnswer noAnswer;
    noAnswer.result = 16;
    noAnswer.url = L"http://127.0.0.1:1/x.deb";
    UpgradeAnswer noUrl;
    for (const UpgradeAnswer* answer :
         {static_cast<const UpgradeAnswer*>(nullptr), static_cast<const UpgradeAnswer*>(&noAnswer),
          static_cast<const UpgradeAnswer*>(&noUrl)}) {
        Outcome outcome = Handle(answer);
        EXPECT_TRUE(outcome.signalled);
        EXPECT_FALSE(outcome.handlerEnded);
        EXPECT_EQ(outcome.status, SkinUI::GetString(L"IDS_CKECK_VERSION"));
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(VersionUpgradeTest, DeclinedOfferDownloadsNothing) {
    AnswerBoxes([](const MessageBoxSeen&) { return IDNO; });
    UpgradeAnswer offer = Offer(false, "tervane.deb");
    Outcome outcome = Handle(&offer);
    EXPECT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.dialogResult, IDCANCEL);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, SkinUI::GetString(L"IDS_ASK_UPGRADE"));
    EXPECT_EQ(boxes_[0].style, MB_YESNO);
    EXPECT_TRUE(servers_.AskedFor("tervane.deb").empty());
}

// Accepted: the installer lands on the desktop, goes to the desktop's installer (it is a
// package without an executable bit) and the client ends; the worker is never released.
TEST_F(VersionUpgradeTest, AcceptedOfferSavesTheInstallerOnTheDesktopAndEndsTheClient) {
    AnswerBoxes([](const MessageBoxSeen&) { return IDYES; });
    fs::create_directories(installer_.parent_path());
    std::ofstream(installer_) << "an older installer";
    UpgradeAnswer offer = Offer(false, "tervane.deb");
    Outcome outcome = Handle(&offer);
    EXPECT_TRUE(outcome.handlerEnded);
    EXPECT_EQ(outcome.dialogResult, IDOK);
    EXPECT_FALSE(outcome.signalled);
    EXPECT_EQ(test_support::WaitForFile(opened_), installer_.string());
    EXPECT_EQ(test_support::WaitForFile(installer_, 0), "!<arch>\ndebian-binary   ");
    EXPECT_EQ(fs::status(installer_).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(VersionUpgradeTest, ForcedOfferWhoseDownloadFailsKeepsTheClientRunning) {
    AnswerBoxes([](const MessageBoxSeen&) { return IDOK; });
    UpgradeAnswer offer = Offer(true, "missing.deb");
    Outcome outcome = Handle(&offer);
    EXPECT_FALSE(outcome.handlerEnded);
    EXPECT_EQ(outcome.dialogResult, IDCANCEL);
    EXPECT_TRUE(outcome.signalled);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, SkinUI::GetString(L"IDS_FORCE_UPGRADE"));
    EXPECT_EQ(boxes_[0].style, MB_OK);
    EXPECT_EQ(boxes_[1].text, SkinUI::GetString(L"IDS_DOWN_VERSION_FAILED"));
    EXPECT_EQ(boxes_[1].caption, L"");
    EXPECT_EQ(servers_.AskedFor("missing.deb"), std::vector<std::string>{"web2"});
    EXPECT_FALSE(fs::exists(opened_));
}

}  // namespace
