// The Qt back end's application object: the window system started and run,
// and its message boxes shown. Its other jobs have files of their own: the
// messages held while Qt starts (StartupMessages.cpp), where input goes
// (ApplicationInput.cpp), the fitting and copying of a message box's text
// (MessageBoxText.cpp, MessageBoxCopy.cpp) and the busy cursor
// (BusyCursor.cpp).
#include "QtHandles.h"

#include "ApplicationInput.h"
#include "MessageBoxCopy.h"
#include "StartupMessages.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <filesystem>

TApplication::TImpl::TImpl(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::StartWindowSystem(int& argc, char** argv) {
    {
        const std::string program = argc > 0 ? std::filesystem::path(argv[0]).stem().string() : "Altrova";
        TStartupMessages startup(program.c_str());
        Handle.reset(new TImpl(argc, argv));
    }
    // Qt's file dialog reads and writes a history of folders in the user's
    // settings. The program keeps no state between runs, so Qt's settings
    // point below a file that is not a folder: they can be neither read nor
    // written, and nothing lands in the user's home.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(format, QSettings::SystemScope, QStringLiteral("/dev/null"));
    }
    ApplicationTitle = ToStdString(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

void TApplication::TImplDeleter::operator()(TImpl* impl) const { delete impl; }

void TApplication::Initialize() {
    // One look on every desktop, so the fixed layout fits everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // Liberation Sans has the widths of the usual Windows sans-serif face and
    // comes with a Debian font package; it stands in where MS Sans Serif is
    // not installed.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    QApplication::setQuitOnLastWindowClosed(true);
    Handle->installEventFilter(Handle.get());
    QObject::connect(Handle.get(), &QGuiApplication::focusWindowChanged, Handle.get(), &GiveTheKeyboardBackToTheModal);
    // The program's icon, built into it at the usual sizes, and the name of
    // its desktop entry, through which a desktop finds that icon too.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(ToQString(ApplicationTitle).toLower());
}

void TApplication::SetMainWindow(TForm& form) { Handle->MainWindow = &ImplOf(form); }

void TApplication::RunMessageLoop() {
    TForm::TImpl& main = ImplOf(*Forms.front());
    main.show();
    main.activateWindow();
    QApplication::exec();
}

void TApplication::ShowMessage(const std::string& text, const std::string& caption, TMessageKind kind) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case TMessageKind::Plain: icon = QMessageBox::NoIcon; break;
    case TMessageKind::Stop: icon = QMessageBox::Critical; break;
    case TMessageKind::Warning: icon = QMessageBox::Warning; break;
    }
    QWidget* parent = Handle->ModalParent();
    const QString fullText = ToQString(text);
    QMessageBox box(icon, ToQString(caption), fullText, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    FitTextAndCaption(box, parent, TitleBarsOf(QGuiApplication::platformName()));
    CopyOnCtrlC(box, fullText);
    // Without a window manager nothing gives a new window the focus.
    QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
    box.exec();
    Handle->ReactivateAfterModal(parent);
}

QWidget* TApplication::TImpl::ModalParent() const {
    if (QWidget* modal = activeModalWidget())
        return modal;
    if (QWidget* active = activeWindow())
        return active;
    // Between a box closing and the form becoming active again no window
    // is active; the box then belongs to the main form, or the form shown.
    if (MainWindow && MainWindow->isVisible())
        return MainWindow;
    for (QWidget* window : topLevelWidgets()) {
        if (FormOf(window) == window && window->isVisible())
            return window;
    }
    return MainWindow;
}

void TApplication::TImpl::ReactivateAfterModal(QWidget* parent) const {
    if (parent && parent->isVisible()) {
        parent->raise();
        parent->activateWindow();
    }
}

bool TApplication::TImpl::notify(QObject* receiver, QEvent* event) {
    // Handlers are called through Dispatch; this catches what escapes any
    // other event of the library's controls, so it never unwinds through Qt.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application->HandleException();
    }
    return false;
}
