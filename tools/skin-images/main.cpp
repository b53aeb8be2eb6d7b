// Renders the skin's images into the folder given on the command line. One palette and a few
// shapes (discs, rings, rounded tiles) give every image the same look.

#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

#include "country_codes.h"

namespace {

// The palette every image draws from. Several images below repeat kBlue's components (26, 115,
// 232) inline with their own alpha, so a change here must be repeated there.
const QColor kBlue(0x1a, 0x73, 0xe8);
const QColor kGreen(0x1e, 0x8e, 0x3e);
const QColor kAmber(0xf2, 0x99, 0x00);
const QColor kRed(0xd9, 0x30, 0x25);
const QColor kInk(0x20, 0x21, 0x24);
const QColor kMist(0xe8, 0xec, 0xf1);

// Set once by main before any image is rendered; every output path is built relative to it.
QString outFolder;
// Counts images that could not be written; main turns any nonzero count into exit code 1.
int failures = 0;

void Render(const QString& name, int width, int height,
            const std::function<void(QPainter&)>& draw) {
    // A new QImage's pixels are uninitialised, so the fill gives every round shape the transparent
    // background it relies on.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter);
    }
    const QString path = outFolder + "/" + name;
    // Names such as flag/de.png and icon/128-16.png need their subfolder created first.
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++failures;
    }
}

QFont Font(int pixelSize, bool bold = true) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void Disc(QPainter& p, QRectF box, QColor color) {
    // The light centre is shifted up and left by a fifth of the box, and the radius is the box's
    // whole width. For OneKey's 132-pixel disc at (14,14), that puts the centre at (53.6,53.6)
    // with radius 132.
    QRadialGradient shade(box.center() - QPointF(box.width() / 5, box.height() / 5), box.width());
    shade.setColorAt(0, color.lighter(125));
    shade.setColorAt(1, color.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(box);
}

// The one-key button: a disc with a power sign, in the colour of its state.
void OneKey(const QString& name, QColor color) {
    Render(name, 160, 160, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        // A faint halo in the state colour at alpha 40, filling almost the whole 160-pixel image
        // around the disc, which is inset by 14.
        p.setBrush(QColor(color.red(), color.green(), color.blue(), 40));
        p.drawEllipse(QRectF(2, 2, 156, 156));
        Disc(p, QRectF(14, 14, 132, 132), color);
        QPen pen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt measures angles in sixteenths of a degree. Starting at 120 degrees, a span of -300
        // runs clockwise and leaves 60 degrees open. The ring is centred at (80,82), and the stem
        // starts 10 pixels above its top edge (y 52).
        p.drawArc(QRectF(50, 52, 60, 60), 120 * 16, -300 * 16);
        p.drawLine(QPointF(80, 42), QPointF(80, 78));
    });
}

void DigitStrip(const QString& name, QColor color) {
    // Ten 11-pixel cells, with digit d centred in x 11d to 11d+11 (7 occupies 77 to 88), hence the
    // width of 110.
    Render(name, 110, 15, [&](QPainter& p) {
        p.setPen(color);
        p.setFont(Font(14));
        for (int digit = 0; digit < 10; ++digit) {
            p.drawText(QRectF(digit * 11, 0, 11, 15), Qt::AlignCenter, QString::number(digit));
        }
    });
}

void StepImages() {
    Render("ProgNowBkg.png", 24, 24, [](QPainter& p) {
        // The half-pixel offset makes the 3-pixel stroke cover pixels 1 to 23, keeping it inside
        // the 24-pixel image.
        p.setPen(QPen(kMist, 3));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    });
    Render("ProgNow.png", 24, 24, [](QPainter& p) {
        p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
        // Uses the same rectangle and pen width as ProgNowBkg.png, so this 110-degree clockwise
        // arc from the top lies exactly on that ring.
        p.drawArc(QRectF(2.5, 2.5, 19, 19), 90 * 16, -110 * 16);
    });
    Render("ProgSuccess.png", 24, 24, [](QPainter& p) {
        Disc(p, QRectF(1, 1, 22, 22), kGreen);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
    });
    Render("ProgFail.png", 24, 24, [](QPainter& p) {
        Disc(p, QRectF(1, 1, 22, 22), kRed);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    });
}

void ScoreImages() {
    Render("route_bt_bj.png", 120, 120, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kMist);
        p.drawEllipse(QRectF(0, 0, 120, 120));
    });
    // The lambda copies the colour through an init-capture because a structured binding cannot be
    // captured by name before C++20.
    for (auto [name, color] :
         {std::pair{"scoresRed.png", kRed}, std::pair{"scoresGreen.png", kGreen}}) {
        Render(name, 120, 120, [color = color](QPainter& p) {
            QLinearGradient fill(0, 0, 120, 120);
            fill.setColorAt(0, color.lighter(120));
            fill.setColorAt(1, color.darker(110));
            p.fillRect(QRectF(0, 0, 120, 120), fill);
        });
    }
    Render("scoresBkg.png", 120, 120, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(8, 8, 104, 104));
    });
    Render("scoresRadar.png", 120, 120, [](QPainter& p) {
        // The sweep starts at the top and Qt's conical gradient runs counterclockwise. The blue
        // fades from alpha 150 to nothing over the first quarter turn, and the rest stays
        // transparent.
        QConicalGradient sweep(60, 60, 90);
        sweep.setColorAt(0, QColor(26, 115, 232, 150));
        sweep.setColorAt(0.25, QColor(26, 115, 232, 0));
        sweep.setColorAt(1, QColor(26, 115, 232, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sweep);
        p.drawEllipse(QRectF(0, 0, 120, 120));
    });
    DigitStrip("scoresNumGreen.png", kGreen);
    DigitStrip("scoresNumYellow.png", kAmber);
    DigitStrip("scoresNumRed.png", kRed);
}

void SmallImages() {
    // A row's separator only: the list's colour and a checked row's highlight show through.
    Render("ListItem.png", 8, 40, [](QPainter& p) { p.fillRect(QRectF(0, 39, 8, 1), kMist); });
    Render("info.png", 16, 16, [](QPainter& p) {
        Disc(p, QRectF(0.5, 0.5, 15, 15), kBlue);
        p.setPen(Qt::white);
        p.setFont(Font(11));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "i");
    });
    Render("warning.png", 16, 16, [](QPainter& p) {
        Disc(p, QRectF(0.5, 0.5, 15, 15), kAmber);
        p.setPen(Qt::white);
        p.setFont(Font(11));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "!");
    });
    Render("BuyButton.png", 22, 22, [](QPainter& p) {
        Disc(p, QRectF(1, 1, 20, 20), kAmber);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 6.5), QPointF(11, 15.5));
        p.drawLine(QPointF(6.5, 11), QPointF(15.5, 11));
    });
    // The highlight that sweeps across a running progress bar.
    Render("ProgressBar.png", 60, 8, [](QPainter& p) {
        // Transparent at both ends, with its peak (alpha 220) at 70 percent of the width. A corner
        // radius of 4, half the height, makes the ends round.
        QLinearGradient glow(0, 0, 60, 0);
        glow.setColorAt(0, QColor(26, 115, 232, 0));
        glow.setColorAt(0.7, QColor(26, 115, 232, 220));
        glow.setColorAt(1, QColor(26, 115, 232, 0));
        QPainterPath bar;
        bar.addRoundedRect(QRectF(0, 0, 60, 8), 4, 4);
        p.fillPath(bar, glow);
    });
    for (int size : {16, 32, 64}) {
        // One file per size, such as icon/128-32.png. Every coordinate below is a fraction of the
        // size, so all three drawings match; the corner radius, for example, is 3.2 pixels at 16
        // and 12.8 at 64.
        Render(QString("icon/128-%1.png").arg(size), size, size, [size](QPainter& p) {
            const qreal s = size;
            QPainterPath tile;
            tile.addRoundedRect(QRectF(0, 0, s, s), s / 5, s / 5);
            QLinearGradient fill(0, 0, s, s);
            fill.setColorAt(0, kBlue.lighter(120));
            fill.setColorAt(1, kBlue.darker(120));
            p.fillPath(tile, fill);
            // A sail over a wave: the boat of the product's name.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // At 64 pixels, the sail's corners are at (33.28,10.24), (33.28,39.68) and
            // (14.08,39.68).
            p.drawPolygon(QPolygonF({QPointF(s * 0.52, s * 0.16), QPointF(s * 0.52, s * 0.62),
                                     QPointF(s * 0.22, s * 0.62)}));
            QPainterPath wave;
            wave.moveTo(s * 0.14, s * 0.72);
            wave.cubicTo(s * 0.35, s * 0.88, s * 0.65, s * 0.88, s * 0.86, s * 0.72);
            p.setPen(QPen(Qt::white, s / 12, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(wave);
        });
    }
}

// A flag tile: two bands in colours taken from the code, the code in the middle. Not a real
// flag, only a consistent marker per country.
void FlagTile(const QString& name, const QString& label, QColor top, QColor bottom) {
    Render(name, 32, 22, [&](QPainter& p) {
        QPainterPath tile;
        tile.addRoundedRect(QRectF(0.5, 0.5, 31, 21), 3, 3);
        // Clipping rounds the bands' corners. It is switched off before the outline is drawn so
        // the faint border is not cut in half.
        p.setClipPath(tile);
        p.fillRect(QRectF(0, 0, 32, 11), top);
        p.fillRect(QRectF(0, 11, 32, 11), bottom);
        p.setClipping(false);
        p.setPen(QColor(0, 0, 0, 40));
        p.drawPath(tile);
        p.setPen(Qt::white);
        // Three-character labels such as ALL get 9 pixels so they fit in 32; two-character codes
        // get 11.
        p.setFont(Font(label.size() > 2 ? 9 : 11));
        p.drawText(QRectF(0, 0, 32, 22), Qt::AlignCenter, label);
    });
}

void Flags() {
    for (const char* code : kCountryCodes) {
        const QString lower = QString::fromLatin1(code);
        // Both files for a code share colours taken from one hash of its lower-case form. The top
        // hue is hash mod 360; the bottom hue is hash / 360 plus half a turn, mod 360. A hash of
        // 1000 gives hues 280 and 182.
        const uint hash = qHash(lower);
        const QColor top = QColor::fromHsv(static_cast<int>(hash % 360), 150, 200);
        const QColor bottom = QColor::fromHsv(static_cast<int>((hash / 360 + 180) % 360), 170, 150);
        FlagTile("flag/" + lower + ".png", lower.toUpper(), top, bottom);
        FlagTile("flag/" + lower.toUpper() + ".png", lower.toUpper(), top, bottom);
    }
    FlagTile("flag/ALL.png", "ALL", kBlue, kBlue.darker(130));
    // For a country the skin has no flag of.
    FlagTile("flag/neutral.png", "?", QColor(0x9a, 0xa0, 0xa6), QColor(0x80, 0x86, 0x8b));
    Render("flag/rainbow.png", 32, 22, [](QPainter& p) {
        QPainterPath tile;
        tile.addRoundedRect(QRectF(0.5, 0.5, 31, 21), 3, 3);
        p.setClipPath(tile);
        const QColor bands[] = {kRed,   kAmber, QColor(0xfb, 0xd3, 0x4c),
                                kGreen, kBlue,  QColor(0x8e, 0x44, 0xad)};
        for (int i = 0; i < 6; ++i) {
            // Each band is 22/6, about 3.67 pixels, tall, plus half a pixel of overlap so no seam
            // shows. The clip trims the last band and rounds the corners.
            p.fillRect(QRectF(0, i * 22.0 / 6, 32, 22.0 / 6 + 0.5), bands[i]);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before any font is made or text drawn, so it is created
    // even before the argument check.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <images folder>\n", argv[0]);
        return 2;
    }
    outFolder = QString::fromLocal8Bit(argv[1]);
    OneKey("route_bt.png", kBlue);
    OneKey("route_bt1.png", kGreen);
    OneKey("route_bt2.png", kAmber);
    StepImages();
    ScoreImages();
    SmallImages();
    Flags();
    // Exits with 2 for wrong usage, 1 if any image failed to save, and 0 otherwise.
    return failures == 0 ? 0 : 1;
}
