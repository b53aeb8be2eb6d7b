#pragma once
// The answers tests give in place of a user.

#include <functional>
#include <string>
#include <vector>

#include "skin/skin_testing.h"

namespace skin {

std::function<int(const SkinUI::Testing::MessageBoxSeen&)>& MessageBoxAnswerer();
std::function<UINT(const std::wstring&, const std::vector<UINT>&)>& MenuChooser();

}  // namespace skin
