#pragma once
// The workers that make and end a connection. They report to the main window through the
// connection status message, so each stage is handled before they go on.

#include <cstdint>

#include "main/connection_context.h"

inline constexpr uint32_t kWaitForDisconnectMs = 30000;
inline constexpr uint32_t kWaitForStartupMs = 30000;

// Checks the network, takes the node, asks for billing (and the user, for a public node),
// asks for the connection's parameters and starts the engine of the mode.
void RunConnectWorker(ConnectionContext& context);

// Stops both engines, tells the service, and shows the code (or the quiet end for 0).
void RunDisconnectWorker(ConnectionContext& context, int32_t code);
