/*
 * Tests AnswerFrame::Parse and the Read helpers. Parse accepts a document at the start of
 * deciphered text whatever its root's name, ignores bytes after the root, and leaves Root null on
 * failure. The Read helpers convert one attribute of a tinyxml2 element into a field. They follow
 * C-library parsing rules and leave the field alone when the attribute is absent.
 */
#include "webapi/answer_frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

// The length of 28 keeps the three NUL bytes: the root is 25 characters followed by 3 zeros. A
// plain literal would stop at the first NUL.
TEST(AnswerFrame, FindsTheDocumentBeforeStrayBytes) {
    const struct {
        const char* what;
        std::string text;
        const char* session;
    } cases[] = {
        {"closed root, zero tail", std::string("<root session=\"a\"></root>\0\0\0", 28), "a"},
        {"self-closed root", "<root session=\"b\"/>", "b"},
        {"stray tail after </root>", "<root session=\"c\"><x/></root>\x01\x7fgarbage", "c"},
        {"other root name", "<answer session=\"e\"/>", "e"},
    };
    for (const auto& c : cases) {
        AnswerFrame frame;
        ASSERT_TRUE(frame.Parse(c.text)) << c.what;
        EXPECT_STREQ(frame.Root()->Attribute("session"), c.session) << c.what;
    }
}

// Besides short malformed texts, this covers 100000 unmatched '<' characters and 5000 properly
// nested levels followed by a stray closing tag. Each must fail without crashing.
TEST(AnswerFrame, HostileTextFailsCleanly) {
    const std::string deep = std::string(100000, '<') + "a>";
    std::string nested;
    for (int i = 0; i < 5000; ++i) {
        nested += "<a>";
    }
    for (int i = 0; i < 5000; ++i) {
        nested += "</a>";
    }
    const std::string cases[] = {
        "",
        "no markup at all",
        "<root result=\"0\"",        // no ">"
        "<root result=\"0></root>",  // broken attribute
        "<!-- only a comment -->",
        "<root><a></root>",
        nested + "</root>",
        deep,
    };
    for (const std::string& text : cases) {
        AnswerFrame frame;
        EXPECT_FALSE(frame.Parse(text)) << text.substr(0, 40);
        EXPECT_EQ(frame.Root(), nullptr);
    }
}

// A 4 MiB attribute must come back complete, with no truncation.
TEST(AnswerFrame, HugeAttributeIsReadWhole) {
    const std::string value(4 * 1024 * 1024, 'x');
    AnswerFrame frame;
    ASSERT_TRUE(frame.Parse("<root url=\"" + value + "\"/>"));
    std::wstring url;
    ReadText(*frame.Root(), "url", url);
    EXPECT_EQ(url.size(), value.size());
}

TEST(AnswerFrame, ConversionsFollowTheCLibraryAndLeaveAbsentFieldsAlone) {
    AnswerFrame frame;
    ASSERT_TRUE(frame.Parse(
        "<root a=\"12abc\" b=\"abc\" c=\" -7\" d=\"99999999999\" e=\"3.1.4\" f=\" +2.5x\" "
        "g=\"x2\" h=\"TRUE\" i=\"On\" j=\"yes\" k=\"1\" t=\"Z\xC3\xBCrich\"/>"));
    const tinyxml2::XMLElement& root = *frame.Root();
    const struct {
        const char* name;
        int32_t expected;
    } integers[] = {{"a", 12}, {"b", 0}, {"c", -7}, {"d", 2147483647}};
    for (const auto& c : integers) {
        int32_t value = 55;
        ReadInteger(root, c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
    const struct {
        const char* name;
        double expected;
    } reals[] = {{"e", 3.1}, {"f", 2.5}, {"g", 0.0}};
    for (const auto& c : reals) {
        double value = 9.0;
        ReadReal(root, c.name, value);
        EXPECT_DOUBLE_EQ(value, c.expected) << c.name;
    }
    const struct {
        const char* name;
        bool expected;
    } booleans[] = {{"h", true}, {"i", true}, {"j", false}, {"k", true}};
    for (const auto& c : booleans) {
        bool value = !c.expected;
        ReadBool(root, c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
    std::wstring text;
    ReadText(root, "t", text);
    EXPECT_EQ(text, L"Z\u00FCrich");

    // An absent attribute leaves all four kinds unchanged, including the float overload of
    // ReadReal.
    int32_t integer = 41;
    float real = 1.5f;
    bool flag = true;
    std::wstring kept = L"kept";
    ReadInteger(root, "missing", integer);
    ReadReal(root, "missing", real);
    ReadBool(root, "missing", flag);
    ReadText(root, "missing", kept);
    EXPECT_EQ(integer, 41);
    EXPECT_EQ(real, 1.5f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(kept, L"kept");
}

// A version beyond the range of float is held as the largest float of its sign.
TEST(AnswerFrame, RealsBeyondTheRangeOfFloatAreClamped) {
    // 1e39 and -1e39 are beyond the range of float and become plus or minus FLT_MAX. 1e-60
    // underflows to 0.
    AnswerFrame frame;
    ASSERT_TRUE(frame.Parse("<root a=\"1e39\" b=\"-1e39\" c=\"2.5\" d=\"1e-60\"/>"));
    const struct {
        const char* name;
        float expected;
    } cases[] = {{"a", FLT_MAX}, {"b", -FLT_MAX}, {"c", 2.5f}, {"d", 0.0f}};
    for (const auto& c : cases) {
        float value = 9.0f;
        ReadReal(*frame.Root(), c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

}  // namespace
