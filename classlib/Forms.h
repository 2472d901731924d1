// The form: a top-level window whose controls sit at fixed pixel positions in
// a client area that scrolls when the window is made smaller than they are.
// The design's place is kept when the window fits in the screen's available
// area there; otherwise the window is moved just enough to fit.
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Files dropped onto a form: their full paths, in the order dropped.
using TDropFilesEvent = std::function<void(const std::vector<std::string>& paths)>;

class TForm : public TComponent {
public:
    explicit TForm(const TFormDesign& design);
    ~TForm() override;

    std::string Caption() const;
    void Show();
    bool Visible() const;
    // Closes the window; closing the main form ends the program.
    void Close();

    // With a handler set, files dragged from a file manager may be dropped
    // anywhere on the form, its controls included; the handler gets the
    // files, while dropped folders and URLs of other kinds are left out.
    void SetOnDropFiles(TDropFilesEvent handler);

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};
