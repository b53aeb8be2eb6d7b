// Usage: tervane-startup-bench main|empty
// Builds its window the way the client does (the skin from the module folder, the real
// application scope) and prints "<mode> first-paint-ms=<n> idle-rss-kb=<n>". Run it once per
// process: the first paint is measured from the kernel's start of the process.

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/paths.h"
#include "main/main_dialog.h"
#include "nodes/views/node_view_registration.h"
#include "platform/process_stats.h"
#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/view_registration.h"

namespace {

constexpr int kIdleMs = 3000;  // long enough for the start-up work to settle
constexpr int kGiveUpMs = 60000;

class EmptyDialog : public CSkinDialog {
public:
    EmptyDialog() : CSkinDialog(L"BenchEmpty.xml") {}
};

struct Figures {
    long long firstPaintMs = -1;
    long long idleRssKb = -1;
};

// The dialog of the run, watched from before it shows.
template <class Dialog>
class Measured : public Dialog {
public:
    explicit Measured(Figures& figures) : figures_(figures) {}
    bool OnInitDialog() override {
        const bool result = Dialog::OnInitDialog();
        SkinUI::Testing::NotifyOnFirstPaint(this->GetHWND(), [this] {
            figures_.firstPaintMs = platform::MillisecondsSinceProcessStart();
            SkinUI::Testing::RunOnUiThread(
                [this] {
                    figures_.idleRssKb = platform::ResidentMemoryKb();
                    this->EndDialog(IDOK);
                },
                kIdleMs);
        });
        // A window that never paints ends the run too, with -1 as its figures.
        SkinUI::Testing::RunOnUiThread([this] { this->EndDialog(IDCANCEL); }, kGiveUpMs);
        return result;
    }

private:
    Figures& figures_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool empty = argc == 2 && std::strcmp(argv[1], "empty") == 0;
    if (argc != 2 || (!empty && std::strcmp(argv[1], "main") != 0)) {
        std::fprintf(stderr, "usage: %s main|empty\n", argv[0]);
        return 2;
    }
    RegisterCustomViews();
    RegisterNodeListViews();
    SkinUI::ApplicationScope scope(argc, argv);
    InitProcessPaths();
    SkinUI::LoadMySkin(ModuleFolder(), L"Tervane");
    Figures figures;
    std::unique_ptr<CSkinDialog> dialog;
    if (empty) {
        dialog = std::make_unique<Measured<EmptyDialog>>(figures);
    } else {
        dialog = std::make_unique<Measured<CMainDialog>>(figures);
    }
    dialog->DoModal();
    std::printf("%s first-paint-ms=%lld idle-rss-kb=%lld\n", empty ? "empty" : "main",
                figures.firstPaintMs, figures.idleRssKb);
    return 0;
}
