#include "platform/wide_format.h"

#include <algorithm>
#include <cwchar>

#include "platform/c_locale.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

using Kind = FormatArgument::Kind;

// Wider fields than this are no text anyone shows; refusing them bounds every buffer.
constexpr int kMaxField = 65535;
// Digits, sign, prefix and point of any number printed without a width or precision: a
// double in "%f" has up to 309 integer digits.
constexpr size_t kNumberRoom = 330;

constexpr wchar_t kFlagCharacters[] = L"-+ #0";
constexpr unsigned kLeftAlign = 1;  // the bit of "-"

// Room for "%", the five flags, two fields of up to five digits, ".", "ll", the type, "\0".
using LibrarySpec = wchar_t[24];

wchar_t* PutNumber(wchar_t* at, int value) {
    wchar_t digits[8];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

// One conversion of the template, read up to its type character. Formatting runs often (the
// traffic display), so the C library's conversion is built without allocating.
struct Conversion {
    unsigned flags = 0;  // one bit per character of kFlagCharacters
    int width = 0;
    int precision = -1;  // none
    int bits = 64;       // "hh" and "h" cut an integer to 8 or 16 bits
    bool narrow = false;
    bool wide = false;
    wchar_t type = 0;

    // The conversion for the C library, with `size` as its length modifier.
    void ToLibrary(const wchar_t* size, LibrarySpec& spec) const {
        wchar_t* at = spec;
        *at++ = L'%';
        for (unsigned i = 0; kFlagCharacters[i] != L'\0'; ++i) {
            if ((flags & (1u << i)) != 0) {
                *at++ = kFlagCharacters[i];
            }
        }
        if (width > 0) {
            at = PutNumber(at, width);
        }
        if (precision >= 0) {
            *at++ = L'.';
            at = PutNumber(at, precision);
        }
        for (; *size != L'\0'; ++size) {
            *at++ = *size;
        }
        *at++ = type;
        *at = L'\0';
    }
};

class Formatter {
public:
    explicit Formatter(std::span<const FormatArgument> arguments) : arguments_(arguments) {}

    bool Run(const wchar_t* format, std::wstring& out) {
        for (const wchar_t* p = format; *p != L'\0'; ++p) {
            if (*p != L'%') {
                out.push_back(*p);
            } else if (p[1] == L'%') {
                out.push_back(L'%');
                ++p;
            } else if (Conversion conversion; !Read(++p, conversion) || !Append(conversion, out)) {
                return false;
            }
        }
        return true;
    }

private:
    const FormatArgument* Take(Kind kind) {
        if (next_ >= arguments_.size() || arguments_[next_].kind != kind) {
            return nullptr;
        }
        return &arguments_[next_++];
    }

    // Digits, or "*" with an integer argument. False past kMaxField.
    bool ReadField(const wchar_t*& p, int& value) {
        if (*p == L'*') {
            ++p;
            const FormatArgument* argument = Take(Kind::Integer);
            if (argument == nullptr) {
                return false;
            }
            if (argument->integer < -kMaxField || argument->integer > kMaxField) {
                return false;
            }
            value = static_cast<int>(argument->integer);
            return true;
        }
        value = 0;
        for (; *p >= L'0' && *p <= L'9'; ++p) {
            value = value * 10 + (*p - L'0');
            if (value > kMaxField) {
                return false;
            }
        }
        return true;
    }

    // The length modifier: "hh", "h", "l", "ll", "w", "L", "j", "z", "t", "I", "I32", "I64".
    static void ReadSize(const wchar_t*& p, Conversion& conversion) {
        switch (*p) {
            case L'h':
                conversion.narrow = true;
                conversion.bits = p[1] == L'h' ? 8 : 16;
                p += p[1] == L'h' ? 2 : 1;
                break;
            case L'l':
                conversion.wide = true;
                p += p[1] == L'l' ? 2 : 1;
                break;
            case L'w':
                conversion.wide = true;
                ++p;
                break;
            case L'I':
                p += (p[1] == L'6' && p[2] == L'4') || (p[1] == L'3' && p[2] == L'2') ? 3 : 1;
                break;
            case L'L':
            case L'j':
            case L'z':
            case L't':
                ++p;
                break;
            default:
                break;
        }
    }

    // Reads flags, width, precision and size after the "%"; `p` is left on the type.
    bool Read(const wchar_t*& p, Conversion& conversion) {
        for (const wchar_t* flag; *p != L'\0' && (flag = std::wcschr(kFlagCharacters, *p)); ++p) {
            conversion.flags |= 1u << (flag - kFlagCharacters);
        }
        if (!ReadField(p, conversion.width)) {
            return false;
        }
        if (conversion.width < 0) {  // a negative "*" width left-aligns
            conversion.flags |= kLeftAlign;
            conversion.width = -conversion.width;
        }
        if (*p == L'.') {
            ++p;
            if (!ReadField(p, conversion.precision)) {
                return false;
            }
            if (conversion.precision < 0) {
                conversion.precision = -1;  // a negative "*" precision counts as none
            }
        }
        ReadSize(p, conversion);
        conversion.type = *p;
        return *p != L'\0';
    }

    bool Append(const Conversion& conversion, std::wstring& out) {
        switch (conversion.type) {
            case L'd':
            case L'i':
            case L'o':
            case L'u':
            case L'x':
            case L'X':
                return AppendInteger(conversion, out);
            case L'e':
            case L'E':
            case L'f':
            case L'F':
            case L'g':
            case L'G':
            case L'a':
            case L'A':
                return AppendReal(conversion, out);
            case L'c':
            case L'C':
                return AppendCharacter(conversion, out);
            case L's':
            case L'S':
                return AppendText(conversion, out);
            case L'p':
                return AppendPointer(conversion, out);
            default:  // "%n" among them: a template never writes into the arguments
                return false;
        }
    }

    // The argument as C reads it through the conversion: cut to the conversion's size, then
    // sign- or zero-extended from the width of its own type.
    static int64_t IntegerValue(const FormatArgument& argument, const Conversion& conversion,
                                bool signedConversion) {
        const int bits = std::min(conversion.bits, argument.bytes * 8);
        uint64_t value = static_cast<uint64_t>(argument.integer);
        if (bits < 64) {
            const uint64_t mask = (uint64_t(1) << bits) - 1;
            value &= mask;
            if (signedConversion && (value >> (bits - 1)) != 0) {
                value |= ~mask;
            }
        }
        return static_cast<int64_t>(value);
    }

    bool AppendInteger(const Conversion& conversion, std::wstring& out) {
        const FormatArgument* argument = Take(Kind::Integer);
        if (argument == nullptr) {
            return false;
        }
        const bool isSigned = conversion.type == L'd' || conversion.type == L'i';
        const int64_t value = IntegerValue(*argument, conversion, isSigned);
        const size_t bound = conversion.width + std::max(conversion.precision, 0) + kNumberRoom;
        LibrarySpec spec;
        conversion.ToLibrary(L"ll", spec);
        return isSigned ? AppendPrintf(out, spec, bound, static_cast<long long>(value))
                        : AppendPrintf(out, spec, bound, static_cast<unsigned long long>(value));
    }

    bool AppendReal(const Conversion& conversion, std::wstring& out) {
        const FormatArgument* argument = Take(Kind::Real);
        if (argument == nullptr) {
            return false;
        }
        const int precision = conversion.precision < 0 ? 6 : conversion.precision;
        LibrarySpec spec;
        conversion.ToLibrary(L"", spec);
        return AppendPrintf(out, spec, conversion.width + precision + kNumberRoom, argument->real);
    }

    bool AppendPointer(const Conversion& conversion, std::wstring& out) {
        const FormatArgument* argument = Take(Kind::Pointer);
        if (argument == nullptr) {
            return false;
        }
        LibrarySpec spec;
        conversion.ToLibrary(L"", spec);
        return AppendPrintf(out, spec, conversion.width + kNumberRoom, argument->data);
    }

    // "%c" and "%lc" take a wide character; "%hc" and "%C" a byte of the ANSI code page,
    // UTF-8 here, where a byte above 0x7F alone is no character.
    bool AppendCharacter(const Conversion& conversion, std::wstring& out) {
        const FormatArgument* argument = Take(Kind::Integer);
        if (argument == nullptr) {
            return false;
        }
        const bool narrow = conversion.narrow || (conversion.type == L'C' && !conversion.wide);
        wchar_t character = static_cast<wchar_t>(argument->integer);
        if (narrow) {
            const unsigned byte = static_cast<unsigned>(argument->integer) & 0xFF;
            character = byte < 0x80 ? static_cast<wchar_t>(byte) : L'\uFFFD';
        }
        Pad(std::wstring_view(&character, 1), conversion, out);
        return true;
    }

    // A narrow or a wide text fits "%s" and "%S" alike: each is shown as the text it is.
    bool AppendText(const Conversion& conversion, std::wstring& out) {
        const FormatArgument* argument = Take(Kind::WideText);
        if (argument == nullptr) {
            argument = Take(Kind::NarrowText);
        }
        if (argument == nullptr) {
            return false;
        }
        std::wstring narrowText;
        std::wstring_view text = L"(null)";
        if (argument->data != nullptr && argument->kind == Kind::WideText) {
            text = std::wstring_view(static_cast<const wchar_t*>(argument->data),
                                     argument->length == std::wstring_view::npos
                                         ? std::wcslen(static_cast<const wchar_t*>(argument->data))
                                         : argument->length);
        } else if (argument->data != nullptr) {
            const char* bytes = static_cast<const char*>(argument->data);
            narrowText = CodePageToWide(argument->length == std::string_view::npos
                                            ? std::string_view(bytes)
                                            : std::string_view(bytes, argument->length),
                                        kCodePageAnsi);
            text = narrowText;
        }
        if (conversion.precision >= 0) {
            text = text.substr(0, static_cast<size_t>(conversion.precision));
        }
        Pad(text, conversion, out);
        return true;
    }

    static void Pad(std::wstring_view text, const Conversion& conversion, std::wstring& out) {
        const size_t fill = static_cast<size_t>(conversion.width) > text.size()
                                ? static_cast<size_t>(conversion.width) - text.size()
                                : 0;
        const bool left = (conversion.flags & kLeftAlign) != 0;
        out.append(left ? 0 : fill, L' ');
        out.append(text);
        out.append(left ? fill : 0, L' ');
    }

    // One conversion through the C library into at most `bound` characters: enough for any
    // value of the argument's kind at the conversion's width and precision, so a failure is
    // final.
    template <typename Value>
    static bool AppendPrintf(std::wstring& out, const LibrarySpec& spec, size_t bound,
                             Value value) {
        wchar_t small[kNumberRoom + 64];
        std::wstring large;
        wchar_t* buffer = small;
        if (bound + 1 > std::size(small)) {
            large.resize(bound + 1);
            buffer = large.data();
        }
        const int length = std::swprintf(buffer, bound + 1, spec, value);
        if (length < 0 || static_cast<size_t>(length) > bound) {
            return false;
        }
        out.append(buffer, static_cast<size_t>(length));
        return true;
    }

    std::span<const FormatArgument> arguments_;
    size_t next_ = 0;
};

}  // namespace

std::wstring FormatWide(const wchar_t* format, std::span<const FormatArgument> arguments) {
    if (format == nullptr) {
        return {};
    }
    const ScopedCLocale cLocale;
    std::wstring out;
    out.reserve(std::wcslen(format) + 32);  // most texts grow by a number or two
    if (!Formatter(arguments).Run(format, out)) {
        return format;
    }
    return out;
}

}  // namespace platform
