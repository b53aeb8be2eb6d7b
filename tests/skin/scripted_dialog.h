#pragma once
// Scripted dialogs on the test skin's own layout.

#include "support/scripted_dialog.h"

namespace skin_test {

using test_support::ScriptedDialog;

inline constexpr wchar_t kTestLayout[] = L"TestDialog.xml";

}  // namespace skin_test
