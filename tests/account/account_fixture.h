#pragma once
// What the account tests share: the Qt side and the shipped skin for the whole run, one
// simulator with a few accounts, a fresh config.db per test, and UiScript, which drives a modal
// dialog from the UI thread step by step with a bounded wait for each step.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/account_record.h"
#include "account/account_worker.h"
#include "app/paths.h"
#include "app/strings.h"
#include "skin/skin_dialog.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "support/service_sim.h"
#include "support/temp_folder.h"
#include "webapi/shared_server_list.h"

namespace account_test {

inline constexpr char kSimState[] =
    R"(<account name="alice@example.com" password="secret1" session="S-42" version="2.9"
               username="vpn-a" vpnPassword="vpn-p" lastLogin="2024-05-01 10:00:00"
               managedWeb="1"/>
       <account name="bob@example.com" password="secret2" activated="0"/>
       <account name="用户@例子.cn" password="pässwörd 密码" username="vpn-u" vpnPassword="vpn-q"/>
       <registration activation="mail"/>
       <location yourip="198.51.100.7" isocode="DE" telcode="49"/>
       <phone code="4711"/>)";

// What a test ends a dialog with when a step did not come, told apart from IDOK and IDCANCEL.
inline constexpr INT_PTR kAborted = 3;

// Seconds each scripted step may wait for its condition.
inline constexpr auto kStepLimit = std::chrono::seconds(10);
inline constexpr int kPollMs = 20;

// Steps run on the UI thread while modal dialogs run. A step waits until its condition holds,
// then acts; one that waits too long fails the test and runs `abort`, which must end the
// dialogs, so a broken flow never hangs.
class UiScript {
public:
    explicit UiScript(std::function<void()> abort) : state_(std::make_shared<State>()) {
        state_->abort = std::move(abort);
    }
    // Steps still waiting refer to the test's dialogs: they never run once the script is gone.
    ~UiScript() { state_->aborted = true; }
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    UiScript& When(std::function<bool()> ready, std::function<void()> act) {
        state_->steps.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    UiScript& Do(std::function<void()> act) { return When({}, std::move(act)); }

    // Call before DoModal.
    void Start() {
        state_->deadline = std::chrono::steady_clock::now() + kStepLimit;
        Schedule(state_);
    }
    bool Finished() const { return state_->next == state_->steps.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    struct State {
        std::vector<Step> steps;
        size_t next = 0;
        std::chrono::steady_clock::time_point deadline;
        std::function<void()> abort;
        bool aborted = false;
    };

    static void Schedule(const std::shared_ptr<State>& state) {
        SkinUI::Testing::RunOnUiThread([state] { Poll(state); }, kPollMs);
    }

    static void Poll(const std::shared_ptr<State>& state) {
        if (state->aborted || state->next == state->steps.size()) {
            return;
        }
        const Step& step = state->steps[state->next];
        if (step.ready && !step.ready()) {
            if (std::chrono::steady_clock::now() > state->deadline) {
                ADD_FAILURE() << "scripted step " << state->next << " never became ready";
                state->aborted = true;
                state->abort();
                return;
            }
            Schedule(state);
            return;
        }
        // The next poll is queued before acting: an act may open a nested modal dialog.
        const std::function<void()> act = step.act;
        ++state->next;
        state->deadline = std::chrono::steady_clock::now() + kStepLimit;
        Schedule(state);
        act();
    }

    std::shared_ptr<State> state_;
};

inline test_support::SimInjection Injection(const char* operation) {
    test_support::SimInjection injection;
    injection.operation = operation;
    return injection;
}

// The text of a view of the dialog ("" when missing).
inline std::wstring ViewText(const CSkinDialog& dialog, UINT id) {
    const CSkinView* view = dialog.GetChildById(id);
    return view != nullptr ? view->GetText() : L"";
}
inline int ViewState(const CSkinDialog& dialog, UINT id) {
    const CSkinView* view = dialog.GetChildById(id);
    return view != nullptr ? view->GetViewState() : -1;
}
inline std::wstring Text(const wchar_t* key) {
    return SkinUI::GetString(key);
}

// key_value rows of a database file in the order they were first written.
inline std::vector<std::pair<std::string, std::string>> StoredRows(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT keyName, keyValue FROM key_value ORDER BY rowid", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                auto column = [statement](int index) {
                    const unsigned char* text = sqlite3_column_text(statement, index);
                    return text != nullptr ? std::string(reinterpret_cast<const char*>(text))
                                           : std::string();
                };
                rows.emplace_back(column(0), column(1));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

inline std::vector<std::string> StoredKeys(const std::string& path) {
    std::vector<std::string> keys;
    for (const auto& row : StoredRows(path)) {
        keys.push_back(row.first);
    }
    return keys;
}

class AccountTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SkinUI::SetSkinLanguage(L"en");
        sim_ = std::make_unique<test_support::ServiceSim>(
            test_support::ServiceSim::HttpListener("web"), kSimState);
    }
    static void TearDownTestSuite() { sim_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_TRUE(sim_->Reset());
        folder_ = std::make_unique<test_support::TempFolder>("client");
        SetProcessPaths(folder_->WideFolder(), folder_->WideFolder());
        UseSimulator();
        SetAccountRecord(AccountRecord{});
    }
    void TearDown() override {
        SkinUI::Testing::AnswerMessageBoxes({});
        // Workers of closed dialogs may still wait on the simulator; none may outlive the test.
        EXPECT_TRUE(WaitForAccountWorkers(15000));
        CurrentWebServers().Assign({});
        SetAccountRecord(AccountRecord{});
        folder_.reset();
    }

    static void UseSimulator() {
        CurrentWebServers().Assign(
            {{L"127.0.0.1", false, sim_->Port("web"), 0, L"", kNeverMeasured}});
    }
    std::string DatabaseFile() const { return WideToUtf8(DatabasePath()); }

    // The simulator's requests for one operation ("UserLogin"), form bodies in order.
    static std::vector<std::string> BodiesOf(const std::string& operation) {
        std::vector<std::string> bodies;
        for (const auto& request : sim_->Requests()) {
            if (request.path.size() >= operation.size() &&
                request.path.compare(request.path.size() - operation.size(), operation.size(),
                                     operation) == 0) {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    static inline std::unique_ptr<test_support::ServiceSim> sim_;
    std::unique_ptr<test_support::TempFolder> folder_;
};

}  // namespace account_test
