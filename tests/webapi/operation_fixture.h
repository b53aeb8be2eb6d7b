/*
 * Runs one service simulator for a whole test suite, loaded with accounts, a location, a node
 * catalogue, bridges and connection parameters, and points the current web server list at its
 * "web" listener. SetUpTestSuite starts the simulator once. SetUp checks it is running, resets it
 * so a test sees only its own requests, and assigns the single server entry. TearDown empties the
 * list again. A test calls one operation, checks the sent form with OnlyRequest, then deciphers
 * and parses the answer with Read.
 */
#pragma once
// One simulator for the operation tests, configured with accounts, a catalogue, bridges,
// connection parameters, a profile and an upgrade, and the current web server list pointing
// at it. Every test starts from the configured state.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/service_sim.h"
#include "webapi/answer_reader.h"
#include "webapi/shared_server_list.h"

namespace test_support {

// The tests compare their results against these values. The traffic and duration come back from
// GetBilling. The two bridge delays are the ones ServerPing reports. The character reference in
// the first node's name must come out decoded.
inline constexpr char kOperationSimState[] =
    R"(<account name="alice" password="secret1" session="S-42" version="2.9" username="vpn-a"
               vpnPassword="vpn-p" lastLogin="2024-05-01 10:00:00" phoneNum="" managedWeb="1"
               billingType="1" traffic="1572864" duration="86400"/>
       <account name="bob" password="secret2" activated="0"/>
       <registration activation="mail"/>
       <location yourip="198.51.100.7" isocode="DE" telcode="49"/>
       <phone code="4711"/>
       <serverlist>
         <list><server type="overseas" name="Deutschland" code="de">
           <node ip="127.0.0.11" name="Berlin &#x00FC;" load="12" bridgeable="1" pingPort="7011"/>
           <node ip="127.0.0.12" name="Hamburg" code="xx" pingHost="h.example"/>
         </server></list>
         <list><server type="private" name="Mine" code="nl">
           <node ip="127.0.0.21" name="Own" expire="3600" pingPort="9"/>
         </server></list>
       </serverlist>
       <bridge host="127.0.0.31" delay="40"/>
       <bridge host="127.0.0.32" delay="75"/>
       <connect>
         <bridge obfProt="8388" obfSecret="k1"/>
         <confuse obfProt="8389" method="chacha20" obfSecret="k2" dnsIpV6="on"/>
         <openvpn port="1194" cipher="AES-256-CBC" connect="udp" forward="127.0.0.1:1194"/>
         <shadowvpn port="1123" secret="sv"/>
       </connect>)";

class OperationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim_ = std::make_unique<ServiceSim>(ServiceSim::HttpListener("web"), kOperationSimState);
    }
    static void TearDownTestSuite() { sim_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_TRUE(sim_->Reset());
        // The fields are server, SSL flag, HTTP port, HTTPS port, context and delay. This is plain
        // HTTP on the simulator's port, with kNeverMeasured as the delay. It is assigned again for
        // every test because TearDown clears it.
        CurrentWebServers().Assign(
            {{L"127.0.0.1", false, sim_->Port("web"), 0, L"", kNeverMeasured}});
    }
    void TearDown() override { CurrentWebServers().Assign({}); }

    // The path and form body of the only request the simulator received, with the trailing
    // "&rand=<number>" checked and cut off.
    static std::string OnlyRequest(std::string* path = nullptr) {
        auto requests = sim_->Requests();
        // This uses EXPECT rather than ASSERT because the helper returns a value; on no request it
        // returns "", so the caller's comparison fails as well.
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty()) {
            return "";
        }
        if (path != nullptr) {
            *path = requests.back().path;
        }
        std::string body = requests.back().body;
        // The last "&rand=" must be followed only by digits. For example, "a=1&rand=123" gives
        // "a=1", while "a=1&rand=12x" is reported and returned whole.
        const size_t rand = body.rfind("&rand=");
        if (rand == std::string::npos ||
            body.find_first_not_of("0123456789", rand + 6) != std::string::npos) {
            ADD_FAILURE() << "no rand at the end of " << body;
            return body;
        }
        return body.substr(0, rand);
    }

    // Parser is any callable taking the plain text and the answer and returning bool. It is not
    // called when deciphering fails.
    template <typename Answer, typename Parser>
    static bool Read(const ApiResponse& response, Parser parse, Answer& answer) {
        std::string plain;
        return DecipherResponse(response, plain) && parse(plain, answer);
    }

    static inline std::unique_ptr<ServiceSim> sim_;
};

// This is the prefix every operation's form body starts with; tests append the operation's own
// parameters to it and compare with OnlyRequest.
inline constexpr char kCommon[] = "domain=Tervane&platform=1&version=2.900000";

}  // namespace test_support
