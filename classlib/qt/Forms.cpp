// The form's public face over its widget, and the widget's own events, each
// handed to the job it belongs to. The form's other jobs sit in files named
// after them, as in the Win32 back end: FormWindow (the window and its font),
// FormPlacement, FormControls (controls and the tab order), FormKeyboard
// (the default frame, Enter and access keys) and FormDroppedFiles.
#include "QtHandles.h"

#include <QCloseEvent>

TForm::TForm(const TFormDesign& design) : TComponent(nullptr), Handle(std::make_unique<TImpl>(*this, design)) {}

TForm::~TForm() {
    // The controls' widgets are children of the form's; they go first.
    DestroyComponents();
}

std::string TForm::Caption() const { return ToStdString(Handle->windowTitle()); }

void TForm::Show() { Handle->show(); }

bool TForm::Visible() const { return Handle->isVisible(); }

void TForm::Close() { Handle->close(); }

void TForm::TImpl::showEvent(QShowEvent* event) {
    PlaceBeforeFirstShow();
    QWidget::showEvent(event);
    FocusFirstTabStop();
}

void TForm::TImpl::closeEvent(QCloseEvent* event) {
    // Asked for while the program is busy: held until the handler is done.
    if (Application && ImplOf(*Application).BusyDepth > 0) {
        event->ignore();
        Application->HoldClose(&Form);
        return;
    }
    QWidget::closeEvent(event);
}
