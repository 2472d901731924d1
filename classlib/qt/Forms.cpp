#include "QtHandles.h"
#include "X11Place.h"

#include "WindowPlace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Whether a drag carries any local file or folder, so that the form rather
// than the control under the pointer takes it.
bool CarriesLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The files among the dropped URLs, in order, as full paths.
std::vector<std::string> DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            paths.push_back(ToStdString(path));
    }
    return paths;
}

}  // namespace

TForm::TForm(const TFormDesign& design) : TComponent(nullptr), Handle(std::make_unique<TImpl>(*this, design)) {}

TForm::~TForm()
{
    // The controls' widgets are children of the form's; they go first.
    DestroyComponents();
}

std::string TForm::Caption() const
{
    return ToStdString(Handle->windowTitle());
}

void TForm::Show()
{
    Handle->show();
}

bool TForm::Visible() const
{
    return Handle->isVisible();
}

void TForm::Close()
{
    Handle->close();
}

void TForm::SetOnDropFiles(TDropFilesEvent handler)
{
    Handle->OnDropFiles = std::move(handler);
    Handle->setAcceptDrops(static_cast<bool>(Handle->OnDropFiles));
}

TForm::TImpl::TImpl(TForm& form, const TFormDesign& design) : Form(form)
{
    setWindowTitle(ToQString(design.Caption));
    setFont(FormFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Scroller = new QScrollArea(this);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);
    Scroller->setWidgetResizable(true);
    Scroller->setBackgroundRole(QPalette::Button);
    Client = new QWidget;
    Client->setBackgroundRole(QPalette::Button);
    Client->setAutoFillBackground(true);
    Scroller->setWidget(Client);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Scroller);

    // The outer size includes the frame; until a window manager reports its
    // frame, the whole size goes to the client area.
    OuterSize = QSize(design.Width, design.Height);
    DesignPlace = QPoint(design.Left, design.Top);
    resize(OuterSize);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            ShowDefaultFrame(now);
    });
}

TForm::TImpl::~TImpl() = default;

QFont TForm::TImpl::FormFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void TForm::TImpl::AddControl(QWidget* control, int tabOrder, const std::vector<QWidget*>& tabStops)
{
    const QRect bounds = control->geometry();
    Client->setMinimumSize(std::max(Client->minimumWidth(), bounds.right() + 1),
                           std::max(Client->minimumHeight(), bounds.bottom() + 1));
    if (tabOrder == NoTabStop)
        return;
    const auto place = std::upper_bound(TabStops.begin(), TabStops.end(), tabOrder,
                                        [](int order, const auto& entry) { return order < entry.first; });
    TabStops.insert(place, {tabOrder, tabStops});
    ChainTabOrder();
}

void TForm::TImpl::ChainTabOrder()
{
    QWidget* previous = nullptr;
    for (const auto& [order, widgets] : TabStops) {
        for (QWidget* widget : widgets) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

void TForm::TImpl::SetDefaultButton(QPushButton* button)
{
    DefaultButton = button;
    ShowDefaultFrame(focusWidget());
}

void TForm::TImpl::ShowDefaultFrame(QWidget* focus)
{
    auto* focusedButton = dynamic_cast<TBitBtn::TImpl*>(focus);
    QPushButton* framed = focusedButton ? focusedButton : DefaultButton;
    for (TBitBtn::TImpl* button : Client->findChildren<TBitBtn::TImpl*>())
        button->setDefault(button == framed);
}

static bool IsEnterKey(const QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// The access key of a caption: the character after a single '&'.
static QChar AccessKey(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

bool TForm::TImpl::DialogKey(QKeyEvent* event)
{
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

void TForm::TImpl::showEvent(QShowEvent* event)
{
    // Before the window is first mapped, it goes where its whole outer
    // rectangle fits, taken as all client area while no frame is known.
    if (!Placed) {
        Placed = true;
        setGeometry(QRect(FittedPlace(), OuterSize));
    }
    QWidget::showEvent(event);
    if (!FocusPlaced && !TabStops.empty()) {
        FocusPlaced = true;
        for (const auto& [order, widgets] : TabStops) {
            auto first = std::find_if(widgets.begin(), widgets.end(),
                                      [](QWidget* w) { return w->focusPolicy() & Qt::TabFocus; });
            if (first != widgets.end()) {
                (*first)->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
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

void TForm::TImpl::closeEvent(QCloseEvent* event)
{
    // Asked for while the program is busy: held until the handler is done.
    if (Application && Application->Impl().BusyDepth > 0) {
        event->ignore();
        Application->HoldClose(&Form);
        return;
    }
    QWidget::closeEvent(event);
}

bool TForm::TImpl::DragFilesEvent(QEvent* event)
{
    if (!OnDropFiles)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!CarriesLocalFiles(drag->mimeData()))
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!CarriesLocalFiles(drop->mimeData()))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const std::vector<std::string> paths = DroppedFiles(drop->mimeData());
        if (!paths.empty())
            OnDropFiles(paths);
        return true;
    }
    default:
        return false;
    }
}

bool TForm::TImpl::event(QEvent* event)
{
    // A window manager reports its frame once it has taken the window in;
    // then, once, the frame is placed where the outer rectangle fits and the
    // client area shrinks by the frame, so that the outer size is the design's.
    if (!FrameFitted && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                         event->type() == QEvent::UpdateRequest || event->type() == QEvent::WindowActivate))
        FitIntoFrame();
    return QWidget::event(event);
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
