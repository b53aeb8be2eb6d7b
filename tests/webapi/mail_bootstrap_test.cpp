// The configuration mail as the last source of the server profile, read from a real dovecot,
// and the whole recovery when every web server and domain of the service is down.

#include "webapi/mail_bootstrap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/sqlite_db.h"
#include "app/strings.h"
#include "client_state.h"
#include "platform/clock.h"
#include "support/dovecot_fixture.h"
#include "support/loopback_socket.h"
#include "support/service_sim.h"
#include "support/temp_folder.h"
#include "webapi/account_operations.h"
#include "webapi/answer_reader.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/shared_server_list.h"
#include "webapi/web_server_selection.h"

namespace {

using test_support::DovecotFixture;
using test_support::ServiceSim;

const std::string kPassword = "s3cret";

std::string ConfigMail(const std::string& body, const std::string& extraHeaders = "") {
    return "From: service@example.com\r\nTo: box@example.com\r\nSubject: VpnConfig\r\n"
           "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n" +
           extraHeaders + "\r\n" + body + "\r\n";
}

// Profiles of the mails; every address in them is loopback and none is contacted.
const char kNoMailProfile[] =
    "<profile><server server=\"127.0.0.5\" httpPort=\"5\"/><domain url=\"http://127.0.0.5:5\"/>"
    "</profile>";
// Arrives quoted-printable: "=3D" before each quotation mark and a soft line break.
const char kConfigProfileQp[] =
    "<profile><mail protocal=3D\"imap\" host=3D\"127.0.0.1\" port=3D\"1143\" useSSL=3D\"1\" "
    "account=3D\"a@tervane.test\" password=3D\"pa\"/><server server=3D\"127.0.0.2\" "
    "useSSL=3D\"1\" httpPort=3D\"8080\" httpsPort=3D\"8443\" context=3D\"api\"/><domain url=\r\n"
    "=3D\"https://127.0.0.3:8443\"/></profile>";
const char kLaterProfile[] =
    "<profile><mail protocal=\"pop3\" host=\"127.0.0.4\"/><server server=\"127.0.0.4\"/>"
    "<domain url=\"http://127.0.0.4\"/></profile>";

// Each user's messages in mailbox order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& Mailboxes() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> boxes = {
        {"partial", {ConfigMail(kNoMailProfile)}},
        {"config",
         {ConfigMail(kNoMailProfile),
          ConfigMail(kConfigProfileQp, "Content-Transfer-Encoding: quoted-printable\r\n")}},
        {"later", {ConfigMail(kLaterProfile)}},
        {"recovery", {}},  // filled once the simulator's ports are known
    };
    return boxes;
}

void AddMessage(DovecotFixture& dovecot, const std::string& user, size_t index,
                const std::string& text) {
    // Dovecot numbers new messages in the order of the time in their names.
    dovecot.AddMessage(
        user, std::to_string(1700000000 + index) + ".M" + std::to_string(index) + "P1.tervane",
        text);
}

class MailBootstrap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dovecotFolder_ = std::make_unique<test_support::TempFolder>();
        dovecot_ = std::make_unique<DovecotFixture>(dovecotFolder_->Path());
        std::vector<test_support::MailAccount> accounts;
        for (const auto& [user, messages] : Mailboxes()) {
            accounts.push_back({user, kPassword});
        }
        if (!dovecot_->Start(accounts, &dovecotError_)) {
            return;
        }
        for (const auto& [user, messages] : Mailboxes()) {
            for (size_t i = 0; i < messages.size(); ++i) {
                AddMessage(*dovecot_, user, i, messages[i]);
            }
        }
    }
    static void TearDownTestSuite() {
        dovecot_.reset();
        dovecotFolder_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(dovecotError_.empty()) << dovecotError_;
        test_support::UseFreshClientState(folder_);
    }
    void TearDown() override { test_support::ClearServerLists(); }

    static MailServerEntry Box(const wchar_t* protocal, bool useSSL, int32_t port,
                               const std::string& user, const std::string& password = kPassword) {
        return {protocal, L"127.0.0.1", port, useSSL, Utf8ToWide(user), Utf8ToWide(password)};
    }
    // The mailbox table is always written before the bootstrap reads it: an empty table would
    // be seeded with the deployment's public mailboxes, which tests must never contact.
    static void StoreMailboxes(const std::vector<MailServerEntry>& rows) {
        for (const MailServerEntry& row : rows) {
            ASSERT_TRUE(row.host.starts_with(L"127.")) << WideToUtf8(row.host);
        }
        ASSERT_TRUE(RewriteFromProfile({rows, {}, {}}));
    }
    // Each row of the query, its first `columns` columns joined with "|".
    static std::vector<std::string> Rows(const std::string& select, int columns) {
        SqliteDatabase db(WideToUtf8(DatabasePath()));
        SqliteStatement statement = db.Prepare(select);
        std::vector<std::string> rows;
        while (statement.Step()) {
            std::string row;
            for (int column = 0; column < columns; ++column) {
                row += (column > 0 ? "|" : "") + statement.ColumnText(column);
            }
            rows.push_back(row);
        }
        return rows;
    }

    test_support::TempFolder folder_;
    static inline std::unique_ptr<test_support::TempFolder> dovecotFolder_;
    static inline std::unique_ptr<DovecotFixture> dovecot_;
    static inline std::string dovecotError_;
};

TEST_F(MailBootstrap, WalksTheTableInOrderAndTakesTheFirstCompleteProfile) {
    const test_support::MailPorts& ports = dovecot_->Ports();
    test_support::LoopbackSocket nobody(false);
    ASSERT_NE(nobody.Port(), 0);
    const std::vector<MailServerEntry> rows = {
        Box(L"imap", false, ports.imap, "config", "wrong"),  // refuses the login
        Box(L"pop3", false, nobody.Port(), "config"),        // not there
        Box(L"pop3", true, ports.pop3s, "partial"),          // only a profile without mailboxes
        Box(L"imap", true, ports.imaps, "config"),           // the same first, then a complete one
        Box(L"pop3", false, ports.pop3, "later"),            // complete, but comes too late
    };
    StoreMailboxes(rows);
    ServerProfile profile;
    ProfileFromMail(profile);

    ASSERT_EQ(profile.mailServers.size(), 1u);
    const MailServerEntry& mail = profile.mailServers[0];
    EXPECT_EQ(mail.protocal, L"imap");
    EXPECT_EQ(mail.host, L"127.0.0.1");
    EXPECT_EQ(mail.port, 1143);
    EXPECT_TRUE(mail.useSSL);
    EXPECT_EQ(mail.account, L"a@tervane.test");
    EXPECT_EQ(mail.password, L"pa");
    ASSERT_EQ(profile.webServers.size(), 1u);
    EXPECT_EQ(profile.webServers[0].server, L"127.0.0.2");
    EXPECT_TRUE(profile.webServers[0].useSSL);
    EXPECT_EQ(profile.webServers[0].https_port, 8443);
    EXPECT_EQ(profile.webServers[0].context, L"api");
    ASSERT_EQ(profile.domains.size(), 1u);
    EXPECT_EQ(profile.domains[0].url, L"https://127.0.0.3:8443");
    // The bootstrap only reads: the tables are the caller's to rewrite.
    std::vector<MailServerEntry> stored;
    ASSERT_TRUE(LoadMailServers(stored));
    ASSERT_EQ(stored.size(), rows.size());
    EXPECT_EQ(stored[2].account, L"partial");
    EXPECT_TRUE(Rows("SELECT * FROM web_server", 1).empty());
}

TEST_F(MailBootstrap, NoCompleteProfileLeavesTheProfileEmpty) {
    const test_support::MailPorts& ports = dovecot_->Ports();
    StoreMailboxes({Box(L"pop3", false, ports.pop3, "partial"),
                    Box(L"imap", false, ports.imap, "later", "wrong")});
    ServerProfile profile;
    ProfileFromMail(profile);
    EXPECT_TRUE(profile.mailServers.empty());
    EXPECT_TRUE(profile.webServers.empty());
    EXPECT_TRUE(profile.domains.empty());
}

TEST_F(MailBootstrap, AnyProtocolButLowerCaseImapIsReadAsPop3) {
    // Every row points at the POP3 port: only a POP3 conversation finds the mail there.
    for (const wchar_t* protocal : {L"IMAP", L"Imap", L""}) {
        StoreMailboxes({Box(protocal, false, dovecot_->Ports().pop3, "later")});
        ServerProfile profile;
        ProfileFromMail(profile);
        ASSERT_EQ(profile.mailServers.size(), 1u) << WideToUtf8(protocal);
        EXPECT_EQ(profile.mailServers[0].host, L"127.0.0.4");
    }
}

// Every web server and domain of the service is down; the configuration mail names a server
// that the client has never heard of, and the next request reaches it.
TEST_F(MailBootstrap, EveryServerDownTheMailBringsTheServiceBack) {
    ServiceSim sim(ServiceSim::HttpListener("old") + ServiceSim::HttpListener("olddomain") +
                       ServiceSim::HttpListener("fresh"),
                   "<account name=\"alice\" password=\"secret1\" session=\"S-7\"/>");
    ASSERT_TRUE(sim.Running()) << sim.Error();
    for (const char* listener : {"old", "olddomain"}) {
        for (const char* operation : {"GetProfile", "UserLogin"}) {
            ASSERT_TRUE(sim.Inject({operation, listener, 503, "", 0, false, "", false}));
        }
    }
    const std::string fresh = std::to_string(sim.Port("fresh"));
    const std::string pop3 = std::to_string(dovecot_->Ports().pop3);
    AddMessage(*dovecot_, "recovery", 0,
               ConfigMail("<profile><mail protocal=\"pop3\" host=\"127.0.0.1\" port=\"" + pop3 +
                          "\" useSSL=\"0\" account=\"recovery\" password=\"" + kPassword +
                          "\"/><server server=\"127.0.0.1\" useSSL=\"0\" httpPort=\"" + fresh +
                          "\" httpsPort=\"1\" context=\"tervane\"/><domain url=\"http://"
                          "127.0.0.1:" +
                          fresh + "/tervane\"/></profile>"));
    // What the last run stored: the old server and domain, and this mailbox.
    ASSERT_TRUE(RewriteFromProfile({{Box(L"pop3", false, dovecot_->Ports().pop3, "recovery")},
                                    {{L"127.0.0.1", false, sim.Port("old"), 1, L"", 40}},
                                    {{Utf8ToWide(sim.BaseUrl("olddomain")), 50}}}));

    const int64_t before = platform::NowSeconds();
    ASSERT_TRUE(UpdateWebServers(true));  // never refreshed: the stored lists are stale
    std::vector<std::string> asked;
    for (const auto& request : sim.Requests()) {
        asked.push_back(request.listener + " " + request.path);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"old /Win/1.0/GetProfile",
                                               "olddomain /Win/1.0/GetProfile"}));

    EXPECT_EQ(Rows("SELECT protocal, host, port, useSSL, account, password FROM mail_server", 6),
              std::vector<std::string>{"pop3|127.0.0.1|" + pop3 + "|0|recovery|" + kPassword});
    EXPECT_EQ(
        Rows("SELECT server, useSSL, http_port, https_port, context, delay FROM web_server", 6),
        std::vector<std::string>{"127.0.0.1|0|" + fresh + "|1|tervane|2147483647"});
    EXPECT_EQ(Rows("SELECT url, delay FROM web_domain", 2),
              std::vector<std::string>{"http://127.0.0.1:" + fresh + "/tervane|2147483647"});
    EXPECT_GE(SettingsStore::ReadTime(L"UpdateWebServerTime"), before);

    ApiResponse response;
    ASSERT_TRUE(UserLogin(L"alice", L"secret1", response));
    std::string plain;
    LoginAnswer login;
    login.result = -1;
    ASSERT_TRUE(DecipherResponse(response, plain) && ParseLoginAnswer(plain, login));
    EXPECT_EQ(login.result, 0);
    EXPECT_EQ(login.session, L"S-7");
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.back().listener, "fresh");
    EXPECT_EQ(requests.back().path, "/tervane/Win/1.0/UserLogin");
}

}  // namespace
