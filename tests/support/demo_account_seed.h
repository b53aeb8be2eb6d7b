#pragma once
// A client database that points at one local service only and holds the demo account logged in.

namespace test_support {

// Web server, domain and mailbox all at 127.0.0.1:`port`, the server lists marked fresh, the
// version check and login done now, the demo account's credentials complete. The process paths
// must already point at the client's folder.
void SeedLoggedInDemoAccount(int port);

}  // namespace test_support
