// The form's keyboard rules: the default frame, which follows the focus,
// Enter for the focused or the default button, and plain access keys.
#include "QtHandles.h"

#include <QAbstractButton>
#include <QKeyEvent>

void TForm::TImpl::SetDefaultButton(QPushButton* button) {
    DefaultButton = button;
    ShowDefaultFrame(focusWidget());
}

void TForm::TImpl::ShowDefaultFrame(QWidget* focus) {
    auto* focusedButton = dynamic_cast<TBitBtn::TImpl*>(focus);
    QPushButton* framed = focusedButton ? focusedButton : DefaultButton;
    for (TBitBtn::TImpl* button : Client->findChildren<TBitBtn::TImpl*>())
        button->setDefault(button == framed);
}

static bool IsEnterKey(const QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// The access key of a caption: the character after a single '&'.
static QChar AccessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

bool TForm::TImpl::DialogKey(QKeyEvent* event) {
    QWidget* focus = focusWidget();
    if (!focus)
        return false;
    if (IsEnterKey(event)) {
        if (auto* button = dynamic_cast<TBitBtn::TImpl*>(focus)) {
            button->click();
            return true;
        }
        // The multi-line text box takes Enter as a line break.
        if (dynamic_cast<TMemo::TImpl*>(focus))
            return false;
        if (DefaultButton && DefaultButton->isEnabled() && DefaultButton->isVisible()) {
            DefaultButton->click();
            return true;
        }
        return false;
    }
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers == Qt::NoModifier && qobject_cast<QAbstractButton*>(focus) && event->text().size() == 1) {
        const QChar key = event->text()[0].toUpper();
        if (!key.isLetterOrNumber())
            return false;
        for (QAbstractButton* button : Client->findChildren<QAbstractButton*>()) {
            if (button->isEnabled() && button->isVisible() && AccessKey(button->text()) == key) {
                button->click();
                return true;
            }
        }
    }
    return false;
}
