/*
 * Builds the standard controls as Qt widgets and turns their texts between the program's UTF-8 and
 * Qt's UTF-16. Each constructor makes its widget a child of the form's client area, sets it up
 * from the design and calls Place, which sets position and hint and passes the widget to the form
 * with the widgets Tab may stop at. The list box's Item, Selected and Delete need the index of an
 * existing row. The radio group renews its focus policies whenever another item becomes checked.
 */
#include "StdCtrls.h"

#include "Forms.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

// The length is passed along because a string_view need not end in a zero byte.
QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToStdString(const QString& text)
{
    return text.toUtf8().toStdString();
}

static void Place(QWidget* control, TForm* owner, const TControlDesign& design, std::vector<QWidget*> tabStops)
{
    control->setGeometry(design.Left, design.Top, design.Width, design.Height);
    if (!design.Hint.empty())
        control->setToolTip(ToQString(design.Hint));
    // NoFocus keeps the widget from taking the focus by a click as well as by Tab. The list of
    // stops is this function's own copy, so emptying it leaves the caller's alone.
    if (design.TabOrder == NoTabStop) {
        control->setFocusPolicy(Qt::NoFocus);
        tabStops.clear();
    }
    owner->AddControl(control, design.TabOrder, tabStops);
}

TLabel::TLabel(TForm* owner, const TControlDesign& design) : QLabel(ToQString(design.Caption), owner->ClientArea())
{
    const Qt::Alignment horizontal = design.Alignment == taRightJustify ? Qt::AlignRight
                                     : design.Alignment == taCenter     ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
    // Without this, Qt could take a caption with angle brackets for rich text.
    setTextFormat(Qt::PlainText);
    // Must come before the resize below, because Place sets the design's width. With a design
    // width of 50 and a caption 63 pixels wide, the label ends up 64 wide.
    Place(this, owner, design, {});
    // A left-aligned label sizes itself to its caption, as its table width
    // was measured for another face; it never gets narrower than that width.
    if (design.Alignment == taLeftJustify)
        resize(std::max(design.Width, fontMetrics().horizontalAdvance(text()) + 1), design.Height);
}

TListBox::TListBox(TForm* owner, const TControlDesign& design) : QListWidget(owner->ClientArea()), ItemHeight(design.ItemHeight)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true);
    Place(this, owner, design, {this});
}

std::string TListBox::Item(int index) const
{
    return ToStdString(item(index)->text());
}

bool TListBox::Selected(int index) const
{
    return item(index)->isSelected();
}

void TListBox::Add(const std::string& text)
{
    auto* entry = new QListWidgetItem(ToQString(text));
    // An ItemHeight of 0 leaves the row's height to Qt.
    if (ItemHeight > 0)
        entry->setSizeHint(QSize(0, ItemHeight));
    addItem(entry);
}

void TListBox::Delete(int index)
{
    // Removing an item must not select another one in its place.
    const bool wasSelected = Selected(index);
    // takeItem hands the item back to the caller, so it has to be deleted here.
    delete takeItem(index);
    // Only one item can be selected at a time, so clearing loses no other selection.
    if (wasSelected)
        clearSelection();
}

TEdit::TEdit(TForm* owner, const TControlDesign& design) : QLineEdit(ToQString(design.Caption), owner->ClientArea())
{
    Place(this, owner, design, {this});
}

std::string TEdit::Text() const
{
    return ToStdString(text());
}

void TEdit::SetText(const std::string& text)
{
    setText(ToQString(text));
}

TMemo::TMemo(TForm* owner, const TControlDesign& design) : QPlainTextEdit(owner->ClientArea())
{
    setLineWrapMode(design.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    SetText(std::string(design.Caption));
    Place(this, owner, design, {this});
}

std::string TMemo::Text() const
{
    // The raw text keeps every character as typed; the box marks a line break
    // with a paragraph separator (Enter) or a line separator (Shift+Enter).
    std::string text;
    for (QChar c : document()->toRawText()) {
        // An a, Shift+Enter and b are handed out as "a\r\nb", just as with Enter; put back through
        // SetText, both kinds become paragraphs.
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text += "\r\n";
        else
            text += QString(c).toUtf8().toStdString();
    }
    return text;
}

void TMemo::SetText(const std::string& text)
{
    QString plain = ToQString(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(plain);
    // setPlainText leaves the caret at the start.
    moveCursor(QTextCursor::End);
}

TCheckBox::TCheckBox(TForm* owner, const TControlDesign& design) : QCheckBox(ToQString(design.Caption), owner->ClientArea())
{
    Place(this, owner, design, {this});
}

TRadioGroup::TRadioGroup(TForm* owner, const TControlDesign& design)
    : QGroupBox(ToQString(design.Caption), owner->ClientArea()), Group(new QButtonGroup(this))
{
    // The frame takes no focus itself; its radio buttons do.
    setFocusPolicy(Qt::NoFocus);
    // The items share the space below the caption evenly, one column.
    const int top = fontMetrics().height() + 2;
    const int count = int(design.Items.size());
    // A height of 100 with top at 18 and four items gives 78 / 4 = 19 pixels each, and the
    // remainder stays free at the bottom. A group without items must not divide by zero.
    const int itemHeight = count ? (design.Height - top - 4) / count : 0;
    std::vector<QWidget*> tabStops;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(ToQString(design.Items[std::size_t(i)]), this);
        button->setGeometry(8, top + i * itemHeight, design.Width - 16, itemHeight);
        button->setToolTip(ToQString(design.Hint));
        // The button's id is its index in Buttons, which lets ItemIndex return checkedId as it is;
        // that is -1 while nothing is checked.
        Group->addButton(button, i);
        Buttons.push_back(button);
        tabStops.push_back(button);
    }
    SetItemIndex(design.ItemIndex);
    // A change of selection toggles two items, the old one off and the new one on; acting on the
    // second alone updates the policies once.
    connect(Group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            GiveTabFocusToChecked();
    });
    Place(this, owner, design, tabStops);
}

int TRadioGroup::ItemIndex() const
{
    return Group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index out of range leaves the selection as it was.
    if (index >= 0 && index < int(Buttons.size()))
        Buttons[std::size_t(index)]->setChecked(true);
    GiveTabFocusToChecked();
}

// Runs over all buttons, so the item that lost the selection also loses its tab stop. While
// nothing is checked every item has ClickFocus, and Tab passes the group by.
void TRadioGroup::GiveTabFocusToChecked()
{
    // Only the selected item is a tab stop, so Tab enters the group there;
    // the arrow keys move between the items.
    for (QRadioButton* button : Buttons)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}
