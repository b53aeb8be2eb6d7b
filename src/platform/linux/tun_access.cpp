#include "platform/tun_access.h"

#include <linux/capability.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/child_process.h"

namespace platform {

namespace {

constexpr char kTunDevice[] = "/dev/net/tun";
constexpr size_t kOutputLimit = 64 * 1024;

bool TunDeviceExists() {
    return access(kTunDevice, F_OK) == 0;
}

uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Runs a system tool, through pkexec when this process is not root; appends what it printed.
void RunPrivileged(std::vector<std::string> argv, std::string& output) {
    if (geteuid() != 0) {
        argv.insert(argv.begin(), "/usr/bin/pkexec");
    }
    std::string printed;
    int error = RunToEnd(argv, "", kOutputLimit, printed);
    output += error == 0 ? printed : argv.front() + ": " + std::strerror(error) + "\n";
}

}  // namespace

// The attribute holds a little-endian revision-and-flags word, then the permitted and
// inheritable sets (32 bits each, twice from revision 2 on); CAP_NET_ADMIN is in the first
// word of each set.
bool HasNetAdminCapability(const std::string& programPath) {
    unsigned char data[sizeof(vfs_ns_cap_data)] = {};
    ssize_t size = getxattr(programPath.c_str(), "security.capability", data, sizeof data);
    if (size < static_cast<ssize_t>(XATTR_CAPS_SZ_1)) {
        return false;
    }
    uint32_t revisionAndFlags = LittleEndian32(data);
    uint32_t permitted = LittleEndian32(data + 4);
    bool effective = (revisionAndFlags & VFS_CAP_FLAGS_EFFECTIVE) != 0;
    return effective && (permitted & (1u << CAP_NET_ADMIN)) != 0;
}

bool CanCreateTunDevice(const std::string& programPath) {
    return TunDeviceExists() && (geteuid() == 0 || HasNetAdminCapability(programPath));
}

std::string InstallTunAccess(const std::string& programPath) {
    std::string output;
    if (!TunDeviceExists()) {
        RunPrivileged({"/usr/sbin/modprobe", "tun"}, output);
    }
    if (geteuid() != 0 && !HasNetAdminCapability(programPath)) {
        RunPrivileged({"/usr/sbin/setcap", "cap_net_admin+ep", programPath}, output);
    }
    if (CanCreateTunDevice(programPath)) {
        output += "TUN access installed successfully\n";
    }
    return output;
}

}  // namespace platform
