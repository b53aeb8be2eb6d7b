// One Qt application for the whole run, on the offscreen platform, with the client's skin,
// its view classes registered as the client's start does, a recording web page instead of the
// browser engine and config.db in a temporary folder.

#include "views/views_environment.h"

#include <cstdlib>

#include "app/paths.h"
#include "nodes/views/node_view_registration.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/view_registration.h"

namespace views_test {

void ViewsEnvironment::SetUp() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    RegisterCustomViews();
    RegisterNodeListViews();
    scope_ = std::make_unique<SkinUI::ApplicationScope>(argc_, argv_);
    SkinUI::Testing::UseFakeWebBackend();
    SkinUI::SetSkinLanguage(L"en");
    SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane");
    folder_ = std::make_unique<test_support::TempFolder>();
    SetProcessPaths(folder_->WideFolder(), folder_->WideFolder());
}

void ViewsEnvironment::TearDown() {
    scope_.reset();
    folder_.reset();
}

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ViewsEnvironment);

}  // namespace views_test
