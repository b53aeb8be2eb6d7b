/*
 * Tests how profile and upgrade answers are parsed, the two requests that fetch them from a
 * simulator, the redirect links and login script for the embedded pages, and the remaining-time
 * and plan-name display helpers. The parse tests start from FilledProfile, with one entry in each
 * list, so the list sizes show which lists an answer replaced. The simulator test chains
 * GetProfile or Upgrade, DecipherResponse and the parser in the order the client uses them, then
 * inspects the recorded requests.
 */
#include "webapi/profile_upgrade.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/strings.h"
#include "support/service_sim.h"
#include "webapi/answer_reader.h"
#include "webapi/display_format.h"
#include "webapi/http_transport.h"
#include "webapi/redirect_links.h"

namespace {

using test_support::ServiceSim;

ServerProfile FilledProfile() {
    ServerProfile profile;
    profile.mailServers.push_back({L"pop3", L"old.mail", 995, true, L"a", L"b"});
    profile.webServers.push_back({L"old.server", false, 80, 443, L"", 5});
    profile.domains.push_back({L"https://old.domain", 5});
    return profile;
}

// A kind that appears at least once replaces its whole list. Two domain elements give domains 2
// and leave the rest at 1, and two server elements, one of them empty, give servers 2 while <x/>
// is ignored. With no known element, a malformed or empty document, the call returns false and
// touches no list; "servers" is not "server".
TEST(ProfileDocument, EachKindFoundReplacesItsListAsAWhole) {
    const struct {
        const char* text;
        bool parses;
        size_t mails, servers, domains;
    } cases[] = {
        {"<root><domain url=\"https://a\"/><domain url=\"https://b\"/></root>", true, 1, 1, 2},
        {"<root><server server=\"s\"/><x/><mail host=\"m\"/><server/></root>", true, 1, 2, 1},
        {"<root><other/><servers/></root>", false, 1, 1, 1},
        {"<root/>", false, 1, 1, 1},
        {"<root><domain url=\"x\">", false, 1, 1, 1},
        {"", false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ServerProfile profile = FilledProfile();
        EXPECT_EQ(ParseProfile(c.text, profile), c.parses);
        EXPECT_EQ(profile.mailServers.size(), c.mails);
        EXPECT_EQ(profile.webServers.size(), c.servers);
        EXPECT_EQ(profile.domains.size(), c.domains);
    }
}

// "993x" reads as 993 and "On" as true. A missing port gives 0, a missing flag false, and a
// missing context "". UTF-8 text is widened, and every parsed entry gets kNeverMeasured as its
// delay.
TEST(ProfileDocument, AttributesAndTheirAbsence) {
    ServerProfile profile;
    ASSERT_TRUE(ParseProfile(
        "<root><mail protocal=\"imap\" host=\"imap.example\" port=\"993x\" useSSL=\"On\" "
        "account=\"c@d.e\" password=\"pw\"/><mail host=\"bare\"/>"
        "<server server=\"\xE4\xB8\xAD.example\" useSSL=\"1\" httpPort=\"8080\" httpsPort=\"8443\" "
        "context=\"api\"/><server server=\"plain\" httpPort=\"\"/>"
        "<domain url=\"https://d.example\"/></root>",
        profile));
    ASSERT_EQ(profile.mailServers.size(), 2u);
    EXPECT_EQ(profile.mailServers[0].protocal, L"imap");
    EXPECT_EQ(profile.mailServers[0].port, 993);
    EXPECT_TRUE(profile.mailServers[0].useSSL);
    EXPECT_EQ(profile.mailServers[1].port, 0);
    EXPECT_FALSE(profile.mailServers[1].useSSL);
    ASSERT_EQ(profile.webServers.size(), 2u);
    EXPECT_EQ(profile.webServers[0].server, L"\u4E2D.example");
    EXPECT_EQ(profile.webServers[0].http_port, 8080);
    EXPECT_EQ(profile.webServers[0].https_port, 8443);
    EXPECT_EQ(profile.webServers[0].delay, kNeverMeasured);
    EXPECT_EQ(profile.webServers[1].context, L"");
    EXPECT_EQ(profile.domains[0].delay, kNeverMeasured);
}

// "3.1.4" yields its leading number 3.1. Result and force stay at their defaults, and a failed
// parse leaves the earlier version in place.
TEST(UpgradeAnswer, LeadingNumberOfTheVersionAndUntouchedFields) {
    UpgradeAnswer answer;
    ASSERT_TRUE(ParseUpgradeAnswer("<root version=\"3.1.4\" url=\"http://u/x.zip\"/>", answer));
    EXPECT_FLOAT_EQ(answer.version, 3.1f);
    EXPECT_EQ(answer.url, L"http://u/x.zip");
    EXPECT_EQ(answer.result, 0);
    EXPECT_FALSE(answer.force);
    EXPECT_FALSE(ParseUpgradeAnswer("", answer));
    EXPECT_FLOAT_EQ(answer.version, 3.1f);
}

// The simulator's profile holds only one server element, so parsing replaces the server list and
// keeps the old mail and domain entries.
TEST(ProfileAndUpgradeAgainstSim, RequestsCarryTheCommonParametersOnly) {
    ServiceSim sim(ServiceSim::HttpListener("web"),
                   "<profile><server server=\"127.0.0.5\" httpPort=\"81\"/></profile>"
                   "<upgrade version=\"3.000000\" url=\"http://h/setup.zip\" force=\"1\"/>");
    ASSERT_TRUE(sim.Running()) << sim.Error();
    SharedServerList<DomainEntry> domains({{Utf8ToWide(sim.BaseUrl("web")), kNeverMeasured}});
    ApiResponse response;
    ASSERT_TRUE(GetProfile(domains, response));
    std::string plain;
    ServerProfile profile = FilledProfile();
    ASSERT_TRUE(DecipherResponse(response, plain));
    ASSERT_TRUE(ParseProfile(plain, profile));
    EXPECT_EQ(profile.webServers.size(), 1u);
    EXPECT_EQ(profile.webServers[0].http_port, 81);
    EXPECT_EQ(profile.domains[0].url, L"https://old.domain");

    ASSERT_TRUE(Upgrade(Utf8ToWide(sim.BaseUrl("web")), 0, response));
    UpgradeAnswer upgrade;
    ASSERT_TRUE(DecipherResponse(response, plain));
    ASSERT_TRUE(ParseUpgradeAnswer(plain, upgrade));
    EXPECT_TRUE(upgrade.force);
    EXPECT_FLOAT_EQ(upgrade.version, 3.0f);

    // Each request's body starts with the common parameters, followed directly by rand, so neither
    // call sends anything of its own.
    auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/Win/1.0/GetProfile");
    EXPECT_EQ(requests[1].path, "/Win/1.0/Upgrade");
    for (const auto& request : requests) {
        EXPECT_TRUE(request.body.starts_with("domain=Tervane&platform=1&version=2.900000&rand="))
            << request.body;
    }
}

// Home, Feedback, Package and Consult always carry rand=0, while Help and AutoLogin carry the
// given value, 77. The password's "&" is percent-encoded as %26, and the parameters keep this
// fixed order.
TEST(RedirectLinks, PagesCarryTheAccountAndTheirRandomValue) {
    const struct {
        RedirectPage page;
        const wchar_t* name;
        int rand;
    } cases[] = {
        {RedirectPage::Home, L"Home", 0},
        {RedirectPage::Help, L"Help", 77},
        {RedirectPage::AutoLogin, L"AutoLogin", 77},
        {RedirectPage::Feedback, L"Feedback", 0},
        {RedirectPage::Package, L"Package", 0},
        {RedirectPage::Consult, L"Consult", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedirectLink(L"https://d.example", c.page, L"alice", L"p&w", 77),
                  std::wstring(L"https://d.example/Win/1.0/Redirect?GoTo=") + c.name +
                      L"&domain=Tervane&platform=1&version=2.900000&account=alice"
                      L"&password=p%26w&rand=" +
                      std::to_wstring(c.rand));
    }
    // Without a domain there is no link; "Home" leaves the generator alone, "Help" takes
    // its next value: on a new thread, the first of the runtime sequence.
    CurrentDomains().Assign({});
    // The two-argument form takes its base from the first current domain, so an empty domain list
    // produces no link.
    EXPECT_EQ(RedirectLink(RedirectPage::Home, L"a", L"b"), L"");
    CurrentDomains().Assign({{L"https://d.example", 5}});
    std::wstring home;
    std::wstring help;
    std::thread([&] {
        home = RedirectLink(RedirectPage::Home, L"a", L"b");
        help = RedirectLink(RedirectPage::Help, L"a", L"b");
    }).join();
    EXPECT_TRUE(home.ends_with(L"&rand=0")) << home;
    EXPECT_TRUE(help.ends_with(L"&rand=41")) << help;
    CurrentDomains().Assign({});
}

TEST(RedirectLinks, LoginScriptKeepsValuesInsideTheirStrings) {
    EXPECT_EQ(LoginScript(L"alice", L"pw"), L"login('Tervane','alice','pw', '');");
    EXPECT_EQ(LoginScript(L"o'hara", L"a\\b');alert(1);//\n"),
              L"login('Tervane','o\\'hara','a\\\\b\\');alert(1);//\\u000a', '');");
}

// The served page must contain the login function and show the account HTML-escaped: "a<b" appears
// as "a&lt;b". The GET path carries the query unchanged.
TEST(RedirectLinks, RedirectPagesAreServed) {
    ServiceSim sim(ServiceSim::HttpListener("web"), "");
    ASSERT_TRUE(sim.Running()) << sim.Error();
    const std::wstring link =
        RedirectLink(Utf8ToWide(sim.BaseUrl("web")), RedirectPage::Feedback, L"a<b", L"pw", 0);
    std::wstring page;
    EXPECT_EQ(HttpRequest(link, &page, L"GET", 5), 200);
    EXPECT_NE(page.find(L"function login("), std::wstring::npos);
    EXPECT_NE(page.find(L"a&lt;b"), std::wstring::npos);
    auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].path.starts_with("/Win/1.0/Redirect?GoTo=Feedback&domain=Tervane"));
}

// Times of a day or more are shown in days, shorter ones in hours, both with two decimals. So
// 129600/86400 gives 1.50d, 5400/3600 gives 1.50h, and 86399 rounds to 24.00h rather than
// switching to days. Plan 1 is traffic, 2 is monthly, and any other value, including 0 and
// negatives, is free.
TEST(DisplayFormat, RemainingTimeAndPlanNames) {
    const struct {
        int32_t seconds;
        const wchar_t* shown;
    } cases[] = {
        {86400, L"1.00d"}, {86399, L"24.00h"}, {0, L"0.00h"}, {129600, L"1.50d"}, {5400, L"1.50h"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRemainingTime(c.seconds, L"d", L"h"), c.shown) << c.seconds;
    }
    EXPECT_STREQ(SplitRemainingTime(86400).UnitKey(), L"IDS_DAY");
    EXPECT_STREQ(SplitRemainingTime(86399).UnitKey(), L"IDS_HOUR");
    EXPECT_STREQ(PlanNameKey(1), L"IDS_TRAFFIC_MEAL");
    EXPECT_STREQ(PlanNameKey(2), L"IDS_MONTHLY_MEAL");
    EXPECT_STREQ(PlanNameKey(0), L"IDS_FREE_MEAL");
    EXPECT_STREQ(PlanNameKey(-7), L"IDS_FREE_MEAL");
}

}  // namespace
