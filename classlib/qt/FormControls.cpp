// The form's controls: the extent its client area scrolls over, the tab
// order, and the first tab stop that takes the focus when the form shows.
#include "QtHandles.h"

#include <algorithm>

void TForm::TImpl::AddControl(QWidget* control, int tabOrder, const std::vector<QWidget*>& tabStops)
{
    const QRect bounds = control->geometry();
    // The client area only ever grows, to the furthest right and bottom edges. QRect::right() is
    // the last column inside, so a control at 10 that is 50 wide reports 59 and needs 60.
    Client->setMinimumSize(std::max(Client->minimumWidth(), bounds.right() + 1),
                           std::max(Client->minimumHeight(), bounds.bottom() + 1));
    if (tabOrder == NoTabStop)
        return;
    // Equal tab orders keep the order of creation, since upper_bound inserts after them.
    const auto place = std::upper_bound(TabStops.begin(), TabStops.end(), tabOrder,
                                        [](int order, const auto& entry) { return order < entry.first; });
    TabStops.insert(place, {tabOrder, tabStops});
    ChainTabOrder();
}

// Qt links tab stops in pairs, so the whole chain is linked anew after each insertion.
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

void TForm::TImpl::FocusFirstTabStop()
{
    // Only the first show places the focus; later shows leave it where it was.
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
}
