#include "platform/process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

std::int64_t MillisecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // Field 22 (start time in clock ticks since boot) counts from after the command name,
    // which may itself hold spaces; it ends at the last ')'.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    long long startTicks = 0;
    double uptimeSeconds = 0;
    std::ifstream uptime("/proc/uptime");
    if (!(fields >> startTicks) || !(uptime >> uptimeSeconds)) {
        return -1;
    }
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<std::int64_t>((uptimeSeconds - startTicks / ticksPerSecond) * 1000.0);
}

std::int64_t ResidentMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

}  // namespace platform
