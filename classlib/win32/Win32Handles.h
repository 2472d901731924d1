// The Win32 back end's side of the class library: the native window behind
// each class of the interface. The form is a dialog-class window (the dialog
// manager gives the tab order, the moving default frame, Enter and access
// keys); every control is a standard child window of it. The back end's
// sources and its tests use these, the program's own code never does.
#pragma once

#include "Win32Api.h"

#include "Application.h"
#include "BackEndAccess.h"
#include "Buttons.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "WindowPlace.h"

#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TApplication::TImpl {
    HINSTANCE Instance = nullptr;
    // The window that modal boxes and dialogs are shown over: the main form
    // while it is open, otherwise none (the box is then modal for the thread).
    HWND ModalOwner() const;
    HWND MainWindow = nullptr;
};

struct TForm::TImpl {
    TImpl(TForm& form, const TFormDesign& design);
    ~TImpl();

    // Makes a child control at the design's place (in client pixels at 96
    // pixels per inch, scaled to the form's density), in the form's font.
    // `tabOrder` is its place in the tab order, or NoTabStop. `onCommand`,
    // when set, gets the control's notification codes. A control that fits
    // its text is as large as its text in the form's font, whatever the
    // design's size.
    HWND CreateControl(const wchar_t* windowClass, const std::string& text, DWORD style, DWORD extendedStyle, int left,
                       int top, int width, int height, int tabOrder, std::function<void(int code)> onCommand = {},
                       bool fitsText = false);
    // Called after the form moved to another density, once its font and
    // layout are anew: for what a control draws at a size of its own.
    void OnDpiChanged(std::function<void()> handler);
    // A length of the design (96 pixels per inch) at the form's density.
    int Scale(int length) const { return MulDiv(length, Dpi, 96); }
    // Shows `hint` as the tooltip of `control` and makes it the control's
    // accessible description; an empty hint shows none.
    void AddHint(HWND control, std::string_view hint);
    void SetDefaultButton(HWND button);
    // Called by each control with the window that stands for its design (a
    // radio group's first item), and by each label whose design names a
    // control, with that control's design: Show() puts the label just
    // before the control in z-order.
    void AddNamed(HWND control, const TControlDesign& design);
    void AddLabel(HWND label, const TControlDesign& named);
    // Puts the controls in z-order by tab order (the dialog manager tabs in
    // z-order), each label just before the control it names, shows the
    // window and gives the focus to the first tab stop.
    void Show();
    void Close();

    HWND Handle = nullptr;
    HFONT Font = nullptr;
    int Dpi = 96;         // the density of the monitor the form is on
    int FontHeight = 13;  // the font's character cell height (tmHeight)
    TForm& Form;
    TDropFilesEvent OnDropFiles;

    // Posted to the form after one of its controls took the focus, in
    // whatever way: the default frame and the scroll position follow it.
    static constexpr UINT FocusMovedMessage = WM_APP + 1;

private:
    // Where long hints wrap, in design pixels.
    static constexpr int HintWidth = 400;

    // The window and its font (FormWindow.cpp).
    void UseFont();
    // Density (FormDensity.cpp).
    void ApplyDpi(int dpi);
    // Placement (FormPlacement.cpp).
    static TScreenRect FittedPlace(const TFormDesign& design, int dpi);
    // Controls (FormControls.cpp).
    void Relayout();
    // Keyboard (FormKeyboard.cpp).
    void ShowDefaultFrame();
    // Scrolling (FormScrolling.cpp).
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void Scroll(int bar, int request);
    void ScrollIntoView(HWND control);
    void Wheel(int bar, int delta);
    // Dropped files (FormDroppedFiles.cpp).
    void DropFiles(HDROP drop);
    // The window procedure (FormMessages.cpp).
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

    struct TChild {
        HWND Handle;
        int TabOrder;
        int Sequence;  // order of making, for controls sharing one tab place
        RECT Design;   // left, top, right, bottom at 96 pixels per inch
        bool FitsText;
    };
    RECT PlaceOf(const TChild& child) const;  // FormControls.cpp
    std::vector<TChild> Children;
    std::vector<std::pair<const TControlDesign*, HWND>> NamedControls;
    std::vector<std::pair<HWND, const TControlDesign*>> Labels;  // each label and the design it names
    std::map<int, std::function<void(int code)>> CommandHandlers;
    std::list<std::wstring> HintTexts;  // tooltips keep pointers to these
    HWND Tooltips = nullptr;
    std::vector<std::function<void()>> DpiHandlers;
    int WheelRest[2] = {0, 0};      // wheel turns not yet scrolled, per bar
    bool CloseWhenEnabled = false;  // a close asked for under a modal box
    int NextControlId = 100;        // clear of IDOK and IDCANCEL
    int ExtentWidth = 0;            // the right and bottom edges of the controls
    int ExtentHeight = 0;
    int ScrollX = 0;
    int ScrollY = 0;
};

struct TLabel::TImpl {
    HWND Handle = nullptr;
};

struct TListBox::TImpl {
    HWND Handle = nullptr;
};

struct TEdit::TImpl {
    HWND Handle = nullptr;
};

struct TMemo::TImpl {
    HWND Handle = nullptr;
};

struct TCheckBox::TImpl {
    HWND Handle = nullptr;
};

struct TRadioGroup::TImpl {
    HWND Frame = nullptr;
    std::vector<HWND> Buttons;
};

struct TBitBtn::TImpl {
    HWND Handle = nullptr;
    HIMAGELIST Images = nullptr;
    TGlyphSizes Glyph = {};
    int NumGlyphs = 1;
    // Gives the button its picture at the form's density.
    void ShowPicture(const TForm::TImpl& form);
    TForm* Owner = nullptr;
    TBitBtnKind Kind = bkCustom;
    ~TImpl();
};

// The text of a window, as UTF-8.
std::string WindowText(HWND window);

// What assistive tools read of a control where the system's own answer does
// not serve (Accessibility.cpp): its name (a button's, whose caption holds
// blanks for the layout) and its description (its hint).
void SetAccessibleName(HWND control, std::string_view name);
void SetAccessibleDescription(HWND control, std::string_view description);
// The name assistive tools speak for a caption: without its access-key mark
// and without the blanks that place it on the screen.
std::string AccessibleName(std::string_view caption);

// The text a message box shows for the UTF-8 `text` (MessageBoxText.cpp):
// runs without a blank that are too wide for the box's line, at the given
// density, get line breaks where LongWordBreaks puts them.
std::wstring WithLongWordsBroken(std::string_view text, int dpi);

// Pixels per inch of the screen as a whole, and of the monitor a window is on.
int SystemDpi();
int WindowDpi(HWND window);

// Functions of newer systems, looked up at run time so that the program still
// starts where they are missing; null where they are.
template <class TFunction>
TFunction SystemCall(const wchar_t* module, const char* name) {
    HMODULE library = GetModuleHandleW(module);
    if (!library)
        library = LoadLibraryW(module);
    return library ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}
