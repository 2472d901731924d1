// The form: a top-level window whose controls sit at fixed pixel positions in
// a client area that scrolls when the window is made smaller than they are.
//
// The form applies the keyboard rules of a dialog-like window:
//  - plain Enter presses the focused button, or the default button when the
//    focus is in any other control that does not take Enter itself;
//  - the button that Enter would press shows the heavy default frame;
//  - a plain letter works as an access key while a button, check box or
//    radio button has the focus (with Alt it works from anywhere);
//  - Esc does nothing.
//
// A form may also take files dropped onto it from a file manager.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;
class QScrollArea;
class TBitBtn;

// Files dropped onto a form: their full paths, in the order dropped.
using TDropFilesEvent = std::function<void(const std::vector<std::string>& paths)>;

class TForm : public QWidget {
public:
    explicit TForm(const TFormDesign& design);
    ~TForm() override;

    // Closes the window; closing the main form ends the program.
    void Close();

    // The area the controls are placed in; it scrolls inside the window.
    QWidget* ClientArea() const { return Client; }

    // Called by each control when it is made: takes it into the layout
    // extent and puts its focusable parts at their place in the tab order.
    void AddControl(QWidget* control, int tabOrder, const std::vector<QWidget*>& tabStops);
    void SetDefaultButton(TBitBtn* button);

    // Applies the keyboard rules above to a key pressed in this form's
    // focused control; true when the key was used.
    bool DialogKey(QKeyEvent* event);

    // With a handler set, files dragged from a file manager may be dropped
    // anywhere on the form, its controls included; the handler gets the
    // files, while dropped folders and URLs of other kinds are left out.
    void SetOnDropFiles(TDropFilesEvent handler);
    // Takes a drag event met by this form or one of its controls; true when
    // the form used it as a file drop.
    bool DragFilesEvent(QEvent* event);

    // The font every form uses: "MS Sans Serif" with an 11-pixel character
    // height, or the sans-serif face that stands in for it.
    static QFont FormFont();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ChainTabOrder();
    void ShowDefaultFrame(QWidget* focus);
    void FitOuterSize();

    QScrollArea* Scroller = nullptr;
    QWidget* Client = nullptr;
    std::vector<std::pair<int, std::vector<QWidget*>>> TabStops;
    TBitBtn* DefaultButton = nullptr;
    TDropFilesEvent OnDropFiles;
    QSize OuterSize;
    bool OuterSizeFitted = false;
    bool FocusPlaced = false;
};
