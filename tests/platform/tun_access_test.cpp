// The right of the OpenVPN program to create a TUN device, read from its file capabilities.

#include "platform/tun_access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "support/temp_folder.h"

namespace {

// One row of the capability table: the text handed to setcap and whether net admin should then be
// reported.
struct CapabilityCase {
    const char* capabilities;  // as setcap takes them; "" for none
    bool netAdmin;
};

TEST(TunAccessTest, ReadsNetAdminFromTheProgramFile) {
    test_support::TempFolder folder;
    const std::string program = (folder.Path() / "ovpn").string();
    // A copy of a real executable gives setcap a binary to mark inside the temporary folder.
    std::filesystem::copy_file("/usr/bin/true", program);
    const std::vector<CapabilityCase> cases = {
        {"", false},
        {"cap_net_admin+ep", true},
        {"cap_net_admin,cap_net_raw+ep", true},
        {"cap_net_admin+p", false},  // permitted but not raised when the program starts
        {"cap_net_raw+ep", false},
    };
    for (const CapabilityCase& c : cases) {
        SCOPED_TRACE(c.capabilities);
        std::string output;
        std::vector<std::string> argv = {"/usr/sbin/setcap"};
        // An empty capability text removes any capabilities with -r instead of setting some.
        if (*c.capabilities == '\0') {
            argv.push_back("-r");
        } else {
            argv.push_back(c.capabilities);
        }
        argv.push_back(program);
        // If setcap fails, or prints anything while setting capabilities, this environment cannot
        // set them, so the whole test is skipped.
        if (platform::RunToEnd(argv, "", 4096, output) != 0 ||
            (!output.empty() && *c.capabilities != '\0')) {
            GTEST_SKIP() << "file capabilities cannot be set here: " << output;
        }
        EXPECT_EQ(platform::HasNetAdminCapability(program), c.netAdmin);
    }
    // A missing file reports no capability.
    EXPECT_FALSE(platform::HasNetAdminCapability((folder.Path() / "missing").string()));
}

TEST(TunAccessTest, RootMayAlwaysCreateTheDevice) {
    if (geteuid() != 0 || !std::filesystem::exists("/dev/net/tun")) {
        GTEST_SKIP() << "needs root and /dev/net/tun";
    }
    // As root the answer is yes even for a program path that does not exist.
    EXPECT_TRUE(platform::CanCreateTunDevice("/nonexistent/ovpn"));
    EXPECT_NE(platform::InstallTunAccess("/nonexistent/ovpn").find("successfully"),
              std::string::npos);
}

}  // namespace
