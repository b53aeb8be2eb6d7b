#include "app/tervane_app.h"

#include <curl/curl.h>

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "app/workers.h"
#include "platform/process_signals.h"
#include "platform/single_instance.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"

namespace {

constexpr wchar_t kActivationName[] = L"{D48CAS9da3-4925-4543F1Sb-E89F92-23U42KSTP}";
constexpr wchar_t kAlreadyRunningText[] = L"岚舟加速器已在后台运行，请双击任务栏小图标激活程序";
constexpr wchar_t kAlreadyRunningCaption[] = L"只能运行一个实例";
// How long the closing client waits for its workers to leave libcurl.
constexpr uint32_t kShutdownWaitMs = 3000;

const UINT activationMessage = SkinUI::RegisterWindowMessage(kActivationName);

}  // namespace

UINT ActivationMessage() {
    return activationMessage;
}

CTervane::CTervane(MainDialogFactory makeMainDialog)
    : CSkinApp(kProductName), makeMainDialog_(std::move(makeMainDialog)) {}

CTervane::~CTervane() = default;

bool CTervane::InitInstance() {
    const std::string name = WideToUtf8(kProductName);
    instance_ = platform::SingleInstance::Acquire(name, [] { SkinUI::RequestActivation(); });
    if (instance_ == nullptr) {
        platform::SingleInstance::NotifyRunning(name);
        SkinUI::MsgBox(kAlreadyRunningText, nullptr, kAlreadyRunningCaption, MB_ICONINFORMATION);
        return false;
    }
    if (!CSkinApp::InitInstance()) {
        return false;
    }
    if (!InitProcessPaths()) {
        return false;
    }
    // A first start leaves the user's settings database in the module folder at once (an
    // installed client: in the user's data folder).
    SettingsStore::ReadText(L"Account", L"");
    SkinUI::LoadMySkin(ProgramFolder(), L"");
    return true;
}

int CTervane::Run() {
    platform::IgnoreBrokenPipeSignal();
    curl_global_init(CURL_GLOBAL_ALL);
    std::unique_ptr<CSkinDialog> mainDialog = makeMainDialog_();
    SetMainWindow(mainDialog.get());
    mainDialog->DoModal(nullptr);
    // Web probes and downloads run on threads nobody joins. Cleaning libcurl up under one of
    // them is undefined, while leaving it to the end of the process is harmless.
    if (WaitForWorkers(kShutdownWaitMs)) {
        curl_global_cleanup();
    }
    SetMainWindow(nullptr);
    mainDialog.reset();
    return 0;
}
