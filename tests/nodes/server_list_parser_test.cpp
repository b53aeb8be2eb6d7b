#include "nodes/server_list_parser.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(catalogue.groups[0].nodes.size(), 2u);
    EXPECT_EQ(catalogue.groups[1].nodes.size(), 2u);
    EXPECT_EQ(catalogue.groups[0].nodes.at(L"1").name, L"a1");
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

}  // namespace
