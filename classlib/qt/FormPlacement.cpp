// Where a form's window goes on the screen: the design's place, moved to fit
// the screen's available area, first as all client area and again once a
// window manager has reported its frame.
#include "QtHandles.h"
#include "X11Place.h"

#include "WindowPlace.h"

#include <QDeadlineTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

void TForm::TImpl::PlaceBeforeFirstShow()
{
    // Before the window is first mapped, it goes where its whole outer
    // rectangle fits, taken as all client area while no frame is known.
    if (!Placed) {
        Placed = true;
        setGeometry(QRect(FittedPlace(), OuterSize));
    }
}

void TForm::TImpl::WatchFrame()
{
    // The frame may be reported with no event of the window's own after it,
    // so it is looked for a bounded while; without a window manager there is
    // never a frame and the window stays as placed. Once it is fitted, the
    // window manager's answer is watched for a moment longer.
    if (!FrameFitted && !FrameWatch) {
        FrameWatch = new QTimer(this);
        FrameWatch->setInterval(20);
        connect(FrameWatch, &QTimer::timeout, this, [this, deadline = QDeadlineTimer(5000)] {
            if (!FrameFitted) {
                FitIntoFrame();
                if (deadline.hasExpired())
                    FrameWatch->stop();
                return;
            }
            HoldFrameTarget();
            if (++FrameChecks >= 500)
                FrameWatch->stop();
        });
        FrameWatch->start();
    }
    FitIntoFrame();
}

void TForm::TImpl::FitIntoFrameOnEvent(QEvent::Type type)
{
    // A window manager reports its frame once it has taken the window in;
    // then, once, the frame is placed where the outer rectangle fits and the
    // client area shrinks by the frame, so that the outer size is the design's.
    if (!FrameFitted && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::UpdateRequest ||
                         type == QEvent::WindowActivate))
        FitIntoFrame();
}

void TForm::TImpl::FitIntoFrame()
{
    if (FrameFitted || !isVisible() || !windowHandle())
        return;
    // While the window manager is still taking the window in, the frame
    // read from the window tree can come out negative or as large as the
    // window; such a frame is no frame yet.
    const QMargins frame = windowHandle()->frameMargins();
    const auto plausible = [](int side, int length) { return side >= 0 && side < length / 4; };
    if (frame.isNull() || !plausible(frame.left(), OuterSize.width()) ||
        !plausible(frame.right(), OuterSize.width()) || !plausible(frame.top(), OuterSize.height()) ||
        !plausible(frame.bottom(), OuterSize.height()))
        return;
    FrameFitted = true;
    // Place and size in one request, so the window manager is asked for the
    // final rectangle at once.
    const QPoint outer = FittedPlace();
    FrameTarget = QRect(outer + QPoint(frame.left(), frame.top()), OuterSize.shrunkBy(frame));
    setGeometry(FrameTarget);
}

void TForm::TImpl::HoldFrameTarget()
{
    // While a window manager is still taking the window in it may leave the
    // request that fitted the frame undone (seen under load with openbox: the
    // client left at the outer corner, the title bar above the place). Qt
    // keeps the place it asked for as the window's, so the X server is asked
    // where the window is, and the place is asked for again when it is
    // elsewhere.
    QWindow* window = windowHandle();
    const std::optional<QPoint> now = window ? X11ClientPlace(window) : std::nullopt;
    if (!now)
        return;
    const qreal ratio = window->devicePixelRatio();
    const QPoint wanted(qRound(FrameTarget.x() * ratio), qRound(FrameTarget.y() * ratio));
    // For the first moments any other place is put right; later only the
    // one the window manager falls back to (the client at the outer corner,
    // where it was before the frame was known), so that a user's own move
    // is left alone.
    const QPoint outer(qRound(FittedPlace().x() * ratio), qRound(FittedPlace().y() * ratio));
    const bool fellBack = (*now - outer).manhattanLength() <= 2;
    if ((*now - wanted).manhattanLength() > 2 && (FrameChecks < 100 || fellBack))
        X11AskClientPlace(window, wanted);
}

QPoint TForm::TImpl::FittedPlace() const
{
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
