#pragma once
// The drawing surface handed to views: the few operations custom views need (transforms,
// images scaled into rectangles, image frames, texture-filled pies, text).

#include <string>

#include "skin/skin_types.h"

class QPainter;

namespace SkinUI {

struct TextStyle {
    std::wstring colorKey;  // ID_COLOR_*; empty: the skin's text colour
    int pointSize = 0;      // 0: the default size
    bool bold = false;
    std::wstring align;  // "left" (default), "center", "right"
};

class Graphics {
public:
    // bounds: the view's rectangle in the painter's coordinates.
    Graphics(QPainter& painter, const Rect& bounds);

    Rect GetBounds() const { return bounds_; }

    void SetSmoothingHighQuality();
    void TranslateTransform(float dx, float dy);
    void RotateTransform(float degrees);  // clockwise, as on screen
    void ResetTransform();

    void DrawImage(const std::wstring& image, const Rect& dest);
    void DrawImage(const std::wstring& image, float x, float y, float width, float height);
    // Natural size, centred in dest; scaled down when larger.
    void DrawImageCentred(const std::wstring& image, const Rect& dest);
    // Frame `frame` of an image that holds frameCount frames side by side.
    void DrawImageFrame(const std::wstring& image, int frame, int frameCount, const Rect& dest);
    // A pie in box, angles in degrees clockwise from three o'clock, filled with the image as
    // a texture brush whose origin is textureOrigin.
    void FillPieTexture(const std::wstring& image, const Rect& box, float startAngle,
                        float sweepAngle, Point textureOrigin);
    void FillRect(const Rect& rect, const std::wstring& colorKey, long radius = 0);
    void DrawText(const std::wstring& text, const Rect& rect, const TextStyle& style);
    // What a view the skin could not make looks like: a framed label.
    void DrawPlaceholder(const Rect& rect, const std::wstring& label);

private:
    QPainter& painter_;
    Rect bounds_;
};

}  // namespace SkinUI
