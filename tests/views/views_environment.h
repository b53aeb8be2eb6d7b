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

// A plain dialog on one of the skin's layouts, whose start and handlers the test supplies.
class LayoutDialog : public CSkinDialog {
public:
    LayoutDialog(std::wstring layout, std::function<void(LayoutDialog&)> onInit)
        : CSkinDialog(std::move(layout)), onInit_(std::move(onInit)) {}
    const CSkinMsgMap* GetMessageMap() const override { return &map; }
    bool OnInitDialog() override {
        if (onInit_) {
            onInit_(*this);
        }
        return true;
    }
    CSkinMsgMap map;

private:
    std::function<void(LayoutDialog&)> onInit_;
};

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
