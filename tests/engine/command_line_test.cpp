/*
 * Checks SplitCommandLine against a table of lines and their expected UTF-8 arguments, covering
 * blank input, quoting, doubled quotes, backslash runs before quotes, unclosed quotes and
 * non-ASCII text.
 */
#include "engine/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    struct Case {
        const wchar_t* line;
        std::vector<std::string> arguments;
    };
    // Backslashes stay literal unless a quote follows: two before a quote become one and the quote
    // opens quoting, while one before a quote escapes it.
    const Case cases[] = {
        {L"", {}},
        {L"   \t ", {}},
        {L"prog", {"prog"}},
        {L"  prog  a   b ", {"prog", "a", "b"}},
        {L"\"/opt/my dir/prog\" --x", {"/opt/my dir/prog", "--x"}},
        {L"\"unclosed program", {"unclosed program"}},
        {L"prog \"a b\" c", {"prog", "a b", "c"}},
        {L"prog a\"b c\"d", {"prog", "ab cd"}},
        {L"prog \"\"", {"prog", ""}},
        {L"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
        {L"prog a\\\\b", {"prog", "a\\\\b"}},
        {L"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        {L"prog a\\\"b", {"prog", "a\"b"}},
        {L"prog \"open to the end", {"prog", "open to the end"}},
        {L"c:\\dir\\prog.exe x", {"c:\\dir\\prog.exe", "x"}},
        {L"prog \u00e9t\u00e9", {"prog", "\xc3\xa9t\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments)
            << "line: " << testing::PrintToString(std::wstring(c.line));
    }
}

}  // namespace
