// Templates of FormatText come from string tables: a template that does not fit its arguments
// must come back as written, never read an argument that is not there.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "app/strings.h"

namespace {

TEST(FormatText, ATemplateThatDoesNotFitItsArgumentsComesBackAsWritten) {
    const int number = 7;
    const wchar_t* text = L"x";
    EXPECT_EQ(FormatText(L"%s left", number), L"%s left");      // a number for a text
    EXPECT_EQ(FormatText(L"%d left", text), L"%d left");        // a text for a number
    EXPECT_EQ(FormatText(L"%.2f GB", number), L"%.2f GB");      // an integer for a real
    EXPECT_EQ(FormatText(L"%d of %d", number), L"%d of %d");    // one argument too few
    EXPECT_EQ(FormatText(L"%s%n", text, &number), L"%s%n");     // never writes back
    EXPECT_EQ(FormatText(L"abc %"), L"abc %");                  // unfinished
    EXPECT_EQ(FormatText(L"abc %5"), L"abc %5");                // unfinished after a width
    EXPECT_EQ(FormatText(L"%q", number), L"%q");                // unknown
    EXPECT_EQ(FormatText(L"%1$s", text), L"%1$s");              // no positions on Windows
    EXPECT_EQ(FormatText(L"[%99999d]", number), L"[%99999d]");  // field wider than any text
    EXPECT_EQ(FormatText(L"[%*d]", 1 << 30, number), L"[%*d]");
    EXPECT_EQ(FormatText(L"[%.*f]", text, 1.0), L"[%.*f]");  // a text for a precision
}

TEST(FormatText, ArgumentsAreReadAsTheConversionsSay) {
    const struct {
        std::wstring formatted;
        const wchar_t* expected;
    } cases[] = {
        {FormatText(L"%u", -1), L"4294967295"},  // an int seen as unsigned
        {FormatText(L"%d", 4294967295u), L"-1"},
        {FormatText(L"%hd", 70000), L"4464"},  // cut to a short
        {FormatText(L"%x|%X|%#o", 255u, 255u, 8), L"ff|FF|010"},
        {FormatText(L"%lld", INT64_MIN), L"-9223372036854775808"},
        {FormatText(L"%ld", int64_t(1) << 40), L"1099511627776"},
        {FormatText(L"%2.2d:%.2d", 5, 7), L"05:07"},
        {FormatText(L"[%*d|%-*d]", 4, 1, 3, 2), L"[   1|2  ]"},
        {FormatText(L"[%*d]", -3, 1), L"[1  ]"},  // a negative width left-aligns
        {FormatText(L"[%.*s|%.2s]", 2, L"abcd", L"xyz"), L"[ab|xy]"},
        {FormatText(L"%s|%s", std::wstring(L"wide"), std::string("narrow")), L"wide|narrow"},
        {FormatText(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {FormatText(L"%e|%g|%.0f", 12345.678, 0.0001, 2.5), L"1.234568e+04|0.0001|2"},
        {FormatText(L"%d%%", 50), L"50%"},
        {FormatText(L"no conversion"), L"no conversion"},
        {FormatText(L"%d", 1, 2), L"1"},  // unused arguments are ignored, as in C
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.formatted, c.expected);
    }
}

// A real number takes at most a few hundred characters, whatever the value.
TEST(FormatText, WidestNumbersFitTheirBound) {
    EXPECT_EQ(FormatText(L"%.0f", 1e308).size(), 309u);
    EXPECT_EQ(FormatText(L"%.3f", -1.7976931348623157e308).size(), 314u);
    EXPECT_EQ(FormatText(L"%65535.1f", 1.0).size(), 65535u);
}

}  // namespace
