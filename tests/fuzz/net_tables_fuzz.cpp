// The kernel's route and TCP tables as text; the first byte picks the table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/net_table_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        const std::vector<RouteRow> rows = ParseRouteTable(text);
        if (const RouteRow* route = FindDefaultRoute(rows)) {
            DottedAddress(route->gateway);
        }
    } else {
        ParseTcpTable(text);
    }
    return 0;
}
