/*
 * Wraps a QPainter with the small drawing set views use, taking images from skin::SkinImage and
 * colours from GetColor by key. Transforms, rotations and the font and pen set by DrawText stay on
 * the painter for every later call until ResetTransform or a new setting. Only DrawPlaceholder
 * saves and restores the painter's state, so it leaves nothing changed behind it.
 */
#include "skin/skin_graphics.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "skin/qt/images.h"
#include "skin/skin_resources.h"

namespace SkinUI {
namespace {
QRectF ToQt(const Rect& r) {
    return QRectF(r.left, r.top, r.Width(), r.Height());
}
// An empty key gives the fallback; any other key is looked up as a skin colour.
QColor ColorOf(const std::wstring& key, QRgb fallback) {
    return key.empty() ? QColor::fromRgba(fallback) : QColor::fromRgba(GetColor(key));
}
}  // namespace

Graphics::Graphics(QPainter& painter, const Rect& bounds) : painter_(painter), bounds_(bounds) {}

void Graphics::SetSmoothingHighQuality() {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}
void Graphics::TranslateTransform(float dx, float dy) {
    painter_.translate(dx, dy);
}
void Graphics::RotateTransform(float degrees) {
    painter_.rotate(degrees);
}
void Graphics::ResetTransform() {
    painter_.resetTransform();
}

void Graphics::DrawImage(const std::wstring& image, const Rect& dest) {
    painter_.drawImage(ToQt(dest), skin::SkinImage(image));
}

void Graphics::DrawImage(const std::wstring& image, float x, float y, float width, float height) {
    painter_.drawImage(QRectF(x, y, width, height), skin::SkinImage(image));
}

// An image that fits keeps its size; a larger one shrinks with its aspect kept. For example, a
// 64x32 image in a 32x32 dest becomes 32x16, centred on dest's centre.
void Graphics::DrawImageCentred(const std::wstring& image, const Rect& dest) {
    const QImage pixmap = skin::SkinImage(image);
    QSizeF size = pixmap.size();
    if (size.width() > dest.Width() || size.height() > dest.Height()) {
        size.scale(dest.Width(), dest.Height(), Qt::KeepAspectRatio);
    }
    const QRectF area = ToQt(dest);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    painter_.drawImage(target, pixmap);
}

void Graphics::DrawImageFrame(const std::wstring& image, int frame, int frameCount,
                              const Rect& dest) {
    const QImage pixmap = skin::SkinImage(image);
    // Checked before the division, so a frameCount of 0 or an out-of-range frame draws nothing.
    if (frameCount <= 0 || frame < 0 || frame >= frameCount) {
        return;
    }
    // Frames share the width equally: a 120-pixel image with 4 frames gives cells of 30, so frame
    // 2 is taken from x 60 to 90 at full height.
    const qreal cell = static_cast<qreal>(pixmap.width()) / frameCount;
    painter_.drawImage(ToQt(dest), pixmap, QRectF(cell * frame, 0, cell, pixmap.height()));
}

void Graphics::FillPieTexture(const std::wstring& image, const Rect& box, float startAngle,
                              float sweepAngle, Point textureOrigin) {
    QBrush brush(skin::SkinImage(image));
    // Shifts the texture so its tiling starts at textureOrigin rather than the painter's origin.
    brush.setTransform(QTransform::fromTranslate(textureOrigin.x, textureOrigin.y));
    QPainterPath pie;
    const QRectF area = ToQt(box);
    // Starting at the centre and closing the path makes a pie wedge rather than a bare arc.
    pie.moveTo(area.center());
    // Qt counts angles anticlockwise; the callers think clockwise, as the screen does.
    pie.arcTo(area, -startAngle, -sweepAngle);
    pie.closeSubpath();
    painter_.fillPath(pie, brush);
}

void Graphics::FillRect(const Rect& rect, const std::wstring& colorKey, long radius) {
    QPainterPath path;
    // A radius of 0 gives plain square corners; an empty colorKey fills opaque white.
    path.addRoundedRect(ToQt(rect), radius, radius);
    painter_.fillPath(path, ColorOf(colorKey, 0xffffffff));
}

void Graphics::DrawText(const std::wstring& text, const Rect& rect, const TextStyle& style) {
    QFont font = painter_.font();
    // A pointSize of 0 keeps the painter's current font size, which may be one left by an earlier
    // DrawText.
    if (style.pointSize > 0) {
        constexpr int kLargestPointSize = 200;  // a broken layout must not ask for giant glyphs
        font.setPointSize(std::min(style.pointSize, kLargestPointSize));
    }
    font.setBold(style.bold);
    painter_.setFont(font);
    painter_.setPen(ColorOf(style.colorKey, GetColor(L"ID_COLOR_TEXT")));
    // Any align value other than "center" or "right" falls back to left, vertically centred; the
    // text wraps at word breaks within rect.
    Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeft;
    if (style.align == L"center") {
        align = Qt::AlignCenter;
    } else if (style.align == L"right") {
        align = Qt::AlignVCenter | Qt::AlignRight;
    }
    painter_.drawText(ToQt(rect), static_cast<int>(align) | Qt::TextWordWrap,
                      QString::fromStdWString(text));
}

void Graphics::DrawPlaceholder(const Rect& rect, const std::wstring& label) {
    painter_.save();
    painter_.setPen(QPen(Qt::red, 1, Qt::DashLine));
    painter_.setBrush(QColor(255, 0, 0, 30));
    // The half-pixel inset keeps the one-pixel dashed frame inside rect.
    painter_.drawRect(ToQt(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter_.drawText(ToQt(rect), Qt::AlignCenter, QString::fromStdWString(L"? " + label));
    painter_.restore();
}

}  // namespace SkinUI
