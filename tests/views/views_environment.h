#pragma once
// The test run's Qt application and skin, and small helpers for driving dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "skin/skin_app.h"
#include "skin/skin_dialog.h"
#include "skin/skin_msgmap.h"
#include "skin/skin_testing.h"
#include "support/scripted_dialog.h"
#include "support/temp_folder.h"

namespace views_test {

class ViewsEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    int argc_ = 1;
    char name_[12] = "views_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<SkinUI::ApplicationScope> scope_;
    std::unique_ptr<test_support::TempFolder> folder_;
};

using LayoutDialog = test_support::ScriptedDialog;

// Ends the dialog with IDCANCEL after delayMs, unless disarmed first (set the flag to false once
// DoModal has returned): a test that goes wrong ends instead of waiting for good.
inline std::shared_ptr<bool> EndLater(CSkinDialog& dialog, int delayMs) {
    auto armed = std::make_shared<bool>(true);
    SkinUI::Testing::RunOnUiThread(
        [armed, &dialog] {
            if (*armed) {
                dialog.EndDialog(IDCANCEL);
            }
        },
        delayMs);
    return armed;
}

}  // namespace views_test
