// One Qt application for the whole test run with the shipped skin (offscreen unless a display
// is given, as under Xvfb for the screenshots).

#include <gtest/gtest.h>

#include <memory>

#include "skin/skin_app.h"
#include "skin/skin_resources.h"

namespace {

class AccountEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        scope_ = std::make_unique<SkinUI::ApplicationScope>(argc_, argv_);
        ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane"));
    }
    void TearDown() override { scope_.reset(); }

private:
    int argc_ = 1;
    char name_[14] = "account_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<SkinUI::ApplicationScope> scope_;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AccountEnvironment);

}  // namespace
