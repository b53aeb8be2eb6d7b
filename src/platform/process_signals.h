#pragma once
// Signals the whole process must take a stand on.

namespace platform {

// A write to a connection the peer has closed (a TLS alert that libcurl's TLS library sends,
// a socket of the PAC server) must fail with an error, not end the client: libcurl, told not
// to use signals, leaves SIGPIPE to the application. Children get the default back.
void IgnoreBrokenPipeSignal();

}  // namespace platform
