/*
 * Builds a form window whose controls sit on a scrolled client widget, and supplies the dialog
 * behaviour around them: tab order, default button, Enter and access keys, file drops and outer
 * size. AddControl registers controls in a list sorted by tab position, which showing the window
 * uses to place the first focus. Keys and drags come in through DialogKey and DragFilesEvent,
 * whose result tells the caller whether the event was used up. The outer size stays provisional
 * until the window's frame is known.
 */
#include "Forms.h"

#include "Buttons.h"
#include "StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QScrollArea>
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
            paths.push_back(path.toStdString());
    }
    return paths;
}

}  // namespace

TForm::TForm(const TFormDesign& design)
{
    setWindowTitle(QString::fromUtf8(design.Caption.data(), qsizetype(design.Caption.size())));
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
    resize(OuterSize);
    move(design.Left, design.Top);

    // The signal covers the whole application, so focus moving to another window, or to none,
    // leaves this form's default frame as it is.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            ShowDefaultFrame(now);
    });
}

TForm::~TForm() = default;

void TForm::Close()
{
    close();
}

QFont TForm::FormFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels keeps the text in step with the pixel layout of the designs, whatever the
    // screen's resolution.
    font.setPixelSize(11);
    return font;
}

void TForm::AddControl(QWidget* control, int tabOrder, const std::vector<QWidget*>& tabStops)
{
    const QRect bounds = control->geometry();
    // QRect::right() is left + width - 1, hence the 1 added: a control at 10 and 75 wide has
    // right() 84 and needs a client width of 85. The minimum only grows.
    Client->setMinimumSize(std::max(Client->minimumWidth(), bounds.right() + 1),
                           std::max(Client->minimumHeight(), bounds.bottom() + 1));
    if (tabOrder == NoTabStop)
        return;
    // The upper bound keeps the list sorted whatever order controls are added in, and puts equal
    // positions in order of arrival.
    const auto place = std::upper_bound(TabStops.begin(), TabStops.end(), tabOrder,
                                        [](int order, const auto& entry) { return order < entry.first; });
    TabStops.insert(place, {tabOrder, tabStops});
    ChainTabOrder();
}

void TForm::ChainTabOrder()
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

void TForm::SetDefaultButton(TBitBtn* button)
{
    DefaultButton = button;
    ShowDefaultFrame(focusWidget());
}

void TForm::ShowDefaultFrame(QWidget* focus)
{
    // A button with the focus takes the frame from DefaultButton, as Enter would press it; with
    // the focus elsewhere or on nothing the frame goes back.
    auto* focusedButton = dynamic_cast<TBitBtn*>(focus);
    TBitBtn* framed = focusedButton ? focusedButton : DefaultButton;
    for (TBitBtn* button : Client->findChildren<TBitBtn*>())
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
            // A doubled '&' stands for a literal one and is skipped whole: "A&&B&C" goes from
            // index 1 to 3 and yields C.
            ++i;
        }
    }
    return {};
}

bool TForm::DialogKey(QKeyEvent* event)
{
    QWidget* focus = focusWidget();
    if (!focus)
        return false;
    if (IsEnterKey(event)) {
        if (auto* button = dynamic_cast<TBitBtn*>(focus)) {
            button->click();
            return true;
        }
        // A memo that takes line breaks must get Enter itself, so the default button is not tried.
        if (auto* memo = dynamic_cast<TMemo*>(focus); memo && memo->WantReturns())
            return false;
        if (DefaultButton && DefaultButton->isEnabled() && DefaultButton->isVisible()) {
            DefaultButton->click();
            return true;
        }
        return false;
    }
    // Letters without Alt act as access keys only while a button has the focus; in a text field
    // they are typing. Shift is dropped so that a capital matches too.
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

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show places the focus; a form hidden and shown again does not have it moved
    // back to the start.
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
    FitOuterSize();
}

void TForm::SetOnDropFiles(TDropFilesEvent handler)
{
    OnDropFiles = std::move(handler);
    setAcceptDrops(static_cast<bool>(OnDropFiles));
}

bool TForm::DragFilesEvent(QEvent* event)
{
    if (!OnDropFiles)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!CarriesLocalFiles(drag->mimeData()))
            return false;
        // Copy is forced because a source told of a move may delete its files.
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
        // A drop of folders alone is accepted but does not reach the handler, since DroppedFiles
        // keeps only files.
        if (!paths.empty())
            OnDropFiles(paths);
        return true;
    }
    default:
        return false;
    }
}

bool TForm::event(QEvent* event)
{
    // A window manager reports its frame after the window is mapped; the
    // outer size is then fitted once so that the frame is included in it.
    if (!OuterSizeFitted && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        FitOuterSize();
    return QWidget::event(event);
}

void TForm::FitOuterSize()
{
    if (OuterSizeFitted || !isVisible() || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    // No margins yet: the flag stays unset, so a later move or resize tries again.
    if (frame.isNull())
        return;
    // Set before resizing, as the resize sends an event that comes back through event(). With a
    // 400 x 300 design and frame margins of 4 left, right and bottom and 30 on top, the window is
    // resized to 392 x 266.
    OuterSizeFitted = true;
    resize(OuterSize.shrunkBy(frame));
}

