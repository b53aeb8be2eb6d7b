// Templates from a string table with the arguments a caller passes: a template that does not
// fit them must come back as written, never read past them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring format =
        Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    FormatText(format.c_str(), 42, L"wide", 2.5, "narrow", int64_t(-7), 'x');
    FormatText(format.c_str());
    FormatText(format.c_str(), 1536.0);
    return 0;
}
