// The one-key button, the progress views and the score gauge, on the client's main window
// layout.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <atomic>

#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/one_key_button.h"
#include "views/progress_views.h"
#include "views/views_environment.h"

namespace {

using SkinUI::Testing::RunOnUiThread;
using views_test::LayoutDialog;

// Child view ids in MainDialog.xml, looked up through GetChild and GetChildById.
constexpr UINT kOneKey = 100030;
constexpr UINT kStepPanel = 100040;
constexpr UINT kFirstStep = 100043;
constexpr UINT kStepBar = 100060;

// 3725 is 1 h 2 min 5 s. 360000 is 100 hours, which shows that the hours field grows past two
// digits.
TEST(OneKeyClock, FormatsHoursMinutesSeconds) {
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"00:00:00"},    {59, L"00:00:59"},   {60, L"00:01:00"},
        {3600, L"01:00:00"}, {3725, L"01:02:05"}, {360000, L"100:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(OneKeyClockText(seconds), text) << seconds;
    }
}

// The init callback sets the connected state and checks the labels. Then the window's clock timer
// must tick twice before the dialog ends itself, with EndLater as a 10-second fallback.
TEST(OneKeyButton, FollowsTheStateAndRunsTheClockOnlyWhileConnected) {
    std::atomic<int> clockTicks{0};
    LayoutDialog dialog(L"MainDialog.xml", [&](LayoutDialog& d) {
        auto* button = d.GetChild<COnyKeyButton>(kOneKey);
        ASSERT_NE(button, nullptr);
        button->SetState(COnyKeyButton::kConnected);
        EXPECT_EQ(d.GetChildById(100031)->GetText(), SkinUI::GetString(L"IDS_ONE_KEY_CONNECTED"));
        EXPECT_EQ(d.GetChildById(100033)->GetText(),
                  SkinUI::GetString(L"IDS_ONE_KEY_CONNECTED_DESC"));
        EXPECT_TRUE(d.GetChildById(100032)->IsVisible());
        EXPECT_EQ(d.GetChildById(100034)->GetImage(), L"route_bt1.png");
    });
    // Timer 2 of the window drives the clock, as the main window's handler does.
    dialog.map.AddHandle(WM_TIMER, [&](CSkinMsgTarget&, WPARAM id, LPARAM) -> LRESULT {
        // Only the button's clock timer counts; any other timer is ignored and answered with 0.
        if (id == COnyKeyButton::kClockTimerId) {
            dialog.GetChild<COnyKeyButton>(kOneKey)->ClockTick();
            if (++clockTicks == 2) {
                dialog.EndDialog(IDOK);
            }
        }
        return 0;
    });
    // Closes the dialog after 10 s if the timer never fires. The assignment after DoModal disarms
    // it.
    const auto guard = views_test::EndLater(dialog, 10000);
    ASSERT_EQ(dialog.DoModal(), IDOK) << "the clock timer did not run";
    *guard = false;
    auto* button = dialog.GetChild<COnyKeyButton>(kOneKey);
    // The first tick shows 0 s.
    EXPECT_EQ(dialog.GetChildById(100032)->GetText(), L"00:00:01");

    // Leaving the connected state hides the clock and swaps the button image.
    button->SetState(COnyKeyButton::kDisconnecting);
    EXPECT_FALSE(dialog.GetChildById(100032)->IsVisible());
    EXPECT_EQ(dialog.GetChildById(100034)->GetImage(), L"route_bt2.png");
    EXPECT_EQ(dialog.GetChildById(100031)->GetText(),
              SkinUI::GetString(L"IDS_ONE_KEY_DISCONNECTING"));

    // Back to idle, the clock text returns to zero.
    button->SetState(COnyKeyButton::kIdle);
    EXPECT_EQ(dialog.GetChildById(100032)->GetText(), L"00:00:00");
    EXPECT_EQ(dialog.GetChildById(100034)->GetImage(), L"route_bt.png");
    EXPECT_EQ(dialog.GetChildById(100031)->GetText(),
              SkinUI::GetString(L"IDS_ONE_KEY_MAKE_CONNECT"));
    // Ticks outside the connected state are expected to leave the display at zero, including the
    // one taken just after switching to connecting.
    button->ClockTick();
    button->SetState(COnyKeyButton::kConnecting);
    button->ClockTick();
    EXPECT_EQ(dialog.GetChildById(100032)->GetText(), L"00:00:00")
        << "a new state resets the clock";
}

// With interval 200 and step 4, two timer ticks move the position to 2 × 4 = 8. After
// StopAnimation the position stays kStopped even if a tick arrives.
TEST(ProgressViews, AnimationIntervalDefaultsTo50MsAndTicksMoveByTheStep) {
    CSkinProgressEx configured;
    configured.InitAttribute(L"AnimationInterval", L"200");
    configured.InitAttribute(L"AnimationStep", L"4");
    configured.InitAttribute(L"AnimationImage", L"ProgressBar.png");
    EXPECT_EQ(configured.GetAnimationInterval(), 200u);
    EXPECT_EQ(configured.GetAttribute(L"AnimationImage"), L"ProgressBar.png");
    configured.StartAnimation();
    configured.HandleTimer();
    configured.HandleTimer();
    EXPECT_EQ(configured.GetAnimationPos(), 8);
    configured.StopAnimation();
    EXPECT_EQ(configured.GetAnimationPos(), CSkinProgressEx::kStopped);
    configured.HandleTimer();
    EXPECT_EQ(configured.GetAnimationPos(), CSkinProgressEx::kStopped);

    int positionAfterRun = 0;
    // The layout's bar sets no interval, so it runs at the 50 ms default for about 500 ms on the
    // real window timer.
    LayoutDialog dialog(L"MainDialog.xml", [&](LayoutDialog& d) {
        auto* bar = d.GetChild<CSkinProgressEx>(kStepBar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetAnimationInterval(), 50u);  // the layout sets none
        d.GetChildById(kStepPanel)->SetVisible(true);
        bar->StartAnimation();
        RunOnUiThread(
            [&, bar] {
                positionAfterRun = bar->GetAnimationPos();
                d.EndDialog(IDOK);
            },
            500);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GT(positionAfterRun, 0) << "the view's timer never ticked";
    // Positions move only by whole steps, so any reading is a multiple of the default step.
    EXPECT_EQ(positionAfterRun % CSkinProgressEx::kDefaultStep, 0);
}

// The colour drawn inside a stopped step view, from a picture of the window.
QColor StepColour(bool success) {
    // Start, set the result, then stop, so the view draws its stopped image. The window picture is
    // saved to a temporary PNG and one pixel of it is read back.
    test_support::TempFolder folder;
    const std::wstring png = (folder.Path() / "steps.png").wstring();
    LayoutDialog dialog(L"MainDialog.xml", [&](LayoutDialog& d) {
        d.GetChildById(kStepPanel)->SetVisible(true);
        auto* step = d.GetChild<CProgView>(kFirstStep);
        step->StartAnimation();
        step->SetSuccess(success);
        step->StopAnimation();
        RunOnUiThread(
            [&] {
                EXPECT_TRUE(SkinUI::Testing::GrabWindow(d.GetHWND(), png));
                d.EndDialog(IDOK);
            },
            50);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const QImage picture(QString::fromStdWString(png));
    CSkinView* step = dialog.GetChildById(kFirstStep);
    // Page 101 starts at y 96 (header 56, tabs 40); the panel lies at (20, 300) in it. The
    // point is inside the disc, above the image's tick or cross.
    const SkinUI::Rect rect = step->GetRect();
    // The x coordinate is the horizontal centre of the step view. The y coordinate is 5 pixels
    // below its top edge, both offset by the page and panel origins.
    return picture.pixelColor(20 + rect.left + rect.Width() / 2, 96 + 300 + rect.top + 5);
}

// The default is success. The colour checks only require failure to be mostly red and success
// mostly green, not exact values.
TEST(ProgressViews, StoppedStepShowsFailureOrSuccessImage) {
    CProgView step;
    EXPECT_EQ(step.StoppedImage(), L"ProgSuccess.png");
    step.SetSuccess(false);
    EXPECT_EQ(step.StoppedImage(), L"ProgFail.png");

    const QColor failed = StepColour(false);
    EXPECT_GT(failed.red(), 150) << failed.name().toStdString();
    EXPECT_LT(failed.green(), 120) << failed.name().toStdString();
    const QColor succeeded = StepColour(true);
    EXPECT_GT(succeeded.green(), 100) << succeeded.name().toStdString();
    EXPECT_LT(succeeded.red(), 100) << succeeded.name().toStdString();
}

// Each digit is 11 pixels wide. For 100 the three digits sit at left 45, 56 and 67.
TEST(ScoreView, DigitsAndColoursFollowTheScore) {
    const SkinUI::Rect gauge{0, 0, 120, 120};
    const std::vector<ScoreDigit> zero = ScoreDigits(0, gauge);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].image, L"scoresNumRed.png");
    EXPECT_EQ(zero[0].digit, 0);
    // Centred: 8 + (104 - 11) / 2 + 2 = 56; y: (120 - 31) / 2 + 9 = 53.
    EXPECT_EQ(zero[0].rect.left, 56);
    EXPECT_EQ(zero[0].rect.top, 53);

    const std::vector<ScoreDigit> full = ScoreDigits(100, gauge);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].digit, 1);
    EXPECT_EQ(full[1].digit, 0);
    EXPECT_EQ(full[2].digit, 0);
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(full[i].image, L"scoresNumGreen.png");
        EXPECT_EQ(full[i].rect.left, 45 + 11 * static_cast<int>(i));  // 8 + (104 - 33) / 2 + 2
    }
    EXPECT_EQ(ScoreDigits(75, gauge)[0].image, L"scoresNumYellow.png");
    EXPECT_EQ(ScoreDigits(75, gauge).size(), 2u);
    // 250 is treated as 100, so it gives three digits.
    EXPECT_EQ(ScoreDigits(250, gauge).size(), 3u) << "scores are clamped to 100";

    // The boundary pairs 59/60 and 79/80 fix the thresholds: below 60 uses the red image, 60 to 79
    // uses route_bt.png, and 80 and above uses green.
    const std::pair<int, const wchar_t*> pies[] = {
        {0, L"scoresRed.png"}, {59, L"scoresRed.png"},   {60, L"route_bt.png"},
        {79, L"route_bt.png"}, {80, L"scoresGreen.png"}, {100, L"scoresGreen.png"},
    };
    for (const auto& [score, image] : pies) {
        EXPECT_STREQ(ScorePieImage(score), image) << score;
    }
}

}  // namespace
