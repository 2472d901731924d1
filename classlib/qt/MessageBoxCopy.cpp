/*
 * Gives a message box its own action, whose shortcut fills the clipboard.
 */
#include "MessageBoxCopy.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>

void CopyOnCtrlC(QMessageBox& box, const QString& text) {
    auto* copy = new QAction(&box);
    copy->setShortcut(QKeySequence::Copy);
    // The text is captured by copy because the action fires after this function returns; the title
    // is read only then.
    QObject::connect(copy, &QAction::triggered, &box, [&box, text] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + u'\n' + rule + text + u'\n' + rule +
                                              QStringLiteral("OK\n") + rule);
    });
    box.addAction(copy);
}
