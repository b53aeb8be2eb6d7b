#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "platform/utf8.h"

namespace platform {

namespace {

// Runs iconv over the whole input. An unconvertible unit of `inputUnit` bytes is skipped and
// `replacement` is converted in its place.
template <typename Out>
Out Convert(const char* to, const char* from, const char* input, size_t inputBytes,
            size_t inputUnit, const Out& replacement) {
    Out result;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return result;
    }
    using Unit = typename Out::value_type;
    std::vector<Unit> buffer(inputBytes / sizeof(Unit) + 16);
    char* in = const_cast<char*>(input);
    size_t inLeft = inputBytes;
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(Unit);
        size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        int error = errno;
        result.append(buffer.data(), (buffer.size() * sizeof(Unit) - outLeft) / sizeof(Unit));
        if (rc != static_cast<size_t>(-1)) {
            break;
        }
        if (error == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL: skip one unit of input and put the replacement instead.
        size_t skip = inLeft < inputUnit ? inLeft : inputUnit;
        in += skip;
        inLeft -= skip;
        result += replacement;
    }
    iconv_close(cd);
    return result;
}

}  // namespace

// ANSI and OEM are UTF-8 here; code page 936 goes through iconv.
std::string WideToCodePage(std::wstring_view text, unsigned codePage) {
    if (codePage != kCodePageGbk) {
        return EncodeUtf8(text, '?');
    }
    if (text.empty()) {
        return {};
    }
    return Convert<std::string>("GBK", "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                                text.size() * sizeof(wchar_t), sizeof(wchar_t), std::string("?"));
}

std::wstring CodePageToWide(std::string_view text, unsigned codePage) {
    if (codePage != kCodePageGbk) {
        return DecodeUtf8(text);
    }
    if (text.empty()) {
        return {};
    }
    return Convert<std::wstring>("WCHAR_T", "GBK", text.data(), text.size(), 1,
                                 std::wstring(1, L'\uFFFD'));
}

}  // namespace platform
