/*
 * Tests how requests are built and sent. BaseUrl forms a server's root, and BuildRequestUrl adds
 * the common parameters, the call's percent-encoded values and rand, refusing any result over the
 * length limit. SendApiRequest, SendProfileRequest and SendUpgradeRequest deliver the form to a
 * simulator with five HTTP listeners and one HTTPS listener. The fixture starts that simulator
 * once, resets it and empties the current web server list around every test, so each test assigns
 * exactly the entries it wants. Injections make a listener answer an operation with a chosen
 * status after a chosen wait.
 */
#include "webapi/request_envelope.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "app/strings.h"
#include "support/service_sim.h"
#include "webapi/answer_cipher.h"
#include "webapi/answer_frame.h"

namespace {

using test_support::ServiceSim;
using test_support::SimInjection;

// SSL entries use https_port and the others http_port, and the port is always written out, even
// 443. A non-empty context follows after one slash.
TEST(RequestEnvelope, BaseUrlOfAServer) {
    const struct {
        WebServerEntry entry;
        const wchar_t* expected;
    } cases[] = {
        {{L"api.example", true, 80, 443, L"svc", 0}, L"https://api.example:443/svc"},
        {{L"api.example", true, 80, 443, L"", 0}, L"https://api.example:443"},
        {{L"10.0.0.1", false, 8080, 443, L"a/b", 0}, L"http://10.0.0.1:8080/a/b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseUrl(c.entry), c.expected);
    }
}

// Letters, digits and "-._~" pass unchanged. Everything else is UTF-8 percent-encoded in uppercase
// hex: "&" becomes %26, "=" %3D, a space %20, and ü %C3%BC.
TEST(RequestEnvelope, UrlCarriesCommonParametersAndEncodedValues) {
    ApiCall call{"Win/1.0/UserLogin",
                 {{"account", L"Alice-1.x_y~z"}, {"password", L"a&b=c d\u00FC%"}}};
    EXPECT_EQ(BuildRequestUrl(L"http://h:1", call, 4711),
              L"http://h:1/Win/1.0/UserLogin?domain=Tervane&platform=1&version=2.900000"
              L"&account=Alice-1.x_y~z&password=a%26b%3Dc%20d%C3%BC%25&rand=4711");
    EXPECT_EQ(VersionText(), L"2.900000");
}

// An empty value measures the fixed part of the URL, and rand 0 keeps its digit count steady.
// Filling exactly the remaining room gives 1023 characters and is accepted; one character more
// gives an empty string.
TEST(RequestEnvelope, UrlAboveTheLimitIsRefused) {
    const std::wstring base = L"http://h:1";
    const std::wstring fixed = BuildRequestUrl(base, {"Win/1.0/X", {{"v", L""}}}, 0);
    const size_t room = 1023 - fixed.size();
    EXPECT_EQ(BuildRequestUrl(base, {"Win/1.0/X", {{"v", std::wstring(room, L'a')}}}, 0).size(),
              1023u);
    EXPECT_TRUE(
        BuildRequestUrl(base, {"Win/1.0/X", {{"v", std::wstring(room + 1, L'a')}}}, 0).empty());
}

class EnvelopeAgainstSim : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string listeners;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            listeners += ServiceSim::HttpListener(name);
        }
        listeners += ServiceSim::HttpsListener("s");
        sim_ = std::make_unique<ServiceSim>(
            listeners,
            "<account name=\"alice\" password=\"p&amp;w=1 \xC3\xBC\" session=\"S-42\"/>"
            "<profile><server server=\"127.0.0.9\" useSSL=\"1\" httpPort=\"80\" "
            "httpsPort=\"443\"/><domain url=\"https://d.example\"/></profile>"
            "<upgrade version=\"3.500000\" url=\"https://d.example/setup.exe\" force=\"1\"/>");
    }
    static void TearDownTestSuite() { sim_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_TRUE(sim_->Reset());
        CurrentWebServers().Assign({});
    }
    void TearDown() override { CurrentWebServers().Assign({}); }

    // An HTTPS listener gets only an https_port and an HTTP listener only an http_port, with the
    // other port 0. Choosing the wrong scheme would therefore connect to port 0 and fail.
    static WebServerEntry Entry(const std::string& listener, int32_t delay) {
        const bool ssl = sim_->BaseUrl(listener).starts_with("https");
        const int32_t port = sim_->Port(listener);
        return {L"127.0.0.1", ssl, ssl ? 0 : port, ssl ? port : 0, L"", delay};
    }
    static ApiCall Login(const std::wstring& password) {
        return {"Win/1.0/UserLogin", {{"account", L"alice"}, {"password", password}}};
    }
    // The listener names in request order show the order in which entries were tried.
    static std::vector<std::string> ListenersAsked() {
        std::vector<std::string> names;
        for (const auto& request : sim_->Requests()) {
            names.push_back(request.listener);
        }
        return names;
    }
    static std::string Deciphered(const ApiResponse& response) {
        std::string plain;
        EXPECT_TRUE(DecipherAnswer(WideToOem(response.body), kAnswerKey, plain));
        return plain;
    }

    static std::unique_ptr<ServiceSim> sim_;
};

std::unique_ptr<ServiceSim> EnvelopeAgainstSim::sim_;

// The operation stays in the path while the built query arrives as the form body. The password's
// "&", "=", space and ü arrive encoded and are matched by the service against the stored account.
TEST_F(EnvelopeAgainstSim, LoginReachesTheServiceIntactOverHttps) {
    CurrentWebServers().Assign({Entry("s", 5)});
    ApiResponse response;
    bool sent = false;
    // A new thread draws the first number of the runtime sequence.
    std::thread([&] { sent = SendApiRequest(Login(L"p&w=1 \u00FC"), response); }).join();
    ASSERT_TRUE(sent);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.server, L"127.0.0.1");
    AnswerFrame frame;
    ASSERT_TRUE(frame.Parse(Deciphered(response)));
    int32_t result = -1;
    std::wstring session;
    ReadInteger(*frame.Root(), "result", result);
    ReadText(*frame.Root(), "session", session);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(session, L"S-42");
    auto requests = sim_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Win/1.0/UserLogin");
    EXPECT_TRUE(requests[0].body.starts_with(
        "domain=Tervane&platform=1&version=2.900000&account=alice&password=p%26w%3D1%20%C3%BC"
        "&rand="));
    EXPECT_TRUE(requests[0].body.ends_with("&rand=41")) << requests[0].body;
}

// A required parameter that is empty stops the call before anything is sent, and leaves the
// response untouched, so status stays 77.
TEST_F(EnvelopeAgainstSim, NothingIsSentWithoutServersOrRequiredValues) {
    ApiResponse response;
    response.status = 77;
    EXPECT_FALSE(SendApiRequest(Login(L"pw"), response));  // empty server list
    CurrentWebServers().Assign({Entry("a", 5)});
    EXPECT_FALSE(SendApiRequest(Login(L""), response));
    EXPECT_EQ(response.status, 77);
    // An over-long URL fails the attempt without sending it or measuring a delay.
    EXPECT_FALSE(SendApiRequest(Login(std::wstring(1100, L'x')), response));
    // Unlike the empty-value case, an attempt that was started resets the status to 0.
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(sim_->Requests().empty());
    EXPECT_EQ(CurrentWebServers().Copy()[0].delay, 5);
    // The third field marks the parameter as optional, so an empty value does not stop the call.
    ApiCall optional{"Win/1.0/Upgrade", {{"note", L"", false}}};
    EXPECT_TRUE(SendApiRequest(optional, response));
}

// Every listener answers 500, so all five entries are tried. The order is ascending delay: c (10),
// then a (50), then d and e, which tie at 80 and keep their list order. The never-measured b comes
// last. The failed call leaves status, body and server empty, yet each attempt records its
// measured time, including b's.
TEST_F(EnvelopeAgainstSim, TriesServersQuickestFirstAndRecordsEveryAttempt) {
    ASSERT_TRUE(sim_->Inject({"UserLogin", "", 500, "", 0, false, "", false}));
    CurrentWebServers().Assign({Entry("a", 50), Entry("b", kNeverMeasured), Entry("c", 10),
                                Entry("d", 80), Entry("e", 80)});
    ApiResponse response;
    EXPECT_FALSE(SendApiRequest(Login(L"pw"), response));
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    EXPECT_TRUE(response.server.empty());
    EXPECT_EQ(ListenersAsked(), (std::vector<std::string>{"c", "a", "d", "e", "b"}));
    for (const WebServerEntry& entry : CurrentWebServers().Copy()) {
        EXPECT_LT(entry.delay, 10000);
    }
}

// Entry a (20) is tried first and fails after about 700 ms, and b answers. Entry a's delay rises
// to at least 700 and b's becomes its answer time. The list is re-sorted, so the second call asks
// only b, which now sits first.
TEST_F(EnvelopeAgainstSim, SlowFailingServerLosesItsPlaceToTheQuickOne) {
    ASSERT_TRUE(sim_->Inject({"UserLogin", "a", 500, "", 700, false, "", false}));
    CurrentWebServers().Assign({Entry("a", 20), Entry("b", 30)});
    ApiResponse response;
    ASSERT_TRUE(SendApiRequest(Login(L"pw"), response));
    EXPECT_EQ(response.status, 200);
    EXPECT_LT(response.elapsed, 700);
    auto servers = CurrentWebServers().Copy();
    EXPECT_GE(servers[0].delay, 700);               // a
    EXPECT_EQ(servers[1].delay, response.elapsed);  // b

    ASSERT_TRUE(sim_->Reset());
    ASSERT_TRUE(SendApiRequest(Login(L"pw"), response));
    EXPECT_EQ(ListenersAsked(), std::vector<std::string>{"b"});
    EXPECT_EQ(CurrentWebServers().Copy()[0].server, L"127.0.0.1");
    EXPECT_EQ(CurrentWebServers().Copy()[0].http_port, sim_->Port("b"));
}

// The failing domain has delay 1, which is below kNeverMeasured, so it is asked first; the call
// then falls through to the good one. The response's server is the URL that answered, and both
// domains end with a measured delay.
TEST_F(EnvelopeAgainstSim, ProfileWalksTheGivenDomains) {
    ASSERT_TRUE(sim_->Inject({"GetProfile", "a", 404, "", 0, false, "", false}));
    const std::wstring failing = Utf8ToWide(sim_->BaseUrl("a"));
    const std::wstring good = Utf8ToWide(sim_->BaseUrl("b"));
    SharedServerList<DomainEntry> domains({{good, kNeverMeasured}, {failing, 1}});
    ApiResponse response;
    ASSERT_TRUE(SendProfileRequest(domains, response));
    EXPECT_EQ(response.server, good);
    EXPECT_EQ(ListenersAsked(), (std::vector<std::string>{"a", "b"}));
    for (const DomainEntry& domain : domains.Copy()) {
        EXPECT_NE(domain.delay, kNeverMeasured);
    }
    AnswerFrame frame;
    ASSERT_TRUE(frame.Parse(Deciphered(response)));
    EXPECT_NE(frame.Root()->FirstChildElement("server"), nullptr);

    // An empty domain list fails without sending anything.
    SharedServerList<DomainEntry> none;
    EXPECT_FALSE(SendProfileRequest(none, response));
}

// The upgrade request goes to the given URL only and never writes response.server.
TEST_F(EnvelopeAgainstSim, UpgradeMakesOneAttemptAndLeavesTheServerAlone) {
    ApiResponse response;
    response.server = L"unchanged";
    ASSERT_TRUE(SendUpgradeRequest(Utf8ToWide(sim_->BaseUrl("c")), 0, response));
    EXPECT_EQ(response.server, L"unchanged");
    AnswerFrame frame;
    ASSERT_TRUE(frame.Parse(Deciphered(response)));
    float version = 0;
    ReadReal(*frame.Root(), "version", version);
    EXPECT_FLOAT_EQ(version, 3.5f);

    // A 500 fails the call with no retry and clears status and body; the two calls account for the
    // two requests to c.
    ASSERT_TRUE(sim_->Inject({"Upgrade", "c", 500, "", 0, false, "", false}));
    EXPECT_FALSE(SendUpgradeRequest(Utf8ToWide(sim_->BaseUrl("c")), 0, response));
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(ListenersAsked(), (std::vector<std::string>{"c", "c"}));

    // The probe's time-out ends an answer that does not come.
    ASSERT_TRUE(sim_->Inject({"Upgrade", "d", 200, "", 3000, false, "", false}));
    // The answer is held back for 3000 ms, but the call returns after roughly one second.
    EXPECT_FALSE(SendUpgradeRequest(Utf8ToWide(sim_->BaseUrl("d")), 1, response));
    EXPECT_EQ(response.status, 0);
    EXPECT_GE(response.elapsed, 900);
    EXPECT_LT(response.elapsed, 2500);
}

}  // namespace
