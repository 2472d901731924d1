// The Qt back end's side of the class library: the widget behind each class
// of the interface. Each TImpl is the Qt widget (or application object) that
// shows its class; the back end's sources and the widget tests use it, the
// program's own code never does.
#pragma once

#include "Application.h"
#include "BackEndAccess.h"
#include "Buttons.h"
#include "CaptionRoom.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QButtonGroup;
class QKeyEvent;
class QMessageBox;
class QPainter;
class QRadioButton;
class QScrollArea;

QString ToQString(std::string_view text);
std::string ToStdString(const QString& text);
// The name assistive tools speak for a caption: without its access-key mark
// and without the blanks that place it on the screen.
QString AccessibleName(const QString& caption);

// The focus as a dotted rectangle just inside the rectangle given, drawn
// the same on every control that shows it itself.
void DrawFocusRectangle(QPainter& painter, const QRect& rect, const QPalette& palette);

// Splits each drawing of a picture into its looks, with the bottom-left
// pixel's colour transparent in each, and gives the icon every size.
QIcon GlyphIcon(TGlyphSizes drawings, int numGlyphs);

// Lets a message box show its whole text and caption (MessageBoxText.cpp).
// A word wider than the narrowest the box's text gets (a long path) may break
// where LongWordBreaks puts its lines, marked by zero-width spaces, so that
// no part of it is cut off; the box is wide enough for its caption in each of
// the title bars that may draw it, and no wider than the screen.
void FitTextAndCaption(QMessageBox& box, QWidget* parent, const std::vector<TTitleBar>& titleBars);

struct TApplication::TImpl : QApplication {
    TImpl(int& argc, char** argv);

    // The window that a modal box or dialog is shown over, and the call that
    // makes it active again once the box has closed (nothing else gives the
    // focus back when no window manager runs).
    QWidget* ModalParent() const;
    void ReactivateAfterModal(QWidget* parent) const;

    bool notify(QObject* receiver, QEvent* event) override;
    // Input (ApplicationInput.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> MainWindow;
    int BusyDepth = 0;           // how many TBusyCursor objects live
    bool DroppingInput = false;  // while the input given during a busy time is let go
};

struct TForm::TImpl : QWidget {
    TImpl(TForm& form, const TFormDesign& design);
    ~TImpl() override;

    // The area the controls are placed in; it scrolls inside the window.
    QWidget* ClientArea() const { return Client; }

    // Called by each control when it is made: takes it into the layout
    // extent, puts its focusable parts at their place in the tab order and
    // ties it to the label that names it, if that label is already made.
    void AddControl(QWidget* control, const TControlDesign& design, const std::vector<QWidget*>& tabStops);
    // Called by each label: ties it to the control its design names, now or
    // when that control is made.
    void AddLabel(QLabel* label, const TControlDesign* focusControl);
    void SetDefaultButton(QPushButton* button);

    // Applies the keyboard rules of the form to a key pressed in its focused
    // control; true when the key was used.
    bool DialogKey(QKeyEvent* event);
    // Takes a drag event met by this form or one of its controls; true when
    // the form used it as a file drop.
    bool DragFilesEvent(QEvent* event);

    // The font every form uses: "MS Sans Serif" with an 11-pixel character
    // height, or the sans-serif face that stands in for it.
    static QFont FormFont();

    TForm& Form;
    TDropFilesEvent OnDropFiles;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Controls (FormControls.cpp).
    void ChainTabOrder();
    static void TieLabel(QLabel* label, QWidget* control);
    void FocusFirstTabStop();
    // Keyboard (FormKeyboard.cpp).
    void ShowDefaultFrame(QWidget* focus);
    // Placement (FormPlacement.cpp).
    void PlaceBeforeFirstShow();
    QMargins FrameBeforeFirstShow() const;
    QPoint FittedPlace() const;

    QScrollArea* Scroller = nullptr;
    QWidget* Client = nullptr;
    std::vector<std::pair<int, std::vector<QWidget*>>> TabStops;
    std::vector<std::pair<const TControlDesign*, QWidget*>> NamedControls;  // each control's first focus widget
    std::vector<std::pair<const TControlDesign*, QLabel*>> UntiedLabels;    // labels whose control is not made yet
    QPushButton* DefaultButton = nullptr;
    QPoint DesignPlace;
    QSize OuterSize;
    bool Placed = false;
    bool FocusPlaced = false;
};

// The form a window belongs to, if it is a form of this library.
inline TForm::TImpl* FormOf(QWidget* widget) {
    return widget ? dynamic_cast<TForm::TImpl*>(widget->window()) : nullptr;
}

struct TBitBtn::TImpl : QPushButton {
    TImpl(TBitBtn& button, TForm* owner, const TControlDesign& design);
    void Pressed();
    // The default button's heavy frame and the focus rectangle, drawn so
    // that each can be told from the other.
    void paintEvent(QPaintEvent* event) override;

    TBitBtn& Button;
    TForm* Owner;
    TBitBtnKind ButtonKind;
};

struct TLabel::TImpl : QLabel {
    TImpl(TForm* owner, const TControlDesign& design);
};

struct TListBox::TImpl : QListWidget {
    TImpl(TForm* owner, const TControlDesign& design);
    // A list with the focus shows it, with items or without.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    int ItemHeight;
};

struct TEdit::TImpl : QLineEdit {
    TImpl(TForm* owner, const TControlDesign& design);
    // An empty box takes the focus without telling of a selection.
    void focusInEvent(QFocusEvent* event) override;
};

struct TMemo::TImpl : QPlainTextEdit {
    TImpl(TForm* owner, const TControlDesign& design);
};

struct TCheckBox::TImpl : QCheckBox {
    TImpl(TForm* owner, const TControlDesign& design);
};

struct TRadioGroup::TImpl : QGroupBox {
    TImpl(TForm* owner, const TControlDesign& design);
    // Drawn as a group box: the caption on the frame's top line.
    void paintEvent(QPaintEvent* event) override;
    QRadioButton* Button(int index) const { return Buttons.at(std::size_t(index)); }
    void SetItemIndex(int index);
    void GiveTabFocusToChecked();

    QButtonGroup* Group = nullptr;
    std::vector<QRadioButton*> Buttons;
};

// The widget behind each control, for code that works with Qt itself.
inline QWidget* QtWidget(TForm* form) { return &ImplOf(*form); }
inline QWidget* QtClientArea(TForm* form) { return ImplOf(*form).ClientArea(); }
inline QPushButton* QtWidget(TBitBtn* control) { return &ImplOf(*control); }
inline QLabel* QtWidget(TLabel* control) { return &ImplOf(*control); }
inline QListWidget* QtWidget(TListBox* control) { return &ImplOf(*control); }
inline QLineEdit* QtWidget(TEdit* control) { return &ImplOf(*control); }
inline QPlainTextEdit* QtWidget(TMemo* control) { return &ImplOf(*control); }
inline QCheckBox* QtWidget(TCheckBox* control) { return &ImplOf(*control); }
inline QGroupBox* QtWidget(TRadioGroup* control) { return &ImplOf(*control); }
inline QRadioButton* QtRadioButton(TRadioGroup* control, int index) { return ImplOf(*control).Button(index); }
