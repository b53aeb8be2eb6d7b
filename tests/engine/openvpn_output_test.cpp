// How the OpenVPN mode answers what its helpers print.

#include <string>
#include <vector>

#include "openvpn_test_support.h"

namespace {

using engine_test::OpenVpnEngineTest;
using engine_test::VpnOnly;
using engine_test::WithConfuse;
using Stage = engine_test::StageRecorder::Stage;

// One table row: the chunks are fed in order to a new engine, and stages is the full list its
// recorder must hold afterwards, so an empty list means the chunks reported nothing.
struct ChunkCase {
    const char* name;
    std::vector<std::wstring> chunks;
    std::vector<Stage> stages;
};

// Chunks as the reader thread delivers them; the first marker of the table a chunk contains
// decides, and a marker split over two chunks is seen in neither.
TEST_F(OpenVpnEngineTest, TurnsOpenVpnOutputIntoStages) {
    // Worked cases: "two markers in one chunk" yields {3, 0} but no {5, 0}, so one chunk reports
    // at most one stage; "route gateway wins over completed" shows the table's order counts, not
    // the order inside the text. The password prompt records no stage, unlike the user name
    // prompt.
    const std::vector<ChunkCase> cases = {
        {"user name prompt", {L"Enter Auth Username:"}, {{2, 0}}},
        {"password prompt", {L"Enter Auth Password:"}, {}},
        {"initial packet",
         {L"2026-12-12 19:18:15 TLS: Initial packet from [AF_INET]10.77.0.1:1194, sid=0e575cbf\n"},
         {{3, 0}}},
        {"route gateway", {L"ROUTE_GATEWAY 10.77.0.1/255.255.255.0 IFACE=veth0\n"}, {{4, 0}}},
        {"completed", {L"Initialization Sequence Completed\n"}, {{5, 0}}},
        {"no configuration file",
         {L"Options error: In [CMD-LINE]:1: Error opening configuration file: ovpn.dat\n"},
         {{6, 0}}},
        {"adapters in use",
         {L"All TAP-Windows adapters on this system are currently in use.\n"},
         {{6, 1014}}},
        {"refused credentials", {L"AUTH: Received control message: AUTH_FAILED\n"}, {{6, 1}}},
        {"two markers in one chunk",
         {L"TLS: Initial packet from [AF_INET]10.77.0.1:1194\nInitialization Sequence Completed"},
         {{3, 0}}},
        {"route gateway wins over completed",
         {L"ROUTE_GATEWAY 10.77.0.1\nInitialization Sequence Completed\n"},
         {{4, 0}}},
        {"prompt split over two chunks", {L"Enter Auth User", L"name:"}, {}},
        {"nothing known", {L"OpenVPN 2.6.14 x86_64-pc-linux-gnu\n"}, {}},
    };
    // Each case builds its own recorder and engine, so stages from an earlier case cannot leak
    // into the next; the fixture's engine is not used here.
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine_test::StageRecorder recorder;
        OpenVpnEngine fresh(recorder);
        for (const std::wstring& chunk : c.chunks) {
            // The chunks arrive as output of vpnRedirector, the only redirector whose text is
            // checked for these markers.
            fresh.OnVpnOutput(&fresh.vpnRedirector, chunk);
        }
        EXPECT_EQ(recorder.Stages(), c.stages);
    }
}

// Both strings hold markers from the table, yet coming from the bridge or confuse redirector they
// record nothing.
TEST_F(OpenVpnEngineTest, LooksForNoMarkerInTheTunnels) {
    for (CRedirector* tunnel : {&engine.bridgeRedirector, &engine.confuseRedirector}) {
        engine.OnVpnOutput(tunnel, L"AUTH_FAILED Initialization Sequence Completed");
        engine.OnVpnOutput(tunnel, L"tunnel port is not defined");  // not running: ignored
    }
    EXPECT_TRUE(stages.Stages().empty());
}

// The same "tunnel port is not defined" text that is ignored above records {6, 0} once Start has
// succeeded with a confuse tunnel; the leading space and "ERROR:" show the phrase is found inside
// a longer line.
TEST_F(OpenVpnEngineTest, ConfuseTunnelWithoutItsPortFailsTheRunningConnection) {
    PlaceFakes();
    ConnectAnswer params = WithConfuse(L"tcp");
    // PlaceFakes must come first so that Start finds the fake OpenVPN and tunnel programs.
    ASSERT_TRUE(engine.Start(&params, L"alice", L"secret"));
    engine.OnVpnOutput(&engine.confuseRedirector, L" ERROR: tunnel port is not defined\n");
    EXPECT_EQ(stages.Stages(), (std::vector<Stage>{{6, 0}}));
    engine.Stop();
}

// OpenVPN and bridge text share VpnLog.txt, while confuse tunnel text and its read errors go to
// ObfLog.txt; text is logged byte for byte, \r\n included.
TEST_F(OpenVpnEngineTest, LogsEachHelperInItsOwnFile) {
    engine.OnVpnOutput(&engine.vpnRedirector, L"from openvpn\n");
    engine.OnVpnOutput(&engine.bridgeRedirector, L"from the bridge\n");
    engine.OnVpnOutput(&engine.confuseRedirector, L"from the confuse tunnel\n");
    engine.OnVpnError(&engine.confuseRedirector, L"Read stdout pipe error\r\n");
    EXPECT_EQ(module.Read("VpnLog.txt"), "from openvpn\nfrom the bridge\n");
    EXPECT_EQ(module.Read("ObfLog.txt"), "from the confuse tunnel\nRead stdout pipe error\r\n");
    EXPECT_TRUE(stages.Stages().empty());
    // A read error on the OpenVPN redirector fails the connection with {6, 0}, while the same
    // error from the confuse tunnel recorded no stage.
    engine.OnVpnError(&engine.vpnRedirector, L"Read stdout pipe error\r\n");
    EXPECT_EQ(stages.Stages(), (std::vector<Stage>{{6, 0}}));
}

// An OpenVPN that asks on its console gets the user name and the password at its prompts;
// the console does not echo them, so they never reach the log.
TEST_F(OpenVpnEngineTest, AnswersConsolePromptsWithoutLoggingTheCredentials) {
    // The fake OpenVPN prints each "say" line and reads one answer for each "ask", saving the
    // answers to ovpn-answers.txt.
    PlaceFakes();
    module.Write("ovpn-script.txt",
                 "say Enter Auth Username:\nask\nsay Enter Auth Password:\nask\n"
                 "say Initialization Sequence Completed\n");
    ConnectAnswer params = VpnOnly(L"udp");
    // The password holds a space and quotes to show it reaches the prompt unchanged.
    ASSERT_TRUE(engine.Start(&params, L"alice.w", L"pass \"q7z\""));
    // Waiting for {5, 0} before Stop ensures the whole script ran, so both answers were given.
    ASSERT_TRUE(stages.WaitFor({5, 0}));
    engine.Stop();
    EXPECT_EQ(module.Lines("ovpn-answers.txt"),
              (std::vector<std::string>{"alice.w", "pass \"q7z\""}));
    // Only the user name prompt and completion are recorded; the password prompt adds no stage.
    EXPECT_EQ(stages.Stages(), (std::vector<Stage>{{2, 0}, {5, 0}}));
    std::string log = module.Read("VpnLog.txt");
    EXPECT_NE(log.find("Enter Auth Password:"), std::string::npos);
    EXPECT_EQ(log.find("alice.w"), std::string::npos);
    EXPECT_EQ(log.find("q7z"), std::string::npos);
}

}  // namespace
