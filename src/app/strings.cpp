/*
 * Implements the shared text helpers. Most are self-contained loops over characters, while the
 * code-page conversions hand the work to the platform codec and FormatSize and IntToText go
 * through FormatText. The trimming and number parsing are templates so that narrow and wide text
 * share one implementation.
 */
#include "app/strings.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "platform/text_codec.h"

namespace {

template <typename Char>
std::basic_string<Char> TrimSpacesOf(std::basic_string_view<Char> text) {
    // Only U+0020 counts, so tabs and line breaks at either end are kept; a text of nothing but
    // spaces gives an empty result.
    size_t first = text.find_first_not_of(Char(' '));
    if (first == std::basic_string_view<Char>::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(Char(' '));
    return std::basic_string<Char>(text.substr(first, last - first + 1));
}

template <typename Char>
int32_t TextToLongOf(std::basic_string_view<Char> text) {
    size_t i = 0;
    // Skips the space and the characters from tab to carriage return (tab, line feed, vertical
    // tab, form feed, carriage return), as atol does.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT32_MAX so that the negative limit stays exact. For example,
        // "-2147483648" gives -2147483648, "-99999999999" is capped and also gives -2147483648,
        // and "99999999999" gives INT32_MAX through the check after the sign.
        if (value > int64_t(INT32_MAX) + 1) {
            value = int64_t(INT32_MAX) + 1;  // saturated; further digits change nothing
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

std::wstring FormatSize(double bytes) {
    // Zero has its own text, with a space before the unit that the other results lack.
    if (bytes == 0) {
        return L"0.00 Byte";
    }
    double v = std::fabs(bytes);
    std::wstring text;
    // The comparisons are strict, so exactly 1024 gives "1024.00Byte", while 1536 gives "1.50KB".
    if (v > 1073741824.0) {
        text = FormatText(L"%.2fGB", v / 1073741824.0);
    } else if (v > 1048576.0) {
        text = FormatText(L"%.2fMB", v / 1048576.0);
    } else if (v > 1024.0) {
        text = FormatText(L"%.2fKB", v / 1024.0);
    } else {
        text = FormatText(L"%.2fByte", v);
    }
    // The magnitude is formatted and the sign is put back in front, so -2048 gives "-2.00KB".
    return bytes < 0 ? L"-" + text : text;
}

bool ParseBool(std::string_view text) {
    std::string lower;
    for (char c : text) {
        // The cast to unsigned char keeps std::tolower defined for bytes of 0x80 and above.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower == "1" || lower == "on" || lower == "true";
}

std::string TrimSpaces(std::string_view text) {
    return TrimSpacesOf(text);
}

std::wstring TrimSpaces(std::wstring_view text) {
    return TrimSpacesOf(text);
}

std::wstring ReplaceAll(std::wstring text, std::wstring_view find, std::wstring_view put) {
    if (text.empty() || find.empty()) {
        return text;
    }
    for (size_t at = text.find(find); at != std::wstring::npos;
         at = text.find(find, at + put.size())) {
        text.replace(at, find.size(), put);
    }
    return text;
}

void SplitAny(std::string_view text, std::string_view delimiters, std::vector<std::string>& list) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (delimiters.find(text[i]) != std::string_view::npos) {
            // Neighbouring delimiters produce empty pieces, so "a,,b" split on "," appends "a",
            // "", "b".
            list.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // An empty text still appends one empty piece, and a trailing delimiter appends an empty last
    // piece.
    list.emplace_back(text.substr(start));
}

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return text;
}

std::wstring IntToText(int32_t value) {
    return FormatText(L"%d", value);
}

std::string PercentEncode(std::string_view bytes, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            // The high and low nibbles each select an upper-case hex digit, so a space (0x20)
            // becomes "%20".
            encoded += {'%', kHex[c >> 4], kHex[c & 0x0F]};
        }
    }
    return encoded;
}

bool LooksLikeMail(std::wstring_view text) {
    return text.size() > 4 && text.find(L'.') != std::wstring_view::npos &&
           text.find(L'@') != std::wstring_view::npos;
}

int32_t TextToLong(std::string_view text) {
    return TextToLongOf(text);
}

int32_t TextToLong(std::wstring_view text) {
    return TextToLongOf(text);
}

std::string WideToOem(std::wstring_view text) {
    return platform::WideToCodePage(text, platform::kCodePageOem);
}

std::wstring AnsiToWide(std::string_view text) {
    return platform::CodePageToWide(text, platform::kCodePageAnsi);
}

bool AnsiToWide(std::string_view text, std::wstring& buffer, size_t capacity) {
    std::wstring converted = AnsiToWide(text);
    // The capacity must also hold a terminator, so a five-character result needs a capacity of at
    // least 6; on failure the buffer is left unchanged.
    if (converted.size() + 1 > capacity) {
        return false;
    }
    buffer = std::move(converted);
    return true;
}

std::wstring Utf8ToWide(std::string_view text) {
    return platform::CodePageToWide(text, platform::kCodePageUtf8);
}

void Utf8ToGbk(std::string& text) {
    // There is no direct UTF-8 to GBK path, so the text passes through wide characters.
    text = platform::WideToCodePage(Utf8ToWide(text), platform::kCodePageGbk);
}

std::string WideToUtf8(std::wstring_view text) {
    return platform::WideToCodePage(text, platform::kCodePageUtf8);
}
