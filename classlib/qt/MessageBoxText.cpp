// A message box's text and caption fitted to the box and the screen.
#include "QtHandles.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A break opportunity that shows nothing.
constexpr QChar ZeroWidthSpace(0x200B);

// The screen a box shows on: its parent's, else the primary one.
QScreen* ScreenOf(QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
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
