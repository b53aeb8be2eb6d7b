#pragma once
// The client's skin on Qt's offscreen platform, once per test binary, with message boxes
// recorded and answered by the test.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"

namespace test_support {

class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (scope_ == nullptr) {
            scope_ = new SkinUI::ApplicationScope(argc_, argv_);
            ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane"));
        }
    }
    void TearDown() override { SkinUI::Testing::AnswerMessageBoxes({}); }

    // Every box is recorded and answered with `answer`.
    void AnswerBoxes(std::function<int(const SkinUI::Testing::MessageBoxSeen&)> answer) {
        SkinUI::Testing::AnswerMessageBoxes(
            [this, answer](const SkinUI::Testing::MessageBoxSeen& box) {
                boxes_.push_back(box);
                return answer(box);
            });
    }

    std::vector<SkinUI::Testing::MessageBoxSeen> boxes_;

private:
    static inline int argc_ = 1;
    static inline char name_[14] = "modules_tests";
    static inline char* argv_[2] = {name_, nullptr};
    static inline SkinUI::ApplicationScope* scope_ = nullptr;
};

}  // namespace test_support
