#include "QtHandles.h"

#include <QButtonGroup>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string ToStdString(const QString& text) { return text.toUtf8().toStdString(); }

void DrawFocusRectangle(QPainter& painter, const QRect& rect, const QPalette& palette) {
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

QString AccessibleName(const QString& caption) {
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;  // "&&" stands for one ampersand; any other '&' marks the next character
        name += caption[i];
    }
    return name.trimmed();
}

static void Place(QWidget* control, TForm* owner, const TControlDesign& design, std::vector<QWidget*> tabStops) {
    control->setGeometry(design.Left, design.Top, design.Width, design.Height);
    if (!design.Hint.empty()) {
        control->setToolTip(ToQString(design.Hint));
        control->setAccessibleDescription(ToQString(design.Hint));
    }
    if (design.TabOrder == NoTabStop) {
        control->setFocusPolicy(Qt::NoFocus);
        tabStops.clear();
    }
    ImplOf(*owner).AddControl(control, design, tabStops);
}

TLabel::TLabel(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(owner, design)) {}

TLabel::~TLabel() = default;

std::string TLabel::Caption() const { return ToStdString(Handle->text()); }

TLabel::TImpl::TImpl(TForm* owner, const TControlDesign& design)
    : QLabel(ToQString(design.Caption), ImplOf(*owner).ClientArea()) {
    const Qt::Alignment horizontal = design.Alignment == taRightJustify ? Qt::AlignRight
                                     : design.Alignment == taCenter     ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    Place(this, owner, design, {});
    ImplOf(*owner).AddLabel(this, design.FocusControl);
    // A label sizes itself to its caption in the face it is drawn with,
    // keeping its left, top corner; one marked fixed keeps its size.
    if (design.AutoSize)
        resize(sizeHint());
}

TListBox::TListBox(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(owner, design)) {}

TListBox::~TListBox() = default;

TListBox::TImpl::TImpl(TForm* owner, const TControlDesign& design)
    : QListWidget(ImplOf(*owner).ClientArea()),
      ItemHeight(design.ItemHeight) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true);
    Place(this, owner, design, {this});
}

void TListBox::TImpl::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    // The view draws the focus on its current item only; without one (an
    // empty list, or items added but none chosen yet) the focus rectangle
    // stands where the first item is or would be.
    if (!hasFocus() || currentItem() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QPainter painter(viewport());
    const QRect first = count() > 0
                            ? visualItemRect(item(0))
                            : QRect(0, 0, viewport()->width(), ItemHeight > 0 ? ItemHeight : fontMetrics().height());
    DrawFocusRectangle(painter, first, palette());
}

void TListBox::TImpl::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void TListBox::TImpl::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

int TListBox::Count() const { return Handle->count(); }

std::string TListBox::Item(int index) const { return ToStdString(Handle->item(index)->text()); }

bool TListBox::Selected(int index) const { return Handle->item(index)->isSelected(); }

int TListBox::ItemIndex() const {
    const QList<QListWidgetItem*> selected = Handle->selectedItems();
    return selected.isEmpty() ? -1 : Handle->row(selected.constFirst());
}

void TListBox::SetItemIndex(int index) {
    if (index >= 0 && index < Count())
        Handle->setCurrentRow(index);
    else
        Handle->clearSelection();
}

void TListBox::Add(const std::string& text) {
    auto* entry = new QListWidgetItem(ToQString(text));
    if (Handle->ItemHeight > 0)
        entry->setSizeHint(QSize(0, Handle->ItemHeight));
    Handle->addItem(entry);
}

void TListBox::Delete(int index) {
    // Removing an item must not select another one in its place.
    const bool wasSelected = Selected(index);
    delete Handle->takeItem(index);
    if (wasSelected)
        Handle->clearSelection();
}

void TListBox::Clear() { Handle->clear(); }

// A one-line box that takes the focus by Tab selects its text. Qt tells
// assistive tools of that selection and of the caret before it tells them
// of the focus; a screen reader then takes the caret's move for the move of
// the focus, reads the text at the caret and, for an empty box, says nothing
// of it at all. An empty box has nothing to select, so it takes the focus
// without the selection and its word to assistive tools.
TEdit::TEdit(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(owner, design)) {}

TEdit::~TEdit() = default;

TEdit::TImpl::TImpl(TForm* owner, const TControlDesign& design)
    : QLineEdit(ToQString(design.Caption), ImplOf(*owner).ClientArea()) {
    Place(this, owner, design, {this});
}

void TEdit::TImpl::focusInEvent(QFocusEvent* event) {
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byTab && text().isEmpty()) {
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        return;
    }
    QLineEdit::focusInEvent(event);
}

std::string TEdit::Text() const { return ToStdString(Handle->text()); }

void TEdit::SetText(const std::string& text) { Handle->setText(ToQString(text)); }

TMemo::TMemo(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(owner, design)) {
    SetText(std::string(design.Caption));
}

TMemo::~TMemo() = default;

TMemo::TImpl::TImpl(TForm* owner, const TControlDesign& design) : QPlainTextEdit(ImplOf(*owner).ClientArea()) {
    setLineWrapMode(design.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    Place(this, owner, design, {this});
}

std::string TMemo::Text() const {
    // The raw text keeps every character as typed; the box marks a line break
    // with a paragraph separator (Enter) or a line separator (Shift+Enter).
    // The text converts as a whole, so a character outside the Basic
    // Multilingual Plane (two UTF-16 units) stays one character.
    QString text = Handle->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    return ToStdString(text.replace(QChar::LineSeparator, QStringLiteral("\r\n")));
}

void TMemo::SetText(const std::string& text) {
    QString plain = ToQString(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Handle->setPlainText(plain);
    Handle->moveCursor(QTextCursor::End);
}

TCheckBox::TCheckBox(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(owner, design)) {}

TCheckBox::~TCheckBox() = default;

TCheckBox::TImpl::TImpl(TForm* owner, const TControlDesign& design)
    : QCheckBox(ToQString(design.Caption), ImplOf(*owner).ClientArea()) {
    Place(this, owner, design, {this});
}

std::string TCheckBox::Caption() const { return ToStdString(Handle->text()); }

bool TCheckBox::Checked() const { return Handle->isChecked(); }

void TCheckBox::SetChecked(bool checked) { Handle->setChecked(checked); }

TRadioGroup::TRadioGroup(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(owner, design)) {}

TRadioGroup::~TRadioGroup() = default;

TRadioGroup::TImpl::TImpl(TForm* owner, const TControlDesign& design)
    : QGroupBox(ToQString(design.Caption), ImplOf(*owner).ClientArea()),
      Group(new QButtonGroup(this)) {
    setFocusPolicy(Qt::NoFocus);
    // The items share the space between the caption and the frame's bottom
    // line evenly, one column.
    const int top = fontMetrics().height() + 1;
    const int count = int(design.Items.size());
    const int itemHeight = count ? (design.Height - top - 3) / count : 0;
    std::vector<QWidget*> tabStops;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(ToQString(design.Items[std::size_t(i)]), this);
        button->setGeometry(8, top + i * itemHeight, design.Width - 16, itemHeight);
        button->setToolTip(ToQString(design.Hint));
        button->setAccessibleDescription(ToQString(design.Hint));
        Group->addButton(button, i);
        Buttons.push_back(button);
        tabStops.push_back(button);
    }
    SetItemIndex(design.ItemIndex);
    connect(Group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            GiveTabFocusToChecked();
    });
    Place(this, owner, design, tabStops);
}

std::string TRadioGroup::Caption() const { return ToStdString(Handle->title()); }

int TRadioGroup::ItemCount() const { return int(Handle->Buttons.size()); }

std::string TRadioGroup::Item(int index) const { return ToStdString(Handle->Button(index)->text()); }

int TRadioGroup::ItemIndex() const { return Handle->Group->checkedId(); }

void TRadioGroup::SetItemIndex(int index) { Handle->SetItemIndex(index); }

void TRadioGroup::TImpl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The frame's top line runs through the middle of the caption; it is
    // etched, a dark line with a light one beside it.
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
    // The caption covers the line on the background of the form.
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, parentWidget()->palette().brush(parentWidget()->backgroundRole()));
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

void TRadioGroup::TImpl::SetItemIndex(int index) {
    if (index >= 0 && index < int(Buttons.size()))
        Buttons[std::size_t(index)]->setChecked(true);
    GiveTabFocusToChecked();
}

void TRadioGroup::TImpl::GiveTabFocusToChecked() {
    // Only the selected item is a tab stop, so Tab enters the group at it;
    // the arrow keys move between the items.
    for (QRadioButton* button : Buttons)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}
