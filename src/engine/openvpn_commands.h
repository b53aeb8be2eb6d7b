#pragma once
// Argument lists of the OpenVPN mode's helper programs, built field by field from their
// command-line templates: a value from the service is always exactly one argument, whatever
// spaces or quotes it holds. Programs are given with the module folder in front; arguments
// come back as UTF-8.

#include <cstdint>
#include <string>
#include <vector>

#include "webapi/connect_answer.h"

// The bridge tunnel: listens on 127.0.0.1:bridgePort and reaches the bridge relay, which
// forwards to the node's obfuscation server (with a confuse record) or its OpenVPN port.
// Needs a bridge record.
std::vector<std::string> BridgeTunnelArguments(const std::wstring& moduleFolder,
                                               const ConnectAnswer& params, uint16_t bridgePort);

// The confuse tunnel: listens on 127.0.0.1:confusePort and reaches the node's obfuscation
// server, through the bridge tunnel when there is a bridge record. Needs a confuse record and
// an openvpn record.
std::vector<std::string> ConfuseTunnelArguments(const std::wstring& moduleFolder,
                                                const ConnectAnswer& params, uint16_t bridgePort,
                                                uint16_t confusePort);

// OpenVPN, run in the module folder so that it finds "ovpn.dat" there, answering for its
// credentials on the management socket `managementSocket`. Needs an openvpn record.
std::vector<std::string> VpnArguments(const std::wstring& moduleFolder, const ConnectAnswer& params,
                                      int32_t remotePort, const std::wstring& managementSocket);
