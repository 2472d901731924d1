#include "CaptionRoom.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace {

// Qt 6.4's own Wayland title bar, as it draws: a border of 3 pixels around
// the window; the caption in the application font at 14 pixels, centred
// over the whole width and cut 5 pixels before the minimise button; the
// close, maximise and minimise buttons (drawn whatever the window's flags)
// are 18 pixels wide, 5 apart, 8 from the right edge. Centred, the caption
// needs on each side the room of the wider side, the buttons' side: the
// window icon and its gaps take 35 pixels on the left.
constexpr int QtWaylandBorder = 3;
constexpr int QtWaylandTitlePixels = 14;
constexpr int QtWaylandButtonSide = 8 + 3 * 18 + 2 * 5 + 5;

}  // namespace

std::vector<TTitleBar> TitleBarsOf(QStringView platformName) {
    if (platformName.startsWith(u"wayland"))
        return {TTitleBar::WindowManager, TTitleBar::QtWayland};
    return {TTitleBar::WindowManager};
}

int CaptionClientWidth(TTitleBar bar, const QString& caption, const QFont& windowFont) {
    switch (bar) {
    case TTitleBar::WindowManager: {
        // A bold face as most managers write captions, with room for the
        // bar's icon and buttons.
        QFont titleFont = windowFont;
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        return metrics.horizontalAdvance(caption) + 8 * metrics.height();
    }
    case TTitleBar::QtWayland: {
        QFont titleFont = QGuiApplication::font();
        titleFont.setPixelSize(QtWaylandTitlePixels);
        const int text = int(std::ceil(QFontMetricsF(titleFont).horizontalAdvance(caption)));
        return text + 2 * QtWaylandButtonSide - 2 * QtWaylandBorder;
    }
    }
    return 0;
}
