#pragma once
// A dialog of the test skin whose initialisation and handlers the test supplies.

#include <functional>

#include "skin/skin_dialog.h"
#include "skin/skin_msgmap.h"

namespace skin_test {

class ScriptedDialog : public CSkinDialog {
public:
    explicit ScriptedDialog(std::function<void(ScriptedDialog&)> onInit = {})
        : CSkinDialog(L"TestDialog.xml"), onInit_(std::move(onInit)) {}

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

}  // namespace skin_test
