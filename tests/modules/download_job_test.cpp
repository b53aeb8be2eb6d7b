/*
 * Tests PerformDownloadJob, JobCanStart and CreateDownloadFile against the fixture's three
 * simulated web servers. UnpackJob builds an unpack job that lists the same file on web1, web2 and
 * web3. Perform runs the job and also checks that the busy flag ends up cleared. The cases cover
 * the first server answering 200 winning, each failure returning kJobFailed with the download file
 * kept or deleted, the fields a job needs before it can start, the exclusive creation of the
 * download file, and run jobs handing the file to xdg-open found through PATH.
 */
#include "modules/download_job.h"

#include <gtest/gtest.h>

#include "app/strings.h"
#include "module_fixture.h"

namespace fs = std::filesystem;
using test_support::DownloadInjection;
using test_support::ModuleServers;
using test_support::SimInjection;

namespace {

const std::string kArchive = "openvpn-linux-x86_64.zip";

class DownloadJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(servers_.Running()) << servers_.Sim().Error();
        // The ovpn entry is stored with mode 0100755, so the test can check that the owner exec
        // bit survives unpacking.
        servers_.Serve(kArchive, {{"ovpn", "#!/bin/sh\n", 0100755}, {"ovpn.dat", "dev tun\n"}});
    }

    DownloadJob UnpackJob(const std::string& name) {
        DownloadJob job;
        job.name = L"core component";
        for (const char* listener : {"web1", "web2", "web3"}) {
            job.urls.push_back(servers_.Url(listener, name));
        }
        job.type = kJobUnpack;
        job.target = ModuleFolder();
        // A tick count of 4242 names the download file TempFolder() + "4242.zip", as the first
        // test checks.
        job.downloadFile = CreateDownloadFile(job.type, job.target, TempFolder(), 4242);
        return job;
    }

    int Perform(const DownloadJob& job) {
        // busy starts out true, and PerformDownloadJob must clear it before returning, whatever
        // the result.
        std::atomic<bool> busy{true};
        int result = PerformDownloadJob(job, nullptr, busy);
        EXPECT_FALSE(busy);
        return result;
    }

    ModuleServers servers_;
};

TEST_F(DownloadJobTest, ModuleComesFromTheFirstServerAnswering200) {
    // web1 answers 404, so the job moves on to web2 and stops there, leaving web3 unasked.
    ASSERT_TRUE(servers_.Sim().Inject(DownloadInjection("web1", 404)));
    DownloadJob job = UnpackJob(kArchive);
    EXPECT_EQ(job.downloadFile, TempFolder() + L"4242.zip");

    EXPECT_EQ(Perform(job), kJobSucceeded);
    EXPECT_EQ(servers_.AskedFor(kArchive), (std::vector<std::string>{"web1", "web2"}));
    const fs::path ovpn = servers_.ModuleFolderPath() / "ovpn";
    ASSERT_TRUE(fs::exists(ovpn));
    EXPECT_NE(fs::status(ovpn).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(WideToUtf8(job.downloadFile)));  // the archive is deleted
}

TEST_F(DownloadJobTest, FailuresEndWithSeven) {
    // These bytes begin like a zip archive but cannot be read as one, so the download succeeds and
    // only the unpack fails.
    servers_.ServeBytes("corrupt.zip", "PK\x03\x04 but nothing a zip reader can use");
    servers_.Serve("empty.zip", {});
    const fs::path fileTarget = servers_.ModuleFolderPath() / "a-file";
    // The last case points the job's target at this regular file, so unpacking into it fails.
    std::ofstream(fileTarget) << "x";

    struct Case {
        const char* what;
        std::string archive;
        SimInjection injection;
        bool targetIsFile;
        bool downloadFileStays;  // a failed transfer leaves it; a failed unpack deletes it
    };
    const Case cases[] = {
        {"every server fails", kArchive, DownloadInjection("", 500), false, true},
        {"truncated transfer", kArchive, DownloadInjection("", 200, 0, true), false, true},
        {"missing on every server", "absent.zip", {}, false, true},
        {"corrupt archive", "corrupt.zip", {}, false, false},
        {"archive without entries", "empty.zip", {}, false, false},
        {"target is a file", kArchive, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset clears any injection left over from the previous case.
        ASSERT_TRUE(servers_.Sim().Reset());
        // A default SimInjection has an empty operation, which marks a case that needs no
        // injection.
        if (!c.injection.operation.empty()) {
            ASSERT_TRUE(servers_.Sim().Inject(c.injection));
        }
        DownloadJob job = UnpackJob(c.archive);
        if (c.targetIsFile) {
            job.target = Utf8ToWide(fileTarget.string());
        }
        EXPECT_EQ(Perform(job), kJobFailed);
        EXPECT_EQ(fs::exists(WideToUtf8(job.downloadFile)), c.downloadFileStays);
        // No failure case may leave the unpacked program in the module folder.
        EXPECT_FALSE(fs::exists(servers_.ModuleFolderPath() / "ovpn"));
    }
}

TEST_F(DownloadJobTest, JobsWithoutUrlsNameOrTargetDoNotStart) {
    DownloadJob valid = UnpackJob(kArchive);
    EXPECT_TRUE(JobCanStart(valid));
    DownloadJob noUrls = valid;
    noUrls.urls.clear();
    DownloadJob noName = valid;
    noName.name.clear();
    DownloadJob noTarget = valid;
    noTarget.target.clear();
    // A run job starts without a target, so only an unpack job needs one.
    DownloadJob runWithoutTarget = noTarget;
    runWithoutTarget.type = kJobRunFile;
    EXPECT_FALSE(JobCanStart(noUrls));
    EXPECT_FALSE(JobCanStart(noName));
    EXPECT_FALSE(JobCanStart(noTarget));
    EXPECT_TRUE(JobCanStart(runWithoutTarget));
}

// The tick-count name is created exclusively: a file or link planted there by someone else
// is neither used nor followed.
TEST_F(DownloadJobTest, DownloadFileIsANewFileOfOurOwn) {
    const fs::path temp = servers_.TempFolderPath();
    const fs::path victim = servers_.ModuleFolderPath() / "victim";
    std::ofstream(victim) << "keep";
    // The names for ticks 77 and 78 are already taken, one by a link to victim and one by a
    // planted file. Creation must skip both and return 79.zip as a new, empty regular file.
    fs::create_symlink(victim, temp / "77.zip");
    std::ofstream(temp / "78.zip") << "planted";

    std::wstring chosen = CreateDownloadFile(kJobUnpack, L"", TempFolder(), 77);
    EXPECT_EQ(chosen, TempFolder() + L"79.zip");
    EXPECT_TRUE(fs::is_regular_file(WideToUtf8(chosen)));
    EXPECT_EQ(fs::file_size(WideToUtf8(chosen)), 0u);
    // A limit of 0 reads victim at once without waiting, and it must still say "keep".
    EXPECT_EQ(test_support::WaitForFile(victim, 0), "keep");

    // The tick count is written as a signed number, as the original format does.
    EXPECT_EQ(CreateDownloadFile(kJobUnpack, L"", TempFolder(), 0xFFFFFFFFu),
              TempFolder() + L"-1.zip");
    // A run job downloads into its target folder, or to the full path it names.
    EXPECT_EQ(CreateDownloadFile(kJobRunFile, ModuleFolder(), TempFolder(), 5),
              ModuleFolder() + L"5.deb");
    const std::wstring fullPath = ModuleFolder() + L"Tervane.deb";
    // The full path already exists as a link to victim. CreateDownloadFile returns the same path,
    // but afterwards nothing is left at it, and victim is unchanged.
    fs::create_symlink(victim, WideToUtf8(fullPath));
    EXPECT_EQ(CreateDownloadFile(kJobRunFile, fullPath, TempFolder(), 5), fullPath);
    EXPECT_FALSE(fs::exists(fs::symlink_status(WideToUtf8(fullPath))));
    EXPECT_EQ(test_support::WaitForFile(victim, 0), "keep");
}

// A run job hands the downloaded file, which is not executable, to the desktop's handler;
// the file stays. Without a handler the job fails.
TEST_F(DownloadJobTest, RunJobOpensTheFileAndKeepsIt) {
    servers_.ServeBytes("tun-setup.deb", "!<arch>\n");
    const fs::path record = servers_.TempFolderPath() / "opened";
    // InstallRecordingOpener puts its folder at the front of PATH, so the old value is saved here
    // and restored at the end.
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    test_support::InstallRecordingOpener(servers_.TempFolderPath() / "bin", record);

    DownloadJob job;
    job.name = L"installer";
    job.urls = {servers_.Url("web1", "tun-setup.deb")};
    job.type = kJobRunFile;
    job.target = ModuleFolder();
    job.downloadFile = CreateDownloadFile(job.type, job.target, TempFolder(), 9);
    EXPECT_EQ(Perform(job), kJobSucceeded);
    // The fake opener records the exact download file path it was given.
    EXPECT_EQ(test_support::WaitForFile(record), WideToUtf8(job.downloadFile));
    EXPECT_TRUE(fs::exists(WideToUtf8(job.downloadFile)));

    // PATH now points at a folder with no xdg-open, so the job fails, yet the downloaded file is
    // kept.
    setenv("PATH", (servers_.TempFolderPath() / "nothing").c_str(), 1);
    EXPECT_EQ(Perform(job), kJobFailed);
    EXPECT_TRUE(fs::exists(WideToUtf8(job.downloadFile)));
    setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
