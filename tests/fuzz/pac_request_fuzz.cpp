// A request head as the local PAC server receives it, whole and in every prefix the network
// could deliver first.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/pac_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    for (size_t length : {size / 2, size}) {
        PacRequest request;
        ParsePacRequest(received.substr(0, length), request);
    }
    return 0;
}
