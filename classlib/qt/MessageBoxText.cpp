// A message box's text and caption fitted to the box and the screen.
#include "QtHandles.h"

#include "LongWordBreaks.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// A break opportunity that shows nothing, in UTF-8.
constexpr std::string_view ZeroWidthSpace = "\u200B";

// The screen a box shows on: its parent's, else the primary one.
QScreen* ScreenOf(QWidget* parent) {
    QScreen* screen = parent ? parent->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

void FitTextAndCaption(QMessageBox& box, QWidget* parent, const std::vector<TTitleBar>& titleBars) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = ScreenOf(parent);
    if (!label || !screen)
        return;
    const QRect area = screen->availableGeometry();
    // A word may break where the class library's rule puts its lines at this
    // width; the label still wraps where its own width needs, so it may put
    // two pieces of a word on one line.
    const int wordLimit = std::max(std::min(area.width() / 3, 300), 1);
    const QFontMetrics metrics = label->fontMetrics();
    const std::string text = ToStdString(label->text());
    const std::vector<std::size_t> breaks = LongWordBreaks(
        text, wordLimit, [&metrics](std::string_view piece) { return metrics.horizontalAdvance(ToQString(piece)); });
    if (!breaks.empty())
        label->setText(ToQString(WithBreaksAt(text, breaks, ZeroWidthSpace)));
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
