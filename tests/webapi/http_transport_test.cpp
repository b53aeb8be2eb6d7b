/*
 * Runs HttpRequest and HttpDownload against one ServiceSim that has a plain listener named "web"
 * and a TLS listener named "secure". The suite builds the archive once, writes it into the folder
 * the simulator serves, and starts the simulator. Each test checks that the simulator is running,
 * resets it, and gets its own target_ folder. The tests then check the status, body and file each
 * call produces, along with what the simulator recorded. The last test runs without the fixture
 * and checks that WaitForWorkers reports a transfer that is still running.
 */
#include "webapi/http_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "app/strings.h"
#include "app/workers.h"
#include "support/loopback_socket.h"
#include "support/service_sim.h"

namespace {

using test_support::ServiceSim;
using test_support::SimInjection;

// Byte length of the served archive; the progress test expects both the final total and the final
// count to equal it.
constexpr size_t kArchiveSize = 300000;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class HttpTransport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        downloads_ = std::make_unique<test_support::TempFolder>("downloads");
        archive_.clear();
        for (size_t i = 0; i < kArchiveSize; ++i) {
            // Each byte depends on its position, so a resumed download written at the wrong offset
            // would not compare equal to archive_.
            archive_ += static_cast<char>((i * 7919 + i / 251) & 0xFF);
        }
        // The download tests fetch this file as /client/module.zip from the simulator, which is
        // configured below with this folder.
        WriteFile(downloads_->Path() / "module.zip", archive_);
        sim_ = std::make_unique<ServiceSim>(
            ServiceSim::HttpListener("web") + ServiceSim::HttpsListener("secure"),
            "<downloads folder=\"" + downloads_->Path().string() + "\"/>");
    }
    // Stops the simulator before deleting the folder it serves from.
    static void TearDownTestSuite() {
        sim_.reset();
        downloads_.reset();
    }
    void SetUp() override {
        // SetUpTestSuite cannot fail a test, so a simulator that did not start is reported here
        // with its error.
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        // Runs before every test so that Requests() holds only this test's requests; the size
        // checks on it rely on that.
        ASSERT_TRUE(sim_->Reset());
    }

    static std::wstring Url(const std::string& listener, const std::string& rest) {
        return Utf8ToWide(sim_->BaseUrl(listener) + rest);
    }

    static std::unique_ptr<test_support::TempFolder> downloads_;
    static std::unique_ptr<ServiceSim> sim_;
    static std::string archive_;
    test_support::TempFolder target_;
};

std::unique_ptr<test_support::TempFolder> HttpTransport::downloads_;
std::unique_ptr<ServiceSim> HttpTransport::sim_;
std::string HttpTransport::archive_;

TEST_F(HttpTransport, PostSendsEverythingAfterTheFirstQuestionMarkAsTheBody) {
    std::wstring body;
    // The method given in lower case is still sent as POST, and the final 0 means no time-out.
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade?x=1&y=2?z"), &body, L"post", 0), 200);
    EXPECT_FALSE(body.empty());
    auto requests = sim_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/Win/1.0/Upgrade");
    // The split happens at the first '?' only, so the second '?' stays inside the body.
    EXPECT_EQ(requests[0].body, "x=1&y=2?z");
    EXPECT_EQ(requests[0].agent, "Tervane Windows Client");
}

TEST_F(HttpTransport, HeadAndQuestionlessPostSendNoBody) {
    std::wstring body = L"old";
    // HEAD clears a body that held text before, and sends the query as no body at all.
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade?x=1"), &body, L"HEAD", 0), 200);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade"), &body, L"POST", 0), 200);
    auto requests = sim_->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[0].body, "");
    // A POST with no '?' has nothing to send, so it goes out as GET.
    EXPECT_EQ(requests[1].method, "GET");
}

TEST_F(HttpTransport, UrlOfSevenCharactersIsNotAttempted) {
    std::wstring body = L"untouched";
    EXPECT_EQ(HttpRequest(L"http://", &body, L"POST", 0), 0);
    EXPECT_EQ(body, L"untouched");
    EXPECT_EQ(HttpDownload(L"http://", &body, nullptr, false, L"GET"), 0);
}

TEST_F(HttpTransport, StatusAndBodyOfAnyAnswerComeBackAndFaultsGiveZero) {
    std::wstring body;
    ASSERT_TRUE(sim_->Inject({"Upgrade", "web", 503, "", 0, true, "busy", false}));
    // A non-200 answer is not turned into 0: the status and body come back as the simulator sent
    // them.
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade?a=1"), &body, L"POST", 0), 503);
    EXPECT_EQ(body, L"busy");

    // The last flag of this injection makes the exchange fail, and a failed exchange gives 0
    // instead of any status.
    ASSERT_TRUE(sim_->Inject({"Upgrade", "web", 200, "", 0, false, "", true}));
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade?a=1"), &body, L"POST", 0), 0);

    // Nobody listens on the port of a stopped listener: connection refused.
    EXPECT_EQ(HttpRequest(L"http://127.0.0.1:1/Win/1.0/Upgrade?a=1", &body, L"POST", 0), 0);
}

TEST_F(HttpTransport, HttpsInAnyLetterCaseSkipsCertificateChecks) {
    std::wstring body;
    std::wstring url = Url("secure", "/Win/1.0/Upgrade?a=1");
    EXPECT_EQ(HttpRequest(url, &body, L"POST", 0), 200);
    // Only the letter case of the scheme changes, so the check for "https" ignores case.
    url.replace(0, 5, L"HtTpS");
    EXPECT_EQ(HttpRequest(url, &body, L"POST", 0), 200);
    EXPECT_FALSE(body.empty());
}

TEST_F(HttpTransport, TimeOutEndsASlowAnswerWhileNoTimeOutWaits) {
    ASSERT_TRUE(sim_->Inject({"Upgrade", "web", 200, "", 4000, false, "", false}));
    std::wstring body;
    auto started = std::chrono::steady_clock::now();
    // With a time-out of 1 the call gives up on the 4000 ms answer; the 3500 ms bound tells that
    // apart from waiting for the answer.
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade?a=1"), &body, L"POST", 1), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));

    ASSERT_TRUE(sim_->Inject({"Upgrade", "web", 200, "", 1500, false, "", false}));
    started = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpRequest(Url("web", "/Win/1.0/Upgrade?a=1"), &body, L"POST", 0), 200);
    // With a time-out of 0 the call waits out the full 1500 ms delay and gets the answer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
}

TEST_F(HttpTransport, DownloadReplacesOrContinuesTheFile) {
    const std::filesystem::path target = target_.Path() / "module.zip";
    const std::wstring path = Utf8ToWide(target.string());
    const std::wstring url = Url("web", "/client/module.zip");

    WriteFile(target, "stale content that must go");
    // Without resume, the download replaces the stale text completely.
    EXPECT_EQ(HttpDownload(url, &path, nullptr, false, L"GET"), 200);
    EXPECT_EQ(ReadFile(target), archive_);

    WriteFile(target, archive_.substr(0, 1000));
    // With resume and the first 1000 bytes on disk, only the rest is asked for; the 206 status and
    // the whole file show that it was appended.
    EXPECT_EQ(HttpDownload(url, &path, nullptr, true, L"GET"), 206);
    EXPECT_EQ(ReadFile(target), archive_);

    std::filesystem::remove(target);
    // Resume with no file on disk falls back to a full download with status 200.
    EXPECT_EQ(HttpDownload(url, &path, nullptr, true, L"GET"), 200);
    EXPECT_EQ(ReadFile(target), archive_);
}

struct ProgressSeen {
    double total = 0;
    double now = 0;
    // Example: with 2 the hook lets two calls with data pass and aborts on the third.
    int abortAfter = -1;  // calls with data before the hook aborts; -1 never
};

// Matches libcurl's progress callback (download total, downloaded now, upload total, uploaded
// now); a non-zero return aborts the transfer.
int RecordProgress(void* user, double total, double now, double, double) {
    auto* seen = static_cast<ProgressSeen*>(user);
    seen->total = total;
    seen->now = now;
    // Only calls with data count. The post-decrement returns 1 when the count reaches zero and
    // leaves -1 behind, so the hook aborts only once.
    if (now > 0 && seen->abortAfter >= 0 && seen->abortAfter-- == 0) {
        return 1;
    }
    return 0;
}

TEST_F(HttpTransport, ProgressHookSeesTheTransferAndCanAbortIt) {
    const std::wstring path = Utf8ToWide((target_.Path() / "m.zip").string());
    const std::wstring url = Url("web", "/client/module.zip");
    ProgressSeen seen;
    ProgressHook hook{RecordProgress, &seen};
    EXPECT_EQ(HttpDownload(url, &path, &hook, false, L"GET"), 200);
    // The last call records the finished transfer, so total and now both equal the archive size.
    EXPECT_EQ(seen.total, static_cast<double>(kArchiveSize));
    EXPECT_EQ(seen.now, static_cast<double>(kArchiveSize));

    ProgressSeen aborting;
    aborting.abortAfter = 0;
    ProgressHook abortHook{RecordProgress, &aborting};
    // An abort from the hook makes the download give 0.
    EXPECT_EQ(HttpDownload(url, &path, &abortHook, false, L"GET"), 0);
}

TEST_F(HttpTransport, DownloadIntoAnUnopenableFileGivesZero) {
    const std::wstring path = Utf8ToWide((target_.Path() / "no" / "such" / "dir.zip").string());
    // The parent folders do not exist, so the file cannot be opened and nothing is downloaded.
    EXPECT_EQ(HttpDownload(Url("web", "/client/module.zip"), &path, nullptr, false, L"GET"), 0);
    // A null path pointer gives 0 as well.
    EXPECT_EQ(HttpDownload(Url("web", "/client/module.zip"), nullptr, nullptr, false, L"GET"), 0);
}

TEST(HttpTransportShutdown, ATransferInProgressKeepsTheApplicationFromCleaningUpLibcurl) {
    // A server that accepts and never answers holds the request inside libcurl.
    test_support::LoopbackSocket silent(true);
    ASSERT_NE(silent.Port(), 0);
    std::thread request([&] {
        std::wstring body;
        HttpRequest(L"http://127.0.0.1:" + std::to_wstring(silent.Port()) + L"/", &body, L"GET", 2);
    });
    // Gives the thread time to enter the transfer; without the pause, the first WaitForWorkers
    // could run before the request exists.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(WaitForWorkers(100));
    EXPECT_TRUE(WaitForWorkers(10000));  // the request's own time-out ends it
    request.join();
}

}  // namespace
