// One Qt application for the whole test run, on the offscreen platform, with the test skin
// and no browser engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"

namespace {

class SkinEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        scope_ = std::make_unique<SkinUI::ApplicationScope>(argc_, argv_);
        SkinUI::Testing::UseFakeWebBackend();
        SkinUI::SetSkinLanguage(L"en");
        SkinUI::LoadMySkin(L"" TERVANE_TEST_SKIN, L"");
    }
    void TearDown() override { scope_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "skin_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<SkinUI::ApplicationScope> scope_;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new SkinEnvironment);

}  // namespace
