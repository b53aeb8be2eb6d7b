#pragma once
// Conversions between wide text and 8-bit code pages, with Windows code page numbers.
// The system ANSI and OEM code pages are UTF-8 on this platform.

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned kCodePageAnsi = 0;
inline constexpr unsigned kCodePageOem = 1;
inline constexpr unsigned kCodePageGbk = 936;
inline constexpr unsigned kCodePageUtf8 = 65001;

// Characters the code page cannot hold become '?'.
std::string WideToCodePage(std::wstring_view text, unsigned codePage);

// Byte sequences that are invalid in the code page become U+FFFD.
std::wstring CodePageToWide(std::string_view text, unsigned codePage);

}  // namespace platform
