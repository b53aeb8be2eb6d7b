/*
 * Turns the text of the kernel's route and TCP tables into rows. ForEachRow cuts the text into
 * lines and drops the first one, and Fields splits each line on spaces, tabs and carriage returns.
 * Each parser then keeps only the rows whose needed columns are present and fully hexadecimal.
 */
#include "engine/net_table_parser.h"

#include <bit>
#include <charconv>

namespace {

// Runs of separators count as one, and leading or trailing ones give no empty field, so "  a\tb "
// gives {"a", "b"}. The views point into `line`, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        size_t end = line.find_first_of(" \t\r", start);
        end = end == std::string_view::npos ? line.size() : end;
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// Only text that is wholly hexadecimal digits and fits in Value gives true; an empty field, a
// stray suffix or a value too large for the type gives false, and the row is skipped.
template <typename Value>
bool ParseHex(std::string_view text, Value& value) {
    if (text.empty()) {
        return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// Calls `use` with the fields of every line after the heading.
template <typename Use>
void ForEachRow(std::string_view text, Use use) {
    bool heading = true;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final newline leaves the text empty and ends the loop, so it adds no empty row. A
        // blank line in between passes an empty field list, which both parsers skip.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!heading) {
            use(Fields(line));
        }
        heading = false;
    }
}

}  // namespace

std::vector<RouteRow> ParseRouteTable(std::string_view text) {
    std::vector<RouteRow> rows;
    ForEachRow(text, [&](const std::vector<std::string_view>& fields) {
        RouteRow row;
        if (fields.size() < 8 || !ParseHex(fields[1], row.destination) ||
            !ParseHex(fields[2], row.gateway) || !ParseHex(fields[7], row.mask)) {
            return;
        }
        row.interfaceName = std::string(fields[0]);
        rows.push_back(std::move(row));
    });
    return rows;
}

std::vector<TcpRow> ParseTcpTable(std::string_view text) {
    std::vector<TcpRow> rows;
    ForEachRow(text, [&](const std::vector<std::string_view>& fields) {
        if (fields.size() < 4) {
            return;
        }
        std::string_view local = fields[1];
        // The local address column is "ADDR:PORT" in hex, and the port is the part after the last
        // colon: "0100007F:1F90" gives 0x1F90, which is 8080.
        size_t colon = local.rfind(':');
        TcpRow row;
        if (colon == std::string_view::npos || !ParseHex(local.substr(colon + 1), row.localPort) ||
            !ParseHex(fields[3], row.state) || row.state == 0) {
            return;
        }
        rows.push_back(row);
    });
    return rows;
}

std::string DottedAddress(uint32_t networkOrder) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        // Network order: the first octet is the byte at the lowest address.
        bytes[i] = std::endian::native == std::endian::little
                       ? static_cast<uint8_t>(networkOrder >> (8 * i))
                       : static_cast<uint8_t>(networkOrder >> (8 * (3 - i)));
    }
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

const RouteRow* FindDefaultRoute(const std::vector<RouteRow>& rows) {
    for (const RouteRow& row : rows) {
        if (row.destination == 0) {
            return &row;
        }
    }
    return nullptr;
}
