#pragma once
// A plain dialog on one of the skin's layouts, whose start and handlers the test supplies.

#include <functional>
#include <string>

#include "skin/skin_dialog.h"
#include "skin/skin_msgmap.h"

namespace test_support {

class ScriptedDialog : public CSkinDialog {
public:
    explicit ScriptedDialog(std::wstring layout, std::function<void(ScriptedDialog&)> onInit = {})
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
    std::function<void(ScriptedDialog&)> onInit_;
};

}  // namespace test_support
