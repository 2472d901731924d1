#include "QtHandles.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The form a window belongs to, if it is a form of this library.
TForm::TImpl* FormOf(QWidget* widget)
{
    return widget ? dynamic_cast<TForm::TImpl*>(widget->window()) : nullptr;
}

// While the window system starts, its messages are held back: when it
// cannot start (no display to show windows on), the program says so in one
// line and ends with exit code 1 instead of Qt's abort; when it starts, the
// held messages go out as usual.
class TStartupMessages {
public:
    explicit TStartupMessages(const char* program) : Program(program)
    {
        Active = this;
        Previous = qInstallMessageHandler(&Hold);
    }
    ~TStartupMessages()
    {
        qInstallMessageHandler(Previous);
        Active = nullptr;
        for (const auto& [type, context, message] : Held)
            qt_message_output(type, context.Context(), message);
    }
    TStartupMessages(const TStartupMessages&) = delete;
    TStartupMessages& operator=(const TStartupMessages&) = delete;

private:
    // A message's context, copied out of Qt's, which lives only for the call.
    struct TContext {
        std::string File, Function, Category;
        int Line;
        QMessageLogContext Context() const
        {
            return QMessageLogContext(File.c_str(), Line, Function.c_str(), Category.c_str());
        }
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s: no display is available\n", Active->Program.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
        Active->Held.push_back({type,
                                {context.file ? context.file : "", context.function ? context.function : "",
                                 context.category ? context.category : "", context.line},
                                message});
    }

    static inline TStartupMessages* Active = nullptr;
    std::string Program;
    QtMessageHandler Previous = nullptr;
    std::vector<std::tuple<QtMsgType, TContext, QString>> Held;
};

// Whether an event is the user's doing: keys, the mouse, touch, a pen, a drop.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu:
    case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd: case QEvent::TouchCancel:
    case QEvent::TabletPress: case QEvent::TabletRelease: case QEvent::TabletMove:
    case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A break opportunity that shows nothing.
constexpr QChar ZeroWidthSpace(0x200B);

// The screen a box shows on: its parent's, else the primary one.
QScreen* ScreenOf(QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Whether a window belongs to a modal one: the modal window itself, or a
// window shown over it (its popups, a question it asks).
bool BelongsTo(const QWindow* window, const QWindow* modal)
{
    for (; window; window = window->transientParent()) {
        if (window == modal)
            return true;
    }
    return false;
}

// A window manager keeps the keyboard in a modal dialog when its blocked
// window is clicked; a Wayland compositor that knows the dialog only as a
// transient window (mutter) gives the keyboard to the blocked window, where
// typing goes nowhere. The keyboard then goes back to the dialog, asked
// for while the click that moved it is Qt's latest input: mutter grants
// the request for a button press, not for its release.
void GiveTheKeyboardBackToTheModal(QWindow* focus)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!focus || !modal || !modal->isVisible() || BelongsTo(focus, modal->windowHandle()))
        return;
    QTimer::singleShot(0, modal, [modal] {
        if (modal->isVisible() && !modal->isActiveWindow())
            modal->activateWindow();
    });
}

}  // namespace

void FitTextAndCaption(QMessageBox& box, QWidget* parent, const std::vector<TTitleBar>& titleBars)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = ScreenOf(parent);
    if (!label || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QFontMetrics metrics = label->fontMetrics();
    const int wordLimit = std::min(area.width() / 3, 300);
    const QString text = label->text();
    QString shown;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QString word = text.mid(start, end - start);
        if (metrics.horizontalAdvance(word) > wordLimit) {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
                shown += word.mid(from, at - from);
                if (at < word.size())
                    shown += ZeroWidthSpace;
                from = at;
            }
        } else {
            shown += word;
        }
        while (end < text.size() && text[end].isSpace())
            shown += text[end++];
        start = end;
    }
    if (shown != text)
        label->setText(shown);
    // The caption whole in the widest of the bars that may draw it, within
    // the screen. The box takes its layout's least width, so the text's
    // least width grows by what the layout lacks; a text long enough to
    // wrap makes the box wider than that anyway.
    int captionRoom = 0;
    for (const TTitleBar bar : titleBars)
        captionRoom = std::max(captionRoom, CaptionClientWidth(bar, box.windowTitle(), box.font()));
    QLayout* layout = box.layout();
    if (!layout)
        return;
    layout->activate();
    const int shortfall = std::min(captionRoom, area.width()) - layout->totalMinimumSize().width();
    if (shortfall > 0)
        label->setMinimumWidth(label->minimumSizeHint().width() + shortfall);
}

TApplication::TImpl::TImpl(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::StartWindowSystem(int& argc, char** argv)
{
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

void TApplication::TImplDeleter::operator()(TImpl* impl) const
{
    delete impl;
}

void TApplication::Initialize()
{
    // One look on every desktop, so the fixed layout fits everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // Liberation Sans has the widths of the usual Windows sans-serif face and
    // comes with a Debian font package; it stands in where MS Sans Serif is
    // not installed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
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

void TApplication::SetMainWindow(TForm& form)
{
    Handle->MainWindow = &ImplOf(form);
}

void TApplication::RunMessageLoop()
{
    TForm::TImpl& main = ImplOf(*Forms.front());
    main.show();
    main.activateWindow();
    QApplication::exec();
}

void TApplication::ShowMessage(const std::string& text, const std::string& caption, TMessageKind kind)
{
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
    // Ctrl+C copies the caption and text, as message boxes on Windows do.
    auto* copy = new QAction(&box);
    copy->setShortcut(QKeySequence::Copy);
    QObject::connect(copy, &QAction::triggered, &box, [&box, &fullText] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + u'\n' + rule + fullText + u'\n' + rule +
                                              QStringLiteral("OK\n") + rule);
    });
    box.addAction(copy);
    // Without a window manager nothing gives a new window the focus.
    QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
    box.exec();
    Handle->ReactivateAfterModal(parent);
}

QWidget* TApplication::TImpl::ModalParent() const
{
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

void TApplication::TImpl::ReactivateAfterModal(QWidget* parent) const
{
    if (parent && parent->isVisible()) {
        parent->raise();
        parent->activateWindow();
    }
}

bool TApplication::TImpl::notify(QObject* receiver, QEvent* event)
{
    // Handlers are called through Dispatch; this catches what escapes any
    // other event of the library's controls, so it never unwinds through Qt.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application->HandleException();
    }
    return false;
}

bool TApplication::TImpl::eventFilter(QObject* watched, QEvent* event)
{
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

TBusyCursor::TBusyCursor()
{
    ++ImplOf(*Application).BusyDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    // A close asked for during the busy time still waits in the window
    // system's queue; it is taken now, while the program is busy, so that it
    // is held rather than dropped by the modal box that comes next. The keys
    // and clicks given meanwhile are let go, as the box would drop them.
    TApplication::TImpl& application = ImplOf(*Application);
    application.DroppingInput = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application.DroppingInput = false;
    --application.BusyDepth;
    QApplication::restoreOverrideCursor();
}
