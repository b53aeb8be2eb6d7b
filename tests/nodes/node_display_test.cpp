#include <gtest/gtest.h>

#include "nodes/node_selection.h"

namespace {

TEST(DelayText, ShowsOneToThousandMillisecondsAndRedFrom301) {
    struct Case {
        int32_t delay;
        const wchar_t* text;
        std::wstring colour;
    };
    const Case cases[] = {
        {-1, L"--", L"ID_COLOR_BLACK"},    {0, L"--", L"ID_COLOR_BLACK"},
        {1, L"1 ms", L"ID_COLOR_BLACK"},   {300, L"300 ms", L"ID_COLOR_BLACK"},
        {301, L"301 ms", L"ID_COLOR_RED"}, {1000, L"1000 ms", L"ID_COLOR_RED"},
        {1500, L"--", L"ID_COLOR_RED"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DelayText(c.delay), c.text) << c.delay;
        EXPECT_EQ(DelayColourKey(c.delay), c.colour) << c.delay;
    }
}

TEST(PrivateNodeRemainingTime, ExpiredHoursOrDaysAndRedBelowThirtyDays) {
    auto lookup = [](std::wstring_view key) {
        return key == L"IDS_EXPIRED" ? std::wstring(L"expired")
               : key == L"IDS_HOUR"  ? std::wstring(L" hours")
                                     : std::wstring(L" days");
    };
    struct Case {
        int32_t expire;
        const wchar_t* text;
        std::wstring colour;
    };
    const Case cases[] = {
        {0, L"expired", L"ID_COLOR_RED"},
        {-5, L"expired", L"ID_COLOR_RED"},
        {5400, L"1.50 hours", L"ID_COLOR_RED"},
        {86400, L"1.00 days", L"ID_COLOR_RED"},
        {30 * 86400 - 1, L"30.00 days", L"ID_COLOR_RED"},
        {30 * 86400, L"30.00 days", L"ID_COLOR_BLACK"},
    };
    for (const Case& c : cases) {
        RemainingTime remaining = PrivateNodeRemainingTime(c.expire, lookup);
        EXPECT_EQ(remaining.text, c.text) << c.expire;
        EXPECT_EQ(remaining.colourKey, c.colour) << c.expire;
    }
}

TEST(BridgeCandidates, OtherCountriesOnlyNodesByIndex) {
    NodeCatalogue catalogue;
    auto add = [&](const std::wstring& ip, const std::wstring& code, int32_t index,
                   bool bridgeable) {
        NodeRecord& node = catalogue.nodes[ip];
        node.ip = ip;
        node.code = code;
        node.index = index;
        node.bridgeable = bridgeable;
    };
    add(L"1.1.1.1", L"us", 2, true);
    add(L"2.2.2.2", L"jp", 0, true);
    add(L"3.3.3.3", L"de", 1, true);
    add(L"4.4.4.4", L"de", 3, false);
    for (const wchar_t* code : {L"us", L"jp", L"de"}) {
        NodeGroup group;
        group.code = code;
        catalogue.groups.push_back(group);
    }
    NodeRecord chosen = catalogue.nodes[L"2.2.2.2"];

    std::vector<std::wstring> groupCodes;
    for (const NodeGroup* group : BridgeGroups(catalogue, chosen)) {
        groupCodes.push_back(group->code);
    }
    EXPECT_EQ(groupCodes, (std::vector<std::wstring>{L"us", L"de"}));
    std::vector<std::wstring> nodeIps;
    for (const NodeRecord* node : BridgeNodes(catalogue, chosen)) {
        nodeIps.push_back(node->ip);
    }
    EXPECT_EQ(nodeIps, (std::vector<std::wstring>{L"3.3.3.3", L"1.1.1.1"}));
    EXPECT_EQ(BridgePingHosts(catalogue, chosen),
              (std::vector<std::wstring>{L"1.1.1.1", L"3.3.3.3", L"4.4.4.4"}));
}

}  // namespace
