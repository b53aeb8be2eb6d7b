#include "nodes/server_list_parser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ServerListParser, IndexesMapsAndPrivateNodesFollowTheDocument) {
    const char* text =
        "<root><list><server type=\"overseas\" name=\"A\" code=\"a\">"
        "<node ip=\"1\" name=\"a1\"/><node ip=\"2\" name=\"a2\" load=\"12abc\"/></server></list>"
        "<list><server type=\"all\" name=\"B\" code=\"b\">"
        "<node ip=\"3\"/><node ip=\"1\" name=\"again\" load=\"99999999999\"/></server>"
        "<server type=\"Private\" name=\"C\"><node ip=\"9\" expire=\"5\"/></server>"
        "<server type=\"private\" name=\"D\" code=\"d\"><node ip=\"8\" expire=\"77\" load=\"3\" "
        "pingPort=\"5\" bridgeable=\"1\"/></server><junk/></list><list/></root>";
    NodeCatalogue catalogue;
    catalogue.privateNodes.push_back({});  // the parse only adds
    ASSERT_TRUE(ParseServerList(text, catalogue));
    ASSERT_EQ(catalogue.groups.size(), 3u);  // "Private" is not "private"
    EXPECT_EQ(catalogue.groups[0].nodes, (std::set<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(catalogue.groups[1].nodes, (std::set<std::wstring>{L"1", L"3"}));
    // A group's nodes are the catalogue's records, in answer order: the node listed again
    // later is one record, the later one.
    std::vector<std::wstring> names;
    for (const NodeRecord* node : catalogue.NodesOf(catalogue.groups[0])) {
        names.push_back(node->name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a2", L"again"}));
    ASSERT_EQ(catalogue.nodes.size(), 4u);
    EXPECT_EQ(catalogue.nodes.at(L"1").name, L"again");
    EXPECT_EQ(catalogue.nodes.at(L"1").index, 3);
    EXPECT_EQ(catalogue.nodes.at(L"1").load, 2147483647);
    EXPECT_EQ(catalogue.nodes.at(L"2").index, 1);
    EXPECT_EQ(catalogue.nodes.at(L"2").load, 12);
    EXPECT_EQ(catalogue.nodes.at(L"3").index, 2);
    EXPECT_EQ(catalogue.nodes.at(L"3").code, L"b");
    EXPECT_EQ(catalogue.nodes.at(L"9").index, 4);
    ASSERT_EQ(catalogue.privateNodes.size(), 2u);
    const NodeRecord& own = catalogue.privateNodes[1];
    EXPECT_EQ(own.expire, 77);
    EXPECT_EQ(own.load, 0);
    EXPECT_EQ(own.pingPort, 0);
    EXPECT_FALSE(own.bridgeable);
    EXPECT_EQ(own.code, L"");
    EXPECT_EQ(own.index, 0);

    NodeCatalogue empty;
    EXPECT_TRUE(ParseServerList("<root/>", empty));
    EXPECT_TRUE(empty.groups.empty());
    EXPECT_FALSE(ParseServerList("<root><list>", empty));
}

std::string Repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::string Answer(size_t groups, size_t nodesPerGroup, const std::string& extra = "") {
    std::string text = "<root><list>";
    size_t ip = 0;
    for (size_t g = 0; g < groups; ++g) {
        text += "<server type=\"overseas\">";
        for (size_t n = 0; n < nodesPerGroup; ++n) {
            text += "<node ip=\"" + std::to_string(ip++) + "\"/>";
        }
        text += "</server>";
    }
    return text + extra + "</list></root>";
}

// An answer beyond the limits fails like an unparsable one and leaves the catalogue alone.
TEST(ServerListParser, AnswersBeyondTheLimitsAreRefusedWhole) {
    const struct {
        std::string text;
        bool parses;
        size_t nodes;
    } cases[] = {
        {Answer(1, kMaxServerListNodes), true, kMaxServerListNodes},
        {Answer(kMaxServerListGroups, 1), true, kMaxServerListGroups},
        {Answer(1, kMaxServerListNodes + 1), false, 0},
        {Answer(kMaxServerListGroups + 1, 0), false, 0},
        {Answer(1, kMaxServerListNodes, "<server type=\"private\"><node ip=\"p\"/></server>"),
         false, 0},
        // Too many elements of any name: refused before a document is built.
        {Answer(1, 1, Repeated("<x/>", 3 * (kMaxServerListNodes + kMaxServerListGroups))), false,
         0},
    };
    for (const auto& c : cases) {
        NodeCatalogue catalogue;
        catalogue.nodes[L"kept"] = {};
        EXPECT_EQ(ParseServerList(c.text, catalogue), c.parses) << c.text.size();
        EXPECT_EQ(catalogue.nodes.size(), c.nodes + 1) << c.text.size();
    }
}

}  // namespace
