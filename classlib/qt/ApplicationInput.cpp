#include "ApplicationInput.h"

#include "QtHandles.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace {

// Whether an event is the user's doing: keys, the mouse, touch, a pen, a drop.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// Whether a window belongs to a modal one: the modal window itself, or a
// window shown over it (its popups, a question it asks).
bool BelongsTo(const QWindow* window, const QWindow* modal) {
    for (; window; window = window->transientParent()) {
        if (window == modal)
            return true;
    }
    return false;
}

}  // namespace

// A window manager keeps the keyboard in a modal dialog when its blocked
// window is clicked; a Wayland compositor that knows the dialog only as a
// transient window (mutter) gives the keyboard to the blocked window, where
// typing goes nowhere. The keyboard then goes back to the dialog, asked
// for while the click that moved it is Qt's latest input: mutter grants
// the request for a button press, not for its release.
void GiveTheKeyboardBackToTheModal(QWindow* focus) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!focus || !modal || !modal->isVisible() || BelongsTo(focus, modal->windowHandle()))
        return;
    QTimer::singleShot(0, modal, [modal] {
        if (modal->isVisible() && !modal->isActiveWindow())
            modal->activateWindow();
    });
}

bool TApplication::TImpl::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (DroppingInput && IsUserInput(type))
        return true;
    // Files dragged over any control go to its form, ahead of the control's
    // own handling of dropped text.
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && watched->isWidgetType()) {
        if (TForm::TImpl* form = FormOf(static_cast<QWidget*>(watched)))
            if (form->DragFilesEvent(event))
                return true;
    }
    if (type == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == focusWidget()) {
            if (TForm::TImpl* form = FormOf(widget))
                return form->DialogKey(static_cast<QKeyEvent*>(event));
        }
    }
    return QApplication::eventFilter(watched, event);
}
