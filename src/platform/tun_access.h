#pragma once
// Whether the OpenVPN program may create a TUN device and set routes here, and the step that
// grants it that right. Creating a TUN device and changing routes needs CAP_NET_ADMIN; only
// the OpenVPN program gets it (a file capability), never the client.

#include <string>

namespace platform {

// True when the TUN device node exists and either this process runs as root or the program
// file carries cap_net_admin as a permitted and effective file capability.
bool CanCreateTunDevice(const std::string& programPath);

// True when the program file carries cap_net_admin as a permitted and effective file
// capability.
bool HasNetAdminCapability(const std::string& programPath);

// Loads the TUN module when the device node is missing and gives the program file
// cap_net_admin, through pkexec when this process is not root. Returns what the steps printed,
// followed by "TUN access installed successfully" when the program can then create a TUN
// device.
std::string InstallTunAccess(const std::string& programPath);

}  // namespace platform
