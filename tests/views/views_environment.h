#pragma once
// The test run's Qt application and skin, and small helpers for driving dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "skin/skin_app.h"
#include "skin/skin_dialog.h"
#include "skin/skin_msgmap.h"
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

}  // namespace views_test
