#pragma once
// printf into a wide string with the rules of Windows wide formats ("%s" and "%c" take wide
// arguments, "%hs"/"%hc" and "%S"/"%C" narrow ones), for templates that come from string
// tables and so are data, not code. The arguments travel with their types: every conversion of
// the template is checked against the argument it would consume before anything is formatted,
// so a template that does not fit its arguments is shown as written instead of reading
// arguments that are not there. Numbers are written in the C locale, whatever locale the user
// runs: these texts go to the service, to files and to the window alike.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

struct FormatArgument {
    enum class Kind : uint8_t { Integer, Real, WideText, NarrowText, Pointer };
    Kind kind = Kind::Integer;
    bool isSigned = false;  // integers: the argument's type is signed
    uint8_t bytes = 0;      // integers: size of the argument's type
    int64_t integer = 0;
    double real = 0.0;
    const void* data = nullptr;  // text (null prints "(null)") or pointer
    size_t length = 0;           // text: characters; std::wstring_view::npos up to a terminator
};

template <typename T>
FormatArgument FormatArgumentOf(const T& value) {
    using Type = std::remove_cvref_t<T>;
    FormatArgument argument;
    if constexpr (std::is_enum_v<Type>) {
        return FormatArgumentOf(static_cast<std::underlying_type_t<Type>>(value));
    } else if constexpr (std::is_integral_v<Type>) {
        argument.isSigned = std::is_signed_v<Type>;
        argument.bytes = sizeof(Type);
        argument.integer = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<Type>) {
        argument.kind = FormatArgument::Kind::Real;
        argument.real = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const Type&, const wchar_t*>) {
        argument.kind = FormatArgument::Kind::WideText;
        argument.data = static_cast<const wchar_t*>(value);
        argument.length = std::wstring_view::npos;
    } else if constexpr (std::is_convertible_v<const Type&, const char*>) {
        argument.kind = FormatArgument::Kind::NarrowText;
        argument.data = static_cast<const char*>(value);
        argument.length = std::string_view::npos;
    } else if constexpr (std::is_convertible_v<const Type&, std::wstring_view>) {
        const std::wstring_view text = value;
        argument.kind = FormatArgument::Kind::WideText;
        argument.data = text.data();
        argument.length = text.size();
    } else if constexpr (std::is_convertible_v<const Type&, std::string_view>) {
        const std::string_view text = value;
        argument.kind = FormatArgument::Kind::NarrowText;
        argument.data = text.data();
        argument.length = text.size();
    } else {
        static_assert(std::is_pointer_v<Type>, "no printf conversion takes this type");
        argument.kind = FormatArgument::Kind::Pointer;
        argument.data = value;
    }
    return argument;
}

// The formatted text, or `format` itself, unformatted, when the template is unusable: a
// conversion without an argument or whose argument is of another kind (a number for "%s", a
// text for "%d", an integer for "%f"), "%n", an unfinished or unknown conversion, or a field
// width or precision beyond 65535. Arguments after the last one the template uses are ignored.
std::wstring FormatWide(const wchar_t* format, std::span<const FormatArgument> arguments);

// FormatWide with arguments of any integer, floating-point, enumeration, text or pointer type.
template <typename... Args>
std::wstring FormatWideOf(const wchar_t* format, const Args&... args) {
    const FormatArgument list[sizeof...(Args) + 1] = {FormatArgumentOf(args)..., {}};
    return FormatWide(format, std::span<const FormatArgument>(list, sizeof...(Args)));
}

}  // namespace platform
