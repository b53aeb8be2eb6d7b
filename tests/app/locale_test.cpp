// The application object applies the user's locale to the whole process (the UI toolkit calls
// setlocale(LC_ALL, "")). Texts the client writes with "%.2f" must keep "." as their decimal
// point under a locale that writes ",".
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/strings.h"
#include "skin/skin_app.h"
#include "skin/skin_text.h"
#include "support/temp_folder.h"

namespace {

constexpr char kCommaLocale[] = "de_DE.UTF-8";

bool LocaleExists(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr) {
        return false;
    }
    freelocale(locale);
    return true;
}

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // Machines without the locale get it compiled into a folder of the test's own.
        if (!LocaleExists(kCommaLocale)) {
            const std::string command =
                "localedef -i de_DE -f UTF-8 '" + (locales_.Path() / kCommaLocale).string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << "localedef failed";
            setenv("LOCPATH", locales_.Path().c_str(), 1);
            ASSERT_TRUE(LocaleExists(kCommaLocale));
        }
        setenv("LC_ALL", kCommaLocale, 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application_ = std::make_unique<SkinUI::ApplicationScope>(argc_, argv_);
        // The set-up itself must have worked, or the test below proves nothing.
        ASSERT_STREQ(localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        application_.reset();
        setlocale(LC_ALL, "C");
        unsetenv("LC_ALL");
    }

private:
    test_support::TempFolder locales_;
    int argc_ = 1;
    char name_[10] = "app_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<SkinUI::ApplicationScope> application_;
};

TEST_F(CommaLocale, NumbersKeepTheirPointOnceTheApplicationExists) {
    EXPECT_EQ(FormatSize(1536), L"1.50KB");
    EXPECT_EQ(FormatSize(-3221225472.0), L"-3.00GB");
    EXPECT_EQ(FormatText(L"%.2f%s", 86400 / 86400.0, L"d"), L"1.00d");
    EXPECT_EQ(FormatText(L"%g|%e", 0.5, 1500.0), L"0.5|1.500000e+03");
    EXPECT_EQ(SkinUI::StringFormat(L"%.1f", 2.5), L"2.5");
    // The thread's locale is the user's again after formatting.
    EXPECT_STREQ(localeconv()->decimal_point, ",");
}

}  // namespace
