#include "Application.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
    ApplicationTitle = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUtf8().toStdString();
}

TApplication::~TApplication()
{
    Forms.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // One look on every desktop, so the fixed layout fits everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        setStyle(style);
    // Liberation Sans has the widths of the usual Windows sans-serif face and
    // comes with a Debian font package; it stands in where MS Sans Serif is
    // not installed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    setQuitOnLastWindowClosed(true);
    installEventFilter(this);
    // The program's icon, built into it at the usual sizes, and the name of
    // its desktop entry, through which a desktop finds that icon too.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size));
    setWindowIcon(icon);
    setDesktopFileName(QString::fromStdString(ApplicationTitle).toLower());
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    if (!Main)
        Main = form.get();
    Forms.push_back(std::move(form));
}

void TApplication::Run()
{
    if (!Main)
        return;
    Main->show();
    Main->activateWindow();
    exec();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    QWidget* parent = ModalParent();
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Ctrl+C copies the caption and text, as message boxes on Windows do.
    auto* copy = new QAction(&box);
    copy->setShortcut(QKeySequence::Copy);
    QObject::connect(copy, &QAction::triggered, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + u'\n' + rule + box.text() + u'\n' + rule +
                                              QStringLiteral("OK\n") + rule);
    });
    box.addAction(copy);
    // Without a window manager nothing gives a new window the focus.
    QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
    box.exec();
    ReactivateAfterModal(parent);
    return IDOK;
}

void TApplication::ShowException(const std::exception& error)
{
    MessageBox(error.what(), ApplicationTitle, MB_OK | MB_ICONSTOP);
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender)
{
    try {
        handler(sender);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("An unknown error occurred."));
    }
}

QWidget* TApplication::ModalParent() const
{
    if (QWidget* modal = activeModalWidget())
        return modal;
    if (QWidget* active = activeWindow())
        return active;
    // Between a box closing and the form becoming active again no window
    // is active; the box then belongs to the main form, or the form shown.
    if (Main && Main->isVisible())
        return Main;
    for (QWidget* window : topLevelWidgets()) {
        if (dynamic_cast<TForm*>(window) && window->isVisible())
            return window;
    }
    return Main;
}

void TApplication::ReactivateAfterModal(QWidget* parent) const
{
    if (parent && parent->isVisible()) {
        parent->raise();
        parent->activateWindow();
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Handlers are called through Dispatch; this catches what escapes any
    // other event of the library's controls, so it never unwinds through Qt.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("An unknown error occurred."));
    }
    return false;
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Files dragged over any control go to its form, ahead of the control's
    // own handling of dropped text.
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && watched->isWidgetType()) {
        if (auto* form = dynamic_cast<TForm*>(static_cast<QWidget*>(watched)->window()))
            if (form->DragFilesEvent(event))
                return true;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == focusWidget()) {
            if (auto* form = dynamic_cast<TForm*>(widget->window()))
                return form->DialogKey(static_cast<QKeyEvent*>(event));
        }
    }
    return QApplication::eventFilter(watched, event);
}

TBusyCursor::TBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
