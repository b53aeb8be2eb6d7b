/*
 * Checks that CTervane::InitInstance refuses a second start. With the single-instance lock already
 * held, it shows one message box, asks the holder to activate, and returns false before setting
 * paths, loading the skin or making its dialog.
 */
#include "app/tervane_app.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/paths.h"
#include "platform/event.h"
#include "platform/single_instance.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "support/temp_folder.h"

namespace {

TEST(CTervane, ASecondStartShowsTheFixedBoxActivatesTheFirstAndStops) {
    test_support::TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::Event activated(true);
    // Taking the lock first makes the app under test the second start. The callback sets the event
    // when it is asked to activate.
    auto running = platform::SingleInstance::Acquire("Tervane", [&] { activated.Set(); });
    ASSERT_NE(running, nullptr);

    int argc = 1;
    char name[] = "app_tests";
    char* argv[] = {name, nullptr};
    SkinUI::ApplicationScope scope(argc, argv);
    SkinUI::Testing::MessageBoxSeen seen;
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        seen = box;
        return IDOK;
    });
    bool dialogMade = false;
    CTervane app([&] {
        dialogMade = true;
        return std::unique_ptr<CSkinDialog>();
    });
    // Paths are cleared, so any set-up done by InitInstance would show as a non-empty database
    // path below.
    SetProcessPaths(L"", L"");

    EXPECT_FALSE(app.InitInstance());
    // The answerer is removed so it no longer captures this test's locals.
    SkinUI::Testing::AnswerMessageBoxes({});
    EXPECT_EQ(seen.text, L"岚舟加速器已在后台运行，请双击任务栏小图标激活程序");
    EXPECT_EQ(seen.caption, L"只能运行一个实例");
    EXPECT_EQ(seen.style, 0x40u);
    EXPECT_TRUE(activated.Wait(5000));
    // Nothing of the process was set up: no paths (so no database) and no skin.
    EXPECT_TRUE(DatabasePath().empty());
    EXPECT_TRUE(SkinUI::GetSkinFolder().empty());
    EXPECT_FALSE(dialogMade);
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
