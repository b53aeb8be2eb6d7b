#pragma once
// printf into a wide string with the rules of Windows wide formats: "%s" and "%c" take wide
// arguments, "%hs"/"%hc" and "%S"/"%C" narrow ones. Shared by the client's and the skin's
// formatting helpers.

#include <cstdarg>
#include <string>

namespace platform {

// The formatted text of exactly its length, with no length limit; empty when the arguments
// cannot be formatted (a narrow argument the locale cannot convert).
std::wstring FormatWide(const wchar_t* format, va_list args);

}  // namespace platform
