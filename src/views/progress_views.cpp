/*
 * The animated progress views share one mechanism. The view timer adds the step to an atomic
 * position each tick, and each DrawForeground turns that position into a picture, wrapping it to 0
 * past its own limit. The bar slides an image across; the step indicator and score gauge use the
 * position as an angle in degrees. Position -1 means stopped.
 */
#include "views/progress_views.h"

#include <algorithm>

#include "skin/skin_graphics.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"

namespace {

constexpr int kFullTurn = 360;
constexpr int kDigitWidth = 11;
constexpr int kDigitHeight = 15;
constexpr int kDigitFrames = 10;

SkinUI::Rect Shrunk(const SkinUI::Rect& rect, int by) {
    return SkinUI::Rect{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// Draws an image rotated by `degrees` about the centre of `rect`, scaled to its size.
void DrawRotated(SkinUI::Graphics& graphics, const std::wstring& image, const SkinUI::Rect& rect,
                 int degrees) {
    const float width = static_cast<float>(rect.Width());
    const float height = static_cast<float>(rect.Height());
    graphics.SetSmoothingHighQuality();
    // Moves the origin to the centre and rotates about it, so drawing at minus half the size
    // centres the image there. The reset keeps the rotation off later drawing.
    graphics.TranslateTransform(static_cast<float>(rect.left) + width / 2,
                                static_cast<float>(rect.top) + height / 2);
    graphics.RotateTransform(static_cast<float>(degrees));
    graphics.DrawImage(image, -width / 2, -height / 2, width, height);
    graphics.ResetTransform();
}

}  // namespace

CSkinProgressEx::~CSkinProgressEx() = default;

void CSkinProgressEx::InitAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"AnimationInterval") {
        const long interval = SkinUI::StringToLong(value);
        // A zero, negative or unparsable interval falls back to 50 ms.
        interval_ = interval > 0 ? static_cast<UINT>(interval) : kDefaultIntervalMs;
    } else if (name == L"AnimationStep") {
        animationStep_ = static_cast<int>(SkinUI::StringToLong(value));
    }
    // AnimationImage is kept as an attribute by the base.
    CSkinProgress::InitAttribute(name, value);
}

void CSkinProgressEx::StartAnimation() {
    animationPos_ = 0;
    SetControlTimer(interval_);
}

void CSkinProgressEx::StopAnimation() {
    animationPos_ = kStopped;
    KillControlTimer();
    Invalidate();
}

void CSkinProgressEx::HandleTimer() {
    // The compare-exchange advances only from the value just read. If StopAnimation wrote -1 in
    // between, the exchange fails and the view stays stopped.
    int pos = animationPos_;
    if (pos != kStopped) {
        animationPos_.compare_exchange_strong(pos, pos + animationStep_);
    }
    Invalidate();
}

int CSkinProgressEx::WrappedAnimationPos(int limit) {
    int pos = animationPos_;
    // The reset is a compare-exchange too, so a stop or restart written meanwhile is kept. This
    // drawing still uses 0.
    if (pos > limit) {
        animationPos_.compare_exchange_strong(pos, 0);
        pos = 0;
    }
    return pos;
}

// The image enters at the left edge, crosses the bar at one step a tick and starts over once
// it has left at the right edge.
void CSkinProgressEx::DrawForeground(SkinUI::Graphics& graphics) {
    CSkinProgress::DrawForeground(graphics);
    const std::wstring image = GetAttribute(L"AnimationImage");
    if (animationPos_ == kStopped || image.empty()) {
        return;
    }
    const SkinUI::Rect bounds = graphics.GetBounds();
    const SkinUI::Size size = SkinUI::GetImageSize(image);
    // A zero-size image still gets width 1, and the height is kept between 1 and the bar's height.
    const int width = std::max(size.cx, 1);
    const int height = std::clamp(size.cy, 1, std::max(bounds.Height(), 1));
    // The wrap limit is the bar's width plus the image's width. For a 100-wide bar and a 20-wide
    // image, at 0 the image lies just left of the bar, at 120 just right of it, and past 120 it
    // starts over.
    const int pos = WrappedAnimationPos(bounds.Width() + width);
    const int left = bounds.left + pos - width;
    const int top = bounds.top + (bounds.Height() - height) / 2;
    graphics.DrawImage(image, SkinUI::Rect{left, top, left + width, top + height});
}

void CProgView::SetSuccess(bool success) {
    success_ = success;
    Invalidate();
}

std::wstring CProgView::StoppedImage() const {
    return success_ ? L"ProgSuccess.png" : L"ProgFail.png";
}

void CProgView::DrawForeground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect rect = graphics.GetBounds();
    // The base bar is not drawn here; a stopped view shows only the success or failure image.
    if (GetAnimationPos() == kStopped) {
        graphics.DrawImage(StoppedImage(), rect);
        return;
    }
    const int angle = WrappedAnimationPos(kFullTurn);
    graphics.DrawImage(L"ProgNowBkg.png", rect);
    DrawRotated(graphics, L"ProgNow.png", rect, angle);
}

const wchar_t* ScorePieImage(int score) {
    if (score <= 59) {
        return L"scoresRed.png";
    }
    return score <= 79 ? L"route_bt.png" : L"scoresGreen.png";
}

std::vector<ScoreDigit> ScoreDigits(int score, const SkinUI::Rect& bounds) {
    // Clamped first, so the colour, the digit count and the digits all come from 0-100.
    const int p = std::clamp(score, 0, 100);
    const wchar_t* image = p >= 80   ? L"scoresNumGreen.png"
                           : p >= 60 ? L"scoresNumYellow.png"
                                     : L"scoresNumRed.png";
    // Only 100 gets three digits. The divisor then walks 100, 10, 1, so 57 gives 5 and 7, and 100
    // gives 1, 0, 0.
    const int count = p == 100 ? 3 : (p >= 10 ? 2 : 1);
    // Centres the digits in the bounds less 8 on each side, then shifts them 2 right. For an
    // 80-wide gauge and two 11-wide digits, the first digit starts 31 past the left edge.
    const int x = bounds.left + 8 + ((bounds.Width() - 16) - count * kDigitWidth) / 2 + 2;
    const int y = bounds.top + (bounds.Height() - 31) / 2 + 9;
    std::vector<ScoreDigit> digits;
    int divisor = count == 3 ? 100 : (count == 2 ? 10 : 1);
    for (int i = 0; i < count; ++i, divisor /= 10) {
        const int left = x + i * kDigitWidth;
        digits.push_back({image, (p / divisor) % 10,
                          SkinUI::Rect{left, y, left + kDigitWidth, y + kDigitHeight}});
    }
    return digits;
}

void CScoreView::DrawForeground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect rect = graphics.GetBounds();
    const int score = static_cast<int>(std::clamp<std::int64_t>(GetPos(), 0, 100));

    graphics.DrawImage(L"route_bt_bj.png", rect);
    const SkinUI::Rect pie{rect.left + 8, rect.top + 8, rect.left + 8 + (rect.Width() - 17),
                           rect.top + 8 + (rect.Height() - 17)};
    // The pie always ends at 270 degrees. A score of 75 sweeps 270 degrees starting from 0, and
    // 100 fills the circle.
    const int sweep = score * 360 / 100;
    graphics.SetSmoothingHighQuality();
    graphics.FillPieTexture(ScorePieImage(score), pie, static_cast<float>(270 - sweep),
                            static_cast<float>(sweep), SkinUI::Point{pie.left, pie.top});

    // The radar is drawn only while animating, beneath the dial face and the digits.
    if (GetAnimationPos() != kStopped) {
        DrawRotated(graphics, L"scoresRadar.png", Shrunk(rect, 11), WrappedAnimationPos(kFullTurn));
    }

    graphics.DrawImage(L"scoresBkg.png", Shrunk(rect, 7));
    for (const ScoreDigit& digit : ScoreDigits(score, rect)) {
        graphics.DrawImageFrame(digit.image, digit.digit, kDigitFrames, digit.rect);
    }
}
