// The form's controls: the extent its client area scrolls over, the tab
// order, the labels that name them, and the first tab stop that takes the
// focus when the form shows.
#include "QtHandles.h"

#include <algorithm>

void TForm::TImpl::AddControl(QWidget* control, const TControlDesign& design, const std::vector<QWidget*>& tabStops) {
    const QRect bounds = control->geometry();
    Client->setMinimumSize(std::max(Client->minimumWidth(), bounds.right() + 1),
                           std::max(Client->minimumHeight(), bounds.bottom() + 1));
    QWidget* named = tabStops.empty() ? control : tabStops.front();
    NamedControls.emplace_back(&design, named);
    for (auto label = UntiedLabels.begin(); label != UntiedLabels.end();) {
        if (label->first == &design) {
            TieLabel(label->second, named);
            label = UntiedLabels.erase(label);
        } else {
            ++label;
        }
    }
    const int tabOrder = design.TabOrder;
    if (tabOrder == NoTabStop)
        return;
    const auto place = std::upper_bound(TabStops.begin(), TabStops.end(), tabOrder,
                                        [](int order, const auto& entry) { return order < entry.first; });
    TabStops.insert(place, {tabOrder, tabStops});
    ChainTabOrder();
}

void TForm::TImpl::AddLabel(QLabel* label, const TControlDesign* focusControl) {
    if (!focusControl)
        return;
    for (const auto& [design, control] : NamedControls) {
        if (design == focusControl) {
            TieLabel(label, control);
            return;
        }
    }
    UntiedLabels.emplace_back(focusControl, label);
}

// The buddy gives the control its label in Qt's accessibility (the
// labelled-by relation) and moves the focus there on the label's access key;
// the name is set outright because not every widget's accessible interface
// reads it from the buddy.
void TForm::TImpl::TieLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    control->setAccessibleName(AccessibleName(label->text()));
}

void TForm::TImpl::ChainTabOrder() {
    QWidget* previous = nullptr;
    for (const auto& [order, widgets] : TabStops) {
        for (QWidget* widget : widgets) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

void TForm::TImpl::FocusFirstTabStop() {
    if (!FocusPlaced && !TabStops.empty()) {
        FocusPlaced = true;
        for (const auto& [order, widgets] : TabStops) {
            auto first = std::find_if(widgets.begin(), widgets.end(),
                                      [](QWidget* w) { return w->focusPolicy() & Qt::TabFocus; });
            if (first != widgets.end()) {
                // The focus is placed as Tab would place it, so the style
                // shows it from the start, as after any key.
                setAttribute(Qt::WA_KeyboardFocusChange);
                (*first)->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}
