#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/child_process.h"

namespace {

// Makes every close_range of this process and its children fail as on an older kernel.
bool RefuseCloseRange() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Exits 0 when a child started without close_range sees none of our other descriptors.
[[noreturn]] void StartChildWithoutCloseRange() {
    if (!RefuseCloseRange()) {
        std::_Exit(3);
    }
    const int leaked = dup2(open("/dev/null", O_RDONLY), 100);  // not close-on-exec
    if (leaked != 100) {
        std::_Exit(2);
    }
    std::string listing;
    if (platform::RunToEnd({"ls", "/proc/self/fd"}, "", 4096, listing) != 0) {
        std::_Exit(2);
    }
    std::_Exit(listing.find("100") == std::string::npos ? 0 : 1);
}

TEST(ChildSpawnDeathTest, DescriptorsAreClosedOneByOneWhereCloseRangeIsRefused) {
    // A fresh process, so that the spawner thread starts after the filter is in place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartChildWithoutCloseRange(), testing::ExitedWithCode(0), "");
}

}  // namespace
