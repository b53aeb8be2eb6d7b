#pragma once
// Text helpers shared by the whole client: formatting, the boolean rule of the parsers,
// trimming, replacing, splitting and the code-page conversions between wide text and the
// 8-bit text that libraries, files and the network use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wide_format.h"

// Traffic amount with two decimals and a unit: "1.50MB", "512.00Byte", "0.00 Byte".
std::wstring FormatSize(double bytes);

// "1", "on" and "true" in any letter case are true; everything else is false.
bool ParseBool(std::string_view text);

// Removes leading and trailing U+0020 only.
std::string TrimSpaces(std::string_view text);
std::wstring TrimSpaces(std::wstring_view text);

// Replaces every occurrence of `find`; inserted text is never searched again.
std::wstring ReplaceAll(std::wstring text, std::wstring_view find, std::wstring_view put);

// Appends the pieces between any of the delimiter characters to `list`, empty ones included;
// the rest after the last delimiter is always appended.
void SplitAny(std::string_view text, std::string_view delimiters, std::vector<std::string>& list);

// Each ASCII letter lower-cased; other characters unchanged.
std::wstring LowerAscii(std::wstring text);

std::wstring IntToText(int32_t value);

// printf into a wide string of exactly the formatted length, numbers in the C locale. As in
// Windows wide formats, "%s" and "%c" take wide arguments, "%hs"/"%hc" and "%S"/"%C" narrow
// ones (a narrow text is UTF-8). A template that does not fit its arguments (see
// platform::FormatWide) comes back as written.
template <typename... Args>
std::wstring FormatText(const wchar_t* format, const Args&... args) {
    return platform::FormatWideOf(format, args...);
}

// More than 4 characters with at least one "." and one "@".
bool LooksLikeMail(std::wstring_view text);

// Every byte but A-Z a-z 0-9 - . _ ~ and the bytes of `keep` written as "%XX".
std::string PercentEncode(std::string_view bytes, std::string_view keep = {});

// Leading decimal number as C's atol reads it (leading white space, optional sign, digits;
// anything else ends it), with a 32-bit long that saturates on overflow.
int32_t TextToLong(std::string_view text);
int32_t TextToLong(std::wstring_view text);

// Code-page conversions. Every one gives an empty result for an empty input.
std::string WideToOem(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);
// Writes into `buffer` only when the converted text and its terminator fit in `capacity`
// wide characters; returns whether it did.
bool AnsiToWide(std::string_view text, std::wstring& buffer, size_t capacity);
std::wstring Utf8ToWide(std::string_view text);
// Replaces the UTF-8 text with the same text in code page 936.
void Utf8ToGbk(std::string& text);
std::string WideToUtf8(std::wstring_view text);
