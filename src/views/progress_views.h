#pragma once
// Progress views with an animation: CSkinProgressEx (a bar with an image sweeping across it),
// CProgView (a step indicator: a spinner while the step runs, a success or failure image once
// it is done) and CScoreView (a round score gauge with a radar sweep and a three-digit number).
//
// The animation runs on the view's own timer. Start and stop may be called from any thread
// (the connection workers drive the step views).

#include <atomic>
#include <string>
#include <vector>

#include "skin/skin_controls.h"

class CSkinProgressEx : public CSkinProgress {
public:
    static constexpr int kStopped = -1;
    static constexpr UINT kDefaultIntervalMs = 50;
    static constexpr int kDefaultStep = 10;

    ~CSkinProgressEx() override;
    void HandleTimer() override;
    // Reads AnimationImage, AnimationInterval and AnimationStep, then the base attributes.
    void InitAttribute(const std::wstring& name, const std::wstring& value) override;
    void DrawForeground(SkinUI::Graphics& graphics) override;
    const wchar_t* GetClassName() const override { return L"CSkinProgressEx"; }

    // Position 0 and the timer running at the animation interval.
    void StartAnimation();
    // Position -1 (stopped) and the timer stopped.
    void StopAnimation();
    int GetAnimationPos() const { return animationPos_; }
    UINT GetAnimationInterval() const { return interval_; }

protected:
    // The position, reset to 0 once it has passed `limit` (the drawing's wrap).
    int WrappedAnimationPos(int limit);

private:
    std::atomic<int> animationPos_{kStopped};
    std::atomic<int> animationStep_{kDefaultStep};
    std::atomic<UINT> interval_{kDefaultIntervalMs};
};

// Spins "ProgNow.png" over "ProgNowBkg.png" while animating (10° a tick by default); once
// stopped shows "ProgSuccess.png", or "ProgFail.png" when the step failed.
class CProgView : public CSkinProgressEx {
public:
    void DrawForeground(SkinUI::Graphics& graphics) override;
    const wchar_t* GetClassName() const override { return L"CProgView"; }

    void SetSuccess(bool success);
    bool GetSuccess() const { return success_; }
    // What the view shows now when it is stopped.
    std::wstring StoppedImage() const;

private:
    std::atomic<bool> success_{true};
};

// One digit of the score's number: frame `digit` of `image`, drawn at `rect`.
struct ScoreDigit {
    std::wstring image;
    int digit = 0;
    SkinUI::Rect rect;
};
// The digits of score p (0-100) in a gauge occupying `bounds`, left to right.
std::vector<ScoreDigit> ScoreDigits(int score, const SkinUI::Rect& bounds);
// The texture of the score's pie: red up to 59, blue up to 79, green from 80.
const wchar_t* ScorePieImage(int score);

// The position (0-100) is the score; the animation position the radar's angle.
class CScoreView : public CSkinProgressEx {
public:
    void DrawForeground(SkinUI::Graphics& graphics) override;
    const wchar_t* GetClassName() const override { return L"CScoreView"; }
};
