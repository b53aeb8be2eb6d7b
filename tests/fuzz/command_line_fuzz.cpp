// Command lines built from the service's values, split into arguments.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/strings.h"
#include "engine/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring line =
        Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    SplitCommandLine(line);
    ProgramArguments(line);
    return 0;
}
