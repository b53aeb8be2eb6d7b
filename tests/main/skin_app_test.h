#pragma once
// Test suites that show the client's windows: one application object per suite, the client's
// own skin loaded, web pages answered by the skin's fake web backend.

#include <gtest/gtest.h>

#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"

namespace session_test {

class SkinAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scope_ = new SkinUI::ApplicationScope(argc_, argv_);
        SkinUI::Testing::UseFakeWebBackend();
        ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane"));
    }
    static void TearDownTestSuite() { delete scope_; }

private:
    static inline int argc_ = 1;
    static inline char name_[11] = "main_tests";
    static inline char* argv_[2] = {name_, nullptr};
    static inline SkinUI::ApplicationScope* scope_ = nullptr;
};

}  // namespace session_test
