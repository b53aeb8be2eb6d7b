// Usage: tervane-startup-bench-minimal
// The yardstick for the start-up benchmark: a bare Qt Widgets window of the main window's
// size, built with the project's flags, measured the same way ("minimal first-paint-ms=<n>
// idle-rss-kb=<n>").

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/process_stats.h"

namespace {

constexpr int kIdleMs = 3000;  // as for the skin windows
constexpr int kWidth = 780;
constexpr int kHeight = 540;

class Window : public QWidget {
public:
    long long firstPaintMs = -1;
    long long idleRssKb = -1;

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (firstPaintMs < 0) {
            firstPaintMs = platform::MillisecondsSinceProcessStart();
            QTimer::singleShot(kIdleMs, this, [this] {
                idleRssKb = platform::ResidentMemoryKb();
                QApplication::quit();
            });
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setFixedSize(kWidth, kHeight);
    window.show();
    app.exec();
    std::printf("minimal first-paint-ms=%lld idle-rss-kb=%lld\n", window.firstPaintMs,
                window.idleRssKb);
    return 0;
}
