// The code-page conversions. Decoded text holds only characters (no surrogates, nothing above
// U+10FFFF) and survives a round trip through UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/strings.h"

namespace {

bool IsCharacter(wchar_t c) {
    return static_cast<uint32_t>(c) <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = Utf8ToWide(bytes);
    for (wchar_t c : text) {
        if (!IsCharacter(c)) {
            std::abort();
        }
    }
    if (Utf8ToWide(WideToUtf8(text)) != text) {
        std::abort();
    }
    std::string gbk = bytes;
    Utf8ToGbk(gbk);
    AnsiToWide(bytes);
    // The same bytes as wide characters of any value.
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t value = 0;
        for (size_t b = 0; b < sizeof(wchar_t); ++b) {
            value |= uint32_t(data[i * sizeof(wchar_t) + b]) << (8 * b);
        }
        wide[i] = static_cast<wchar_t>(value);
    }
    const std::wstring back = Utf8ToWide(WideToOem(wide));
    for (wchar_t c : back) {
        if (!IsCharacter(c)) {
            std::abort();
        }
    }
    return 0;
}
