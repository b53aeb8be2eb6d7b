#pragma once
// Names of the helper programs, their kill lists and the module archives on this platform.
// Relative paths are relative to the module folder.

namespace platform::program_names {

// Helper programs.
inline constexpr wchar_t kOpenVpn[] = L"ovpn";
inline constexpr wchar_t kTunnel[] = L"obscure/tunnel";
inline constexpr wchar_t kSocksClient[] = L"obscure/socket5";
inline constexpr wchar_t kHttpProxy[] = L"proxy/privoxy";
inline constexpr wchar_t kPacTemplate[] = L"proxy/proxy.pac";
// The HTTP proxy puts itself in the background unless told not to; the client must keep it as
// its child to read it and to see it end.
inline constexpr char kHttpProxyForeground[] = "--no-daemon";

// Executable names ended before every start and at every stop (comma lists).
inline constexpr char kOpenVpnModeKillList[] = "ovpn,tunnel,tunnel";
inline constexpr char kTunnelModeKillList[] = "tunnel,socket5,privoxy";
inline constexpr char kStaleClientKillList[] = "marl";

// Module archives under "<web server>/client/" and the programs ended before each download.
inline constexpr wchar_t kObscureArchive[] = L"obscure-linux-x86_64.zip";
inline constexpr char kObscureStopList[] = "socket5,tunnel";
inline constexpr wchar_t kPrivoxyArchive[] = L"privoxy-linux-x86_64.zip";
inline constexpr char kPrivoxyStopList[] = "privoxy";
inline constexpr wchar_t kOpenVpnArchive[] = L"openvpn-linux-x86_64.zip";
inline constexpr char kOpenVpnStopList[] = "ovpn";
inline constexpr wchar_t kToolsArchive[] = L"tools-linux-x86_64.zip";

// The network tools the main window launches, as the tools archive unpacks them.
inline constexpr wchar_t kToolDnsOpt[] = L"tools/Utils/DnsOpt";
inline constexpr wchar_t kToolLspFix[] = L"tools/Utils/LSPFix";
inline constexpr wchar_t kToolNetRepair[] = L"tools/netmon/NetRepair";
inline constexpr wchar_t kToolBrowser[] = L"tools/Chrome/Chrome";
inline constexpr wchar_t kToolGameSpeed[] = L"tools/gmspeed/GameSpeed";
inline constexpr wchar_t kToolGameOptimiser[] = L"tools/gmoptm/gmoptm";

// Files the client downloads and then runs (installers) are Debian packages here, handed to
// the desktop's package installer. The TUN adapter set-up stands for the TAP driver installer.
inline constexpr wchar_t kInstallerExtension[] = L".deb";
inline constexpr wchar_t kAdapterInstaller[] = L"tun-setup-linux-x86_64.deb";

}  // namespace platform::program_names
