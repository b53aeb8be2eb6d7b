#pragma once
// UTF-8 as the Unicode standard defines it, in both directions. The C library's converter
// accepts the obsolete 5- and 6-byte forms and values above U+10FFFF, which would hand
// characters no text can hold to everything downstream.

#include <string>
#include <string_view>

namespace platform {

// Each byte that does not start a well-formed sequence (overlong forms, surrogates, values
// above U+10FFFF, stray continuation bytes, a sequence cut short) becomes one U+FFFD.
std::wstring DecodeUtf8(std::string_view bytes);

// Surrogates and values above U+10FFFF, which have no UTF-8 form, become `replacement`.
std::string EncodeUtf8(std::wstring_view text, char replacement);

}  // namespace platform
