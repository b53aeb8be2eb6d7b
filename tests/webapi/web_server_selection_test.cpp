/*
 * Tests how the client keeps its web server and domain lists. One part covers conversion between
 * the two entry kinds. Another covers UpdateWebServers, which uses the stored lists while they are
 * under seven days old and otherwise fetches a profile through the servers, then the domains, then
 * mail. The last covers ProbeWebServers, which requests every entry, sorts both lists by measured
 * delay and rebuilds a list from the other when only the other answered; given an upgrade answer,
 * it asks Upgrade instead and keeps one complete answer. Every test gets fresh client state in a
 * temporary folder, and its server lists are cleared afterwards.
 */
#include "webapi/web_server_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "client_state.h"
#include "platform/clock.h"
#include "support/loopback_socket.h"
#include "support/service_sim.h"
#include "support/temp_folder.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/shared_server_list.h"

namespace {

using test_support::ServiceSim;
using test_support::SimInjection;

// The host is what lies between the scheme and any port or path, with its case kept, and an https
// scheme in any case sets the SSL flag. The URL's port is dropped: ports always become 80 and 443,
// with an empty context.
TEST(WebServerConversions, DomainsAndServersConvertBothWays) {
    const struct {
        const wchar_t* url;
        const wchar_t* server;
        bool useSSL;
    } cases[] = {
        {L"https://Api.Example.com:8443/svc/x", L"Api.Example.com", true},
        {L"HTTPS://h.example/path", L"h.example", true},
        {L"http://h.example", L"h.example", false},
        {L"http://10.0.0.1:8080", L"10.0.0.1", false},
        {L"http://", L"", false},
        {L"", L"", false},
    };
    for (const auto& c : cases) {
        const WebServerEntry server = DomainToWebServer({c.url, 5});
        EXPECT_EQ(server.server, c.server) << c.url;
        EXPECT_EQ(server.useSSL, c.useSSL) << c.url;
        EXPECT_EQ(server.http_port, 80);
        EXPECT_EQ(server.https_port, 443);
        EXPECT_EQ(server.context, L"");
    }
    EXPECT_EQ(WebServerToDomain({L"s.example", true, 8080, 8443, L"api", 3}).url,
              L"http://s.example:8080/api");
    EXPECT_EQ(WebServerToDomain({L"s.example", false, 81, 443, L"", 3}).url,
              L"http://s.example:81");
    EXPECT_EQ(WebServerToDomain({L"s", false, 81, 443, L"", 3}).delay, kNeverMeasured);
}

class WebServerSelection : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string listeners;
        for (const char* name : {"a", "b", "d", "e"}) {
            listeners += ServiceSim::HttpListener(name);
        }
        listeners += ServiceSim::HttpsListener("s");
        sim_ = std::make_unique<ServiceSim>(
            listeners,
            "<profile><server server=\"127.0.0.1\" httpPort=\"1\" httpsPort=\"2\"/>"
            "<server server=\"127.0.0.2\" httpPort=\"3\"/></profile>"
            "<upgrade version=\"3.500000\" url=\"http://u/setup.zip\" force=\"1\"/>");
    }
    static void TearDownTestSuite() { sim_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_TRUE(sim_->Reset());
        test_support::UseFreshClientState(folder_);
    }
    void TearDown() override { test_support::ClearServerLists(); }

    // These are plain HTTP entries; the 443 is never used because the SSL flag is off.
    static WebServerEntry Server(const std::string& listener, int32_t delay = kNeverMeasured) {
        return {L"127.0.0.1", false, sim_->Port(listener), 443, L"", delay};
    }
    static DomainEntry Domain(const std::string& listener, int32_t delay = kNeverMeasured) {
        return {Utf8ToWide(sim_->BaseUrl(listener)), delay};
    }
    static void Down(const std::string& listener, const char* operation, int status = 503) {
        ASSERT_TRUE(sim_->Inject({operation, listener, status, "", 0, false, "", false}));
    }
    // Counts requests whose path contains the given text, so "/" counts every request.
    static size_t RequestsFor(const std::string& pathPart) {
        size_t count = 0;
        for (const auto& request : sim_->Requests()) {
            count += request.path.find(pathPart) != std::string::npos;
        }
        return count;
    }

    test_support::TempFolder folder_;
    static inline std::unique_ptr<ServiceSim> sim_;
};

// The profile parts are mail, servers and domains. A stamp six days old keeps the stored lists and
// the stamp. A stamp seven days old fetches GetProfile and writes a new stamp. The lists are
// stored again after each case so that both cases start alike.
TEST_F(WebServerSelection, StoredListsAreUsedWhileFresh) {
    ASSERT_TRUE(RewriteFromProfile({{}, {Server("a")}, {Domain("d")}}));
    const struct {
        int64_t daysAgo;
        bool refreshed;
    } cases[] = {{6, false}, {7, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(sim_->Reset());
        // The extra ten seconds keep the stamp clearly past the whole-day boundary.
        const int64_t stamp = platform::NowSeconds() - c.daysAgo * 86400 - 10;
        ASSERT_TRUE(SettingsStore::WriteTime(L"UpdateWebServerTime", stamp));
        EXPECT_TRUE(UpdateWebServers(true));
        EXPECT_EQ(RequestsFor("GetProfile") > 0, c.refreshed) << c.daysAgo;
        EXPECT_EQ(SettingsStore::ReadTime(L"UpdateWebServerTime") != stamp, c.refreshed);
        ASSERT_TRUE(RewriteFromProfile({{}, {Server("a")}, {Domain("d")}}));
    }
}

// The current lists are used as given. The profile's two servers replace the server list, while
// the domain list is kept because the profile has none.
TEST_F(WebServerSelection, StaleListsAreReplacedFromTheProfileThroughTheServers) {
    CurrentWebServers().Assign({Server("a", 50), Server("b", 10)});
    CurrentDomains().Assign({Domain("d")});
    Down("b", "GetProfile");
    ASSERT_TRUE(UpdateWebServers(false));
    // b was asked first (quickest) and failed; a answered; the domains were not needed.
    ASSERT_EQ(sim_->Requests().size(), 2u);
    EXPECT_EQ(sim_->Requests()[0].listener, "b");
    EXPECT_EQ(RequestsFor("GetProfile"), 2u);
    const auto servers = CurrentWebServers().Copy();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].server, L"127.0.0.1");
    EXPECT_EQ(servers[1].http_port, 3);
    // The profile has no domains: the current one stays.
    EXPECT_EQ(CurrentDomains().Copy().size(), 1u);
    // A successful refresh stamps the current time, and the new list is stored, so LoadWebServers
    // brings it back after the list is cleared.
    EXPECT_GT(SettingsStore::ReadTime(L"UpdateWebServerTime"), platform::NowSeconds() - 60);
    CurrentWebServers().Assign({});
    EXPECT_TRUE(LoadWebServers());
    EXPECT_EQ(CurrentWebServers().Copy().size(), 2u);
}

// The server and both domains fail, so the search reaches the mail, which finds nothing. The call
// still returns true, both lists keep their entries, and the server's failed attempt leaves it a
// measured delay.
TEST_F(WebServerSelection, UnreachableProfileLeavesTheListsAsTheyWere) {
    // The search falls through to the mail: one mailbox that is not there, so that the
    // deployment's public seed mailboxes are never contacted.
    test_support::LoopbackSocket noMailbox(false);
    ASSERT_NE(noMailbox.Port(), 0);
    ASSERT_TRUE(RewriteFromProfile(
        {{{L"pop3", L"127.0.0.1", noMailbox.Port(), false, L"u", L"p"}}, {}, {}}));
    CurrentWebServers().Assign({Server("a")});
    CurrentDomains().Assign({Domain("d"), Domain("e")});
    for (const char* listener : {"a", "d", "e"}) {
        Down(listener, "GetProfile");
    }
    EXPECT_TRUE(UpdateWebServers(false));
    EXPECT_EQ(RequestsFor("GetProfile"), 3u);
    EXPECT_EQ(CurrentWebServers().Copy().size(), 1u);
    EXPECT_EQ(CurrentDomains().Copy().size(), 2u);
    EXPECT_NE(CurrentWebServers().Copy()[0].delay, kNeverMeasured);
}

TEST_F(WebServerSelection, ProfileThroughDomainsFillsServersOrFromDomains) {
    // No servers at all: the profile comes through the domain.
    CurrentDomains().Assign({Domain("d")});
    // With no server entries, only the domain is asked, and the profile's two servers fill the
    // list.
    ASSERT_TRUE(UpdateWebServers(false));
    EXPECT_EQ(CurrentWebServers().Copy().size(), 2u);
    EXPECT_EQ(sim_->Requests().at(0).listener, "d");
}

// Entries a and d answer only after 300 ms, so b and e move to the front. The four requests, one
// per entry, all use HEAD.
TEST_F(WebServerSelection, ProbeSortsBothListsByMeasuredDelay) {
    ASSERT_TRUE(sim_->Inject({"Probe", "a", 200, "", 300, false, "", false}));
    CurrentWebServers().Assign({Server("a", 1), Server("b", 2)});
    CurrentDomains().Assign({Domain("d", 1), Domain("e", 2)});
    ASSERT_TRUE(sim_->Inject({"Probe", "d", 200, "", 300, false, "", false}));
    ASSERT_TRUE(ProbeWebServers(nullptr));
    const auto servers = CurrentWebServers().Copy();
    EXPECT_EQ(servers[0].http_port, sim_->Port("b"));
    EXPECT_GE(servers[1].delay, 300);
    EXPECT_EQ(CurrentDomains().Copy()[0].url, Domain("e").url);
    EXPECT_EQ(RequestsFor("/"), 4u);
    for (const auto& request : sim_->Requests()) {
        EXPECT_EQ(request.method, "HEAD");
    }
}

// Neither server answers, so the server list is rebuilt from the domains in the order they sort.
// The HTTPS domain s answered quickly, e failed after 200 ms, and each is converted with
// DomainToWebServer.
TEST_F(WebServerSelection, WebServersDownAndADomainAnsweringRebuildsTheServers) {
    CurrentWebServers().Assign({Server("a"), Server("b")});
    CurrentDomains().Assign({Domain("e", 1), Domain("s", 2)});
    Down("a", "Probe");
    Down("b", "Probe", 400);
    // A failure that takes longer than the answer sorts behind it.
    ASSERT_TRUE(sim_->Inject({"Probe", "e", 500, "", 200, false, "", false}));
    ASSERT_TRUE(ProbeWebServers(nullptr));
    const auto servers = CurrentWebServers().Copy();
    ASSERT_EQ(servers.size(), 2u);
    // The HTTPS domain answered, so it comes first, converted.
    EXPECT_TRUE(servers[0].useSSL);
    EXPECT_EQ(servers[0].server, L"127.0.0.1");
    EXPECT_EQ(servers[0].http_port, 80);
    EXPECT_EQ(servers[0].https_port, 443);
    EXPECT_EQ(servers[0].context, L"");
    EXPECT_FALSE(servers[1].useSSL);
    EXPECT_EQ(CurrentDomains().Copy()[0].url, Domain("s").url);
}

TEST_F(WebServerSelection, OnlyServersAnsweringRebuildsTheDomainsInHttpForm) {
    WebServerEntry secure = Server("a");
    secure.useSSL = true;
    secure.https_port = sim_->Port("s");
    CurrentWebServers().Assign({secure, Server("b")});
    CurrentDomains().Assign({Domain("d"), Domain("e")});
    Down("d", "Probe", 404);
    Down("e", "Probe", 500);
    ASSERT_TRUE(ProbeWebServers(nullptr));
    const auto domains = CurrentDomains().Copy();
    ASSERT_EQ(domains.size(), 2u);
    for (const DomainEntry& domain : domains) {
        EXPECT_TRUE(domain.url.starts_with(L"http://127.0.0.1:")) << WideToUtf8(domain.url);
    }
}

// When nothing answers, the call returns false and leaves both lists exactly as they were; with
// both lists empty it also returns false.
TEST_F(WebServerSelection, NothingAnsweringKeepsBothLists) {
    CurrentWebServers().Assign({Server("a"), Server("b")});
    CurrentDomains().Assign({Domain("d")});
    for (const char* listener : {"a", "b", "d"}) {
        Down(listener, "Probe");
    }
    EXPECT_FALSE(ProbeWebServers(nullptr));
    EXPECT_EQ(CurrentWebServers().Copy().size(), 2u);
    EXPECT_EQ(CurrentDomains().Copy().size(), 1u);
    EXPECT_EQ(CurrentDomains().Copy()[0].url, Domain("d").url);
    CurrentWebServers().Assign({});
    CurrentDomains().Assign({});
    EXPECT_FALSE(ProbeWebServers(nullptr));
}

// A HEAD status from 200 to 399 counts as reachable, and 400 or above does not.
TEST_F(WebServerSelection, ReachableStatusesOfAHeadProbe) {
    const struct {
        int status;
        bool reachable;
    } cases[] = {{204, true}, {302, true}, {399, true}, {400, false}, {500, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(sim_->Reset());
        CurrentWebServers().Assign({Server("a")});
        CurrentDomains().Assign({});
        Down("a", "Probe", c.status);
        EXPECT_EQ(ProbeWebServers(nullptr), c.reachable) << c.status;
    }
}

// Each of the four entries receives an Upgrade request. The b entry fails and d returns a body
// that is not an answer. The a and s entries give the configured upgrade, which fills result,
// version, url and force.
TEST_F(WebServerSelection, UpgradeModeAsksEveryEntryAndKeepsOneCompleteAnswer) {
    // b's old delay is longer than any answer a slow (sanitised) build takes, so the sort
    // puts a first whatever a measures.
    CurrentWebServers().Assign({Server("a", 7), Server("b", 50000)});
    CurrentDomains().Assign({Domain("d", 9), Domain("s", 10)});
    Down("b", "Upgrade");
    ASSERT_TRUE(sim_->Inject({"Upgrade", "d", 200, "", 0, true, "not an answer", false}));
    UpgradeAnswer upgrade;
    upgrade.result = -1;
    ASSERT_TRUE(ProbeWebServers(&upgrade));
    EXPECT_EQ(upgrade.result, 0);
    EXPECT_FLOAT_EQ(upgrade.version, 3.5f);
    EXPECT_EQ(upgrade.url, L"http://u/setup.zip");
    EXPECT_TRUE(upgrade.force);
    EXPECT_EQ(RequestsFor("/Win/1.0/Upgrade"), 4u);
    const auto servers = CurrentWebServers().Copy();
    // Entry a answered, so it sorts first. A failed Upgrade does not write a delay, so b keeps its
    // 50000.
    EXPECT_EQ(servers[0].http_port, sim_->Port("a"));
    EXPECT_EQ(servers[1].delay, 50000);  // a failed Upgrade leaves the delay alone
}

}  // namespace
