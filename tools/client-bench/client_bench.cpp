// Usage: tervane-client-bench [cycles=500] [idle-seconds=60]
// The whole client (its own account record, web API, node lists, engines and PAC server, the
// real helpers) against tervane-sim with 200 loopback nodes, offscreen unless a display is
// set. Prints one line per figure:
//   ready            process start (and window creation) to the catalogue measured and shown
//   press            one-key press to each connection stage, in ms
//   cycles           descriptors, threads, child processes and resident memory after the first
//                    connect/disconnect cycle and after the last one
//   idle             CPU time used while connected and idle, over the given seconds
// Desktop settings go to a keyfile in the benchmark's own folder, never the session's.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/strings.h"
#include "bench_service.h"
#include "main/client_engines.h"
#include "main/main_dialog.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/node_rows.h"
#include "nodes/views/node_view_registration.h"
#include "platform/process_stats.h"
#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_window.h"
#include "support/temp_folder.h"
#include "views/one_key_button.h"
#include "views/view_registration.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Shared by the service, which builds this many nodes, and by CatalogueShown, which waits for
// exactly this many.
constexpr int kNodes = 200;
constexpr UINT kOneKey = 100030;
constexpr UINT kNoticeBar = 100090;
constexpr UINT kNodeList = 200002;
constexpr UINT kNoticeAction = 100093;
// Await re-checks its condition every kPollMs. kGiveUpMs is counted as the sum of these poll
// steps, not as measured time, so a busy UI thread stretches the real wait.
constexpr int kPollMs = 1;
constexpr int kGiveUpMs = 60000;
constexpr int kSettleMs = 2000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The stages the engines report, timed, then handed on to the window.
class StageClock : public ConnectStageReceiver {
public:
    // Both delivery paths record the stage before forwarding it, so the time is when the engines
    // reported the stage, not when the window handled it. inner must be set before the first stage
    // arrives.
    void SendConnectStage(int32_t stage, int64_t detail) override {
        Mark(stage);
        inner->SendConnectStage(stage, detail);
    }
    void PostConnectStage(int32_t stage, int64_t detail) override {
        Mark(stage);
        inner->PostConnectStage(stage, detail);
    }
    // Called just before each press: it resets the reference time and sets every stage slot to -1,
    // meaning not yet reached.
    void Start() {
        start_ = Clock::now();
        for (auto& at : at_) {
            at = -1;
        }
    }
    // Returns -1 for a stage not reached since the last Start. stage must be 0 to 8.
    double At(int stage) const { return at_[static_cast<size_t>(stage)]; }
    double Elapsed() const { return MsSince(start_); }

    ConnectStageReceiver* inner = nullptr;

private:
    void Mark(int32_t stage) {
        // Keeps only the first report of each stage from 0 to 8 after Start. Later repeats and
        // out-of-range stages are dropped.
        if (stage >= 0 && stage < static_cast<int32_t>(at_.size()) && at_[stage] < 0) {
            at_[static_cast<size_t>(stage)] = MsSince(start_);
        }
    }
    Clock::time_point start_ = Clock::now();
    std::array<std::atomic<double>, 9> at_{};
};

struct Resources {
    size_t descriptors = 0;
    size_t threads = 0;
    size_t children = 0;
    int64_t rssKb = 0;
};

size_t CountEntries(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// Child processes of this one (zombies too); their names are added to `names`.
size_t ChildProcesses(std::string* names = nullptr) {
    // /proc/self resolves to this process's pid, which is compared with the parent-pid field of
    // every process's stat line.
    const std::string self = fs::read_symlink("/proc/self").string();
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are not processes, or processes that exited between listing and reading,
        // give no line and are skipped.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        // The command name in parentheses may contain spaces, so parsing starts after the last
        // ')'. rest then begins with the state letter, and the field after the first space is the
        // parent pid. For '42 (tun el) Z 1000 …', rest is 'Z 1000 …', and if 1000 is this process,
        // ' 42 (tun el)Z' is appended.
        std::string rest = line.substr(line.rfind(')') + 2);
        const size_t space = rest.find(' ');
        if (space != std::string::npos &&
            rest.substr(space + 1, rest.find(' ', space + 1) - space - 1) == self) {
            ++count;
            if (names != nullptr) {
                *names += " " + line.substr(0, line.rfind(')') + 1) + rest.substr(0, 1);
            }
        }
    }
    return count;
}

Resources Measure() {
    // Descriptors and threads are counted as directory entries, so the descriptor count includes
    // the one the directory iterator holds open while counting.
    return {CountEntries("/proc/self/fd"), CountEntries("/proc/self/task"), ChildProcesses(),
            platform::ResidentMemoryKb()};
}

// Runs `then` on the UI thread once `ready` holds; gives up (ending the window) after a minute.
void Await(CMainDialog& dialog, std::function<bool()> ready, std::function<void()> then,
           int waitedMs = 0) {
    // Each attempt is a fresh call posted kPollMs later, with ready and then captured by value, so
    // no stack builds up between polls. The dialog must outlive the whole chain.
    SkinUI::Testing::RunOnUiThread(
        [&dialog, ready, then, waitedMs] {
            if (ready()) {
                then();
            } else if (waitedMs > kGiveUpMs) {
                std::printf("gave up waiting (stage %d)\n", dialog.Session().stage.load());
                // Ending with IDCANCEL makes main return 1.
                dialog.EndDialog(IDCANCEL);
            } else {
                Await(dialog, ready, then, waitedMs + kPollMs);
            }
        },
        kPollMs);
}

class Bench {
public:
    Bench(CMainDialog& dialog, StageClock& stages, int cycles, int idleSeconds)
        : dialog_(dialog), stages_(stages), cycles_(cycles), idleSeconds_(idleSeconds) {}

    void Run() {
        // created_ is taken before DoModal runs, and Ready's window-created figure is measured
        // from it.
        created_ = Clock::now();
        Await(
            dialog_, [this] { return CatalogueShown(); }, [this] { Ready(); });
    }

private:
    bool CatalogueShown() const {
        const CatalogueSnapshot catalogue = dialog_.Session().Catalogue();
        // The catalogue counts as shown only when it holds exactly kNodes nodes, the status text
        // equals the load-finished string, every node has a measured delay, and the list has
        // finished filling with at least one row.
        if (catalogue == nullptr || catalogue->nodes.size() != kNodes ||
            dialog_.GetChildById(120603)->GetText() != SkinUI::GetString(L"IDS_LOAD_FINISH")) {
            return false;
        }
        for (const auto& [ip, node] : catalogue->nodes) {
            // A negative delay marks a node that has not been measured yet.
            if (node.delay < 0) {
                return false;
            }
        }
        auto* list = dialog_.GetChild<CNetNodeListView>(kNodeList);
        return list != nullptr && !list->IsFilling() && !list->GetChildren().empty();
    }
    bool Connected() const { return dialog_.Session().connected; }
    // A failure means the one-key button is back at idle while the notice bar is visible.
    bool Failed() const { return Idle() && dialog_.GetChildById(kNoticeBar)->IsVisible(); }
    bool Idle() const {
        auto* button = dialog_.GetChild<COnyKeyButton>(kOneKey);
        return !dialog_.Session().connected && button != nullptr &&
               button->GetState() == COnyKeyButton::kIdle;
    }
    void Press() {
        // The stage clock is cleared right before the click, so every stage figure counts from
        // this press.
        stages_.Start();
        SkinUI::Testing::ClickView(dialog_.GetHWND(), kOneKey);
    }

    // Helpers just ended are reaped and their pipes closed within a moment.
    void AfterSettling(std::function<void()> then) {
        SkinUI::Testing::RunOnUiThread(std::move(then), kSettleMs);
    }

    // As a double click on a row of the node list does.
    void ChooseNode(int cycle) {
        auto* list = dialog_.GetChild<CNetNodeListView>(kNodeList);
        const std::vector<CSkinView*> rows = list->GetChildren();
        // Cycles walk the rows in order and wrap around: with 150 rows, cycle 160 picks row 10.
        // The rows must be list items and the list must not be empty, which CatalogueShown checked
        // before the first cycle.
        auto* row = dynamic_cast<CSkinListItem*>(rows[static_cast<size_t>(cycle) % rows.size()]);
        SendMessageW(dialog_.GetHWND(), MSG_SKIN_ITEM_ACTIVATED, kNodeRowId,
                     reinterpret_cast<LPARAM>(row));
    }

    void Ready() {
        std::printf("ready process-start-ms=%lld window-created-ms=%.0f nodes=%d\n",
                    static_cast<long long>(platform::MillisecondsSinceProcessStart()),
                    MsSince(created_), kNodes);
        Press();
        Await(
            dialog_, [this] { return Connected(); }, [this] { FirstConnected(); });
    }

    // Prints the first connection's stage times and then disconnects. The baseline is measured
    // only after the button is idle and the settling delay has passed, so whatever the first cycle
    // leaves behind is part of it.
    void FirstConnected() {
        std::printf(
            "press stage2-ms=%.1f stage3-ms=%.1f stage4-ms=%.1f stage5-ms=%.1f "
            "connected-shown-ms=%.1f\n",
            stages_.At(2), stages_.At(3), stages_.At(4), stages_.At(5), stages_.Elapsed());
        SkinUI::Testing::ClickView(dialog_.GetHWND(), kOneKey);
        Await(
            dialog_, [this] { return Idle(); },
            [this] {
                AfterSettling([this] {
                    before_ = Measure();
                    Cycle(0);
                });
            });
    }

    void Cycle(int done) {
        if (done == cycles_) {
            // The same settling delay comes before the final measurement, so both readings are
            // taken the same way.
            AfterSettling([this] {
                const Resources after = Measure();
                std::printf(
                    "cycles count=%d failed=%d descriptors=%zu->%zu threads=%zu->%zu "
                    "children=%zu->%zu "
                    "rss-kb=%lld->%lld\n",
                    cycles_, failures_, before_.descriptors, after.descriptors, before_.threads,
                    after.threads, before_.children, after.children,
                    static_cast<long long>(before_.rssKb), static_cast<long long>(after.rssKb));
                std::string children;
                // Lists each child still present, zombies included, by pid, name and state letter.
                ChildProcesses(&children);
                std::printf("children now:%s\n", children.c_str());
                IdleConnected();
            });
            return;
        }
        // The automatic pick takes one node out of the best-node queue per connection until
        // the next measurement, so the cycles connect to a node chosen in the list instead.
        ChooseNode(done);
        // A connection that fails (a notice instead of connected) is counted, not waited for.
        Await(
            dialog_, [this] { return Connected() || Failed(); },
            [this, done] {
                // Failed is checked again because the wait ends on either outcome.
                if (Failed()) {
                    ++failures_;
                    std::printf("cycle %d failed with code %ld\n", done,
                                dialog_.GetChildById(kNoticeAction)->GetAttributeLong(L"Code"));
                    // Without hiding the bar, Failed would still hold at the next cycle's wait,
                    // and that cycle would count as failed at once.
                    dialog_.GetChildById(kNoticeBar)->SetVisible(false);
                    Cycle(done + 1);
                    return;
                }
                SkinUI::Testing::ClickView(dialog_.GetHWND(), kOneKey);
                Await(
                    dialog_, [this] { return Idle(); }, [this, done] { Cycle(done + 1); });
            });
    }

    void IdleConnected() {
        // Connects through the first row and starts the clock only once connected, so the figure
        // covers idle time alone. std::clock counts only this process's CPU time, so helper
        // processes are left out.
        ChooseNode(0);
        Await(
            dialog_, [this] { return Connected(); },
            [this] {
                idleCpu_ = std::clock();
                SkinUI::Testing::RunOnUiThread(
                    [this] {
                        const double cpuMs =
                            1000.0 * static_cast<double>(std::clock() - idleCpu_) / CLOCKS_PER_SEC;
                        std::printf("idle connected-seconds=%d cpu-ms=%.1f\n", idleSeconds_, cpuMs);
                        // Disconnects and waits for idle before ending with IDOK, the only path to
                        // exit code 0.
                        SkinUI::Testing::ClickView(dialog_.GetHWND(), kOneKey);
                        Await(
                            dialog_, [this] { return Idle(); },
                            [this] { dialog_.EndDialog(IDOK); });
                    },
                    idleSeconds_ * 1000);
            });
    }

    CMainDialog& dialog_;
    StageClock& stages_;
    const int cycles_;
    const int idleSeconds_;
    Clock::time_point created_;
    Resources before_;
    std::clock_t idleCpu_ = 0;
    int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for a non-numeric argument. With zero cycles, Cycle(0) goes straight to the
    // final measurement.
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 500;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
    test_support::TempFolder folder("bench");
    // These are set before the application scope is created. Desktop settings go to a keyfile
    // under the temporary folder. QT_QPA_PLATFORM is set only if not already set, so an existing
    // value is kept.
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    RegisterCustomViews();
    RegisterNodeListViews();
    SkinUI::ApplicationScope scope(argc, argv);
    SkinUI::Testing::UseFakeWebBackend();
    if (!SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane")) {
        std::printf("the skin did not load\n");
        return 1;
    }
    BenchService service(kNodes, folder.Path());
    std::string error;
    if (!service.Ready(error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    std::printf("setup process-start-ms=%lld\n",
                static_cast<long long>(platform::MillisecondsSinceProcessStart()));
    StageClock stages;
    MainDialogParts parts = ClientParts();
    // The engines report to the stage clock, which forwards to the window. inner is set here, when
    // the dialog builds its engines.
    parts.makeEngines = [&stages](ConnectStageReceiver& window) {
        stages.inner = &window;
        return std::make_unique<ClientEngines>(stages);
    };
    CMainDialog dialog(std::move(parts));
    Bench bench(dialog, stages, cycles, idleSeconds);
    // Run only schedules the first check. The benchmark then proceeds inside DoModal's loop, and
    // the exit code follows the dialog's end code.
    bench.Run();
    return dialog.DoModal() == IDOK ? 0 : 1;
}
