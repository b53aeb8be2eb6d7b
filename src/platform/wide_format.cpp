#include "platform/wide_format.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>

namespace platform {

namespace {

// Rewrites a Windows wide format into the C library's: bare %s/%c take wide arguments there.
std::wstring ToLibraryFormat(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p != L'\0'; ++p) {
        out.push_back(*p);
        if (*p != L'%') {
            continue;
        }
        ++p;
        if (*p == L'%') {
            out.push_back(*p);
            continue;
        }
        // flags, width, precision
        while (*p != L'\0' && std::wcschr(L"-+ #0123456789.*", *p) != nullptr) {
            out.push_back(*p++);
        }
        bool narrowModifier = false;
        bool wideModifier = false;
        if (*p == L'h' && (p[1] == L's' || p[1] == L'c')) {
            narrowModifier = true;
            ++p;
        } else if (*p == L'l' && (p[1] == L's' || p[1] == L'c')) {
            wideModifier = true;
            ++p;
        }
        if (*p == L'\0') {
            break;
        }
        wchar_t conversion = *p;
        if (conversion == L'S' || conversion == L'C') {
            out.push_back(static_cast<wchar_t>(std::towlower(conversion)));  // narrow argument
        } else if ((conversion == L's' || conversion == L'c') && !narrowModifier) {
            out.push_back(L'l');
            out.push_back(conversion);
        } else {
            if (wideModifier) {
                out.push_back(L'l');
            }
            out.push_back(conversion);
        }
    }
    return out;
}

}  // namespace

std::wstring FormatWide(const wchar_t* format, va_list args) {
    const std::wstring libraryFormat = ToLibraryFormat(format);
    // vswprintf cannot measure, so grow the buffer until the text fits. A narrow argument the
    // locale cannot convert fails at any size: that gives up at once instead of growing the
    // buffer to its bound.
    constexpr size_t kGiveUpAt = size_t(1) << 28;
    std::wstring buffer(256, L'\0');
    for (;;) {
        va_list attempt;
        va_copy(attempt, args);
        errno = 0;
        int length = std::vswprintf(buffer.data(), buffer.size(), libraryFormat.c_str(), attempt);
        const int error = errno;
        va_end(attempt);
        if (length >= 0 && static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        if (error == EILSEQ || buffer.size() >= kGiveUpAt) {
            return {};
        }
        buffer.assign(buffer.size() * 4, L'\0');
    }
}

}  // namespace platform
