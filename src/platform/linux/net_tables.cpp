/*
 * Reads the kernel's IPv4 route table and its IPv4 and IPv6 TCP tables from /proc as raw text for
 * callers to parse, and looks up interface indexes by name.
 */
#include "platform/net_tables.h"

#include <net/if.h>

#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool ReadWholeText(const char* path, std::string& text) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

}  // namespace

bool ReadIPv4RouteTable(std::string& text) {
    return ReadWholeText("/proc/net/route", text);
}

bool ReadIPv4TcpTable(std::string& text) {
    return ReadWholeText("/proc/net/tcp", text);
}

bool ReadIPv6TcpTable(std::string& text) {
    return ReadWholeText("/proc/net/tcp6", text);
}

int32_t InterfaceIndex(const std::string& name) {
    unsigned index = if_nametoindex(name.c_str());
    // if_nametoindex gives 0 for an unknown name, which is reported as -1.
    return index == 0 ? -1 : static_cast<int32_t>(index);
}

}  // namespace platform
