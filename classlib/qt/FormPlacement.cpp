// Where a form's window goes on the screen: the design's place, moved to fit
// the screen's available area, with the frame the window manager says it
// will draw, decided once before the window is first shown.
#include "QtHandles.h"
#include "X11Place.h"

#include "WindowPlace.h"

#include <QScreen>
#include <QWindow>

// How long a window manager that supports the frame request may take to
// answer it, in milliseconds; they answer within a few.
constexpr int FrameAnswerBound = 500;

void TForm::TImpl::PlaceBeforeFirstShow() {
    // Before the window is first mapped, the frame it will get is asked for;
    // then the whole outer rectangle goes where it fits, in one request, and
    // the window is left alone after that.
    if (Placed)
        return;
    Placed = true;
    const QPoint outer = FittedPlace();
    const QMargins frame = FrameBeforeFirstShow();
    setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), OuterSize.shrunkBy(frame)));
}

// The frame around the client area, in logical pixels. On X11 only the
// window manager knows it, and says so when asked; where none answers the
// window has no frame. Other platforms draw the frame themselves (Qt's own
// title bar on Wayland) and know it once the window is created.
QMargins TForm::TImpl::FrameBeforeFirstShow() const {
    QWindow* window = windowHandle();
    if (!window)
        return {};
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return window->frameMargins();
    const auto frame = X11RequestFrameExtents(window, FrameAnswerBound);
    if (!frame)
        return {};
    const qreal ratio = window->devicePixelRatio();
    return QMargins(qRound(frame->left() / ratio), qRound(frame->top() / ratio), qRound(frame->right() / ratio),
                    qRound(frame->bottom() / ratio));
}

QPoint TForm::TImpl::FittedPlace() const {
    // The screen that holds the window's middle, else its top-left corner,
    // else the primary one.
    const QRect window(DesignPlace, OuterSize);
    QScreen* screen = QGuiApplication::screenAt(window.center());
    if (!screen)
        screen = QGuiApplication::screenAt(window.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return DesignPlace;
    const QRect area = screen->availableGeometry();
    const TScreenRect fitted = FitIntoArea({window.x(), window.y(), window.width(), window.height()},
                                           {area.x(), area.y(), area.width(), area.height()});
    return {fitted.Left, fitted.Top};
}
