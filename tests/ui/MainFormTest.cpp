// The main window as the user meets it: layout, captions, hints, focus and
// keyboard rules, and the effect of each handler, on the real window with
// its real message boxes.
#include "WindowFixture.h"

#include "FileFaults.h"
#include "TestFiles.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolTip>

#include <fstream>
#include <stdexcept>

namespace {

using TControlOf = QWidget* (*)(TTopForm&);

// A control is given as a function of the form rather than as a pointer, so a table can be written
// before the form it is used with exists.
struct TGeometryCase {
    const char* Name;
    TControlOf Control;
    QRect Bounds;
};

}  // namespace

// Fills two fields at once: the member's name as text for failure messages, and a lambda that
// fetches its widget. The lambda captures nothing, which lets it convert to the plain function
// pointer TControlOf.
#define CONTROL(name) #name, [](TTopForm & form) -> QWidget* { return QtWidget(form.name); }

// Positions count from the client area, which the parent check confirms; without it equal numbers
// could mean different places.
TEST_F(WindowTest, ControlsSitAtTheirPlacesInTheClientArea) {
    const TGeometryCase cases[] = {
        {CONTROL(Label3), {24, 24, 53, 13}},       {CONTROL(descriptionText), {24, 40, 425, 33}},
        {CONTROL(Label1), {24, 88, 48, 13}},       {CONTROL(ListBox1), {24, 104, 425, 97}},
        {CONTROL(AddBtn), {472, 104, 75, 22}},     {CONTROL(DeleteBtn), {472, 136, 75, 22}},
        {CONTROL(Label2), {24, 216, 51, 13}},      {CONTROL(OutputEdit), {24, 232, 425, 21}},
        {CONTROL(BitBtn3), {472, 232, 75, 22}},    {CONTROL(Label4), {24, 291, 41, 13}},
        {CONTROL(ZOffsetEdit), {72, 288, 41, 21}}, {CONTROL(AltSrcGrp), {160, 272, 193, 65}},
        {CONTROL(feetChk), {24, 320, 145, 17}},    {CONTROL(ConvertBtn), {368, 304, 89, 33}},
        {CONTROL(BitBtn1), {472, 312, 75, 25}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        QWidget* control = row.Control(*Form);
        EXPECT_EQ(control->parentWidget(), QtClientArea(Form.get()));
        auto* label = qobject_cast<QLabel*>(control);
        // Labels other than Label4 follow their caption, so their width depends on the font and
        // only corner and height are compared with the table. Label4 keeps its fixed size and goes
        // to the exact comparison below.
        if (label && label != QtWidget(Form->Label4)) {
            // Labels take their caption's size in the face drawn with.
            EXPECT_EQ(control->pos(), row.Bounds.topLeft());
            EXPECT_EQ(control->height(), row.Bounds.height());
            EXPECT_EQ(control->size(), label->sizeHint());
            EXPECT_GE(control->width(), label->fontMetrics().horizontalAdvance(label->text()));
        } else {
            EXPECT_EQ(control->geometry(), row.Bounds);
        }
    }
}

// Every caption is whole in its control, in whatever face and scale the
// desktop gives: the text, with the room the control's own parts take
// beside it (picture, check mark, radio circle, frame), fits its width.
TEST_F(WindowTest, TextsFitInTheirControls) {
    QStyle* style = QApplication::style();
    // The style says how much its check marks and radio circles take, so the sums hold under
    // whichever style the application runs.
    const int checkRoom =
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int radioRoom =
        style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    struct TCase {
        const char* Name;
        QWidget* Control;
        QString Text;
        int Room;
    };
    // The picture's width plus 8 pixels for gap and edges: a 16 pixel picture gives 24, which
    // leaves 51 of a 75 pixel button for the caption.
    const auto button = [](TBitBtn* b) { return QtWidget(b)->iconSize().width() + 4 + 2 * 2; };
    // Captions are read from the widgets, except for BitBtn1: its text is "&Close", and the
    // ampersand, which is not drawn, would be measured too.
    std::vector<TCase> cases = {
        {"Label1", QtWidget(Form->Label1), QtWidget(Form->Label1)->text(), 0},
        {"Label2", QtWidget(Form->Label2), QtWidget(Form->Label2)->text(), 0},
        {"Label3", QtWidget(Form->Label3), QtWidget(Form->Label3)->text(), 0},
        {"Label4", QtWidget(Form->Label4), QtWidget(Form->Label4)->text(), 0},
        {"AddBtn", QtWidget(Form->AddBtn), QtWidget(Form->AddBtn)->text(), button(Form->AddBtn)},
        {"DeleteBtn", QtWidget(Form->DeleteBtn), QtWidget(Form->DeleteBtn)->text(), button(Form->DeleteBtn)},
        {"BitBtn3", QtWidget(Form->BitBtn3), QtWidget(Form->BitBtn3)->text(), button(Form->BitBtn3)},
        {"ConvertBtn", QtWidget(Form->ConvertBtn), QtWidget(Form->ConvertBtn)->text(), button(Form->ConvertBtn)},
        {"BitBtn1", QtWidget(Form->BitBtn1), "Close", button(Form->BitBtn1)},
        {"feetChk", QtWidget(Form->feetChk), QtWidget(Form->feetChk)->text(), checkRoom},
        {"AltSrcGrp", QtWidget(Form->AltSrcGrp), QtWidget(Form->AltSrcGrp)->title(), 6 + 4},
    };
    // The items' rows are added by count, so an item added to the group is checked without a
    // change here.
    for (int i = 0; i < Form->AltSrcGrp->ItemCount(); ++i) {
        QRadioButton* item = QtRadioButton(Form->AltSrcGrp, i);
        cases.push_back({"radio item", item, item->text(), radioRoom});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + ": " + c.Text.toStdString());
        const QFontMetrics metrics = c.Control->fontMetrics();
        // Width is the tight side, so the room for the control's other parts is added to the text;
        // the height only has to hold one line of the font.
        EXPECT_LE(metrics.horizontalAdvance(c.Text) + c.Room, c.Control->width());
        EXPECT_LE(metrics.height(), c.Control->height());
    }
}

TEST_F(WindowTest, WindowHasItsCaptionSizePlaceAndFont) {
    EXPECT_EQ(QtWidget(Form.get())->windowTitle(), "Altrova 1.0");
    // No window manager draws a frame here, so the outer size is the window's.
    EXPECT_EQ(QtWidget(Form.get())->frameGeometry(), QRect(730, 210, 577, 397));
    EXPECT_EQ(QtWidget(Form.get())->backgroundRole(), QPalette::Button);
    const QFontInfo font(QtWidget(Form->ListBox1)->font());
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(font.family() == "MS Sans Serif" || font.family() == "Liberation Sans") << font.family().toStdString();
}

// A label sizes itself to its caption, whatever face stands in for the
// form's, from its left, top corner; a label marked fixed keeps its size.
TEST(Labels, ALabelTakesItsCaptionsSizeUnlessFixed) {
    struct TCase {
        const char* Name;
        TControlDesign Design;
    };
    // The first two rows shrink and grow to their caption; the last two have AutoSize off and must
    // keep 41 and 20 pixels, even though "Output File" needs more than 20.
    const TCase cases[] = {
        {"wider than its caption", {.Left = 8, .Top = 8, .Width = 200, .Height = 13, .Caption = "Tiny"}},
        {"narrower than its caption", {.Left = 8, .Top = 30, .Width = 20, .Height = 13, .Caption = "Input Files"}},
        {"fixed, right-aligned",
         {.Left = 8,
          .Top = 50,
          .Width = 41,
          .Height = 13,
          .Caption = "ZOffset",
          .Alignment = taRightJustify,
          .AutoSize = false}},
        {"fixed, narrower than its caption",
         {.Left = 8, .Top = 70, .Width = 20, .Height = 13, .Caption = "Output File", .AutoSize = false}},
    };
    // Font substitutions apply to the whole process, so the present ones are kept here and put
    // back at the end of each round for the tests that follow.
    const QString formFace = QStringLiteral("MS Sans Serif");
    const QStringList standIns = QFont::substitutes(formFace);
    // The faces a fresh system offers in place of the form's.
    for (const QString& face : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}) {
        SCOPED_TRACE(face.toStdString());
        QFont::removeSubstitutions(formFace);
        QFont::insertSubstitution(formFace, face);
        {
            TForm form({.Caption = "Labels", .Left = 40, .Top = 40, .Width = 300, .Height = 200});
            std::vector<TLabel*> labels;
            for (const TCase& c : cases)
                labels.push_back(new TLabel(&form, c.Design));
            form.Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(QtWidget(&form)));
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                const TControlDesign& design = cases[i].Design;
                SCOPED_TRACE(cases[i].Name);
                QLabel* label = QtWidget(labels[i]);
                // Makes sure the face of this round is really in use; if it were not installed,
                // both rounds could measure the same fallback.
                EXPECT_EQ(QFontInfo(label->font()).family(), face);
                const QRect designed(design.Left, design.Top, design.Width, design.Height);
                // A fixed label must match its design in all four numbers; the checks further down
                // are for labels that size themselves.
                if (!design.AutoSize) {
                    EXPECT_EQ(label->geometry(), designed);
                    continue;
                }
                EXPECT_EQ(label->pos(), designed.topLeft());
                EXPECT_EQ(label->size(), label->sizeHint());
                const QFontMetrics metrics = label->fontMetrics();
                EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
                // The upper limit catches a label that kept a designed width larger than its text:
                // "Tiny" must not stay 200 wide. Two pixels are left for rounding and bearings.
                EXPECT_LE(label->width(), metrics.horizontalAdvance(label->text()) + 2);
                EXPECT_GE(label->height(), metrics.height());
            }
        }
        QFont::removeSubstitutions(formFace);
        QFont::insertSubstitutions(formFace, standIns);
    }
}

TEST_F(WindowTest, ControlsShowTheirInitialContents) {
    // This table and expected are matched by position, so an entry added to one needs its partner
    // at the same place in the other.
    const std::pair<const char*, QString> labels[] = {
        {"Label1", QtWidget(Form->Label1)->text()},         {"Label2", QtWidget(Form->Label2)->text()},
        {"Label3", QtWidget(Form->Label3)->text()},         {"Label4", QtWidget(Form->Label4)->text()},
        {"AddBtn", QtWidget(Form->AddBtn)->text()},         {"DeleteBtn", QtWidget(Form->DeleteBtn)->text()},
        {"BitBtn3", QtWidget(Form->BitBtn3)->text()},       {"ConvertBtn", QtWidget(Form->ConvertBtn)->text()},
        {"BitBtn1", QtWidget(Form->BitBtn1)->text()},       {"feetChk", QtWidget(Form->feetChk)->text()},
        {"AltSrcGrp", QtWidget(Form->AltSrcGrp)->title()},  {"ZOffsetEdit", QtWidget(Form->ZOffsetEdit)->text()},
        {"OutputEdit", QtWidget(Form->OutputEdit)->text()},
    };
    // The texts are compared exactly, with the leading blanks of "  Add" and " Delete" and the
    // ampersand that makes C the access key of "&Close".
    const QString expected[] = {"Input Files",
                                "Output File",
                                "Description",
                                "ZOffset",
                                "  Add",
                                " Delete",
                                "Select",
                                "Convert",
                                "&Close",
                                "Convert Feet to Meters",
                                "Altitude Source",
                                "0",
                                ""};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(labels[i].first);
        EXPECT_EQ(labels[i].second, expected[i]);
    }
    // alignment() combines horizontal and vertical flags, so the right flag is picked out instead
    // of comparing the whole value.
    EXPECT_TRUE(QtWidget(Form->Label4)->alignment() & Qt::AlignRight);
    EXPECT_EQ(Form->ListBox1->Count(), 0);
    EXPECT_FALSE(Form->feetChk->Checked());
    EXPECT_EQ(Form->AltSrcGrp->ItemIndex(), 0);
    const QString items[] = {"Barometer", "GPS", "Clamp to Ground (Walk/Drive)"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QtRadioButton(Form->AltSrcGrp, i)->text(), items[i]);
    EXPECT_EQ(Form->BitBtn1->Kind(), bkClose);
}

TEST_F(WindowTest, DescriptionStartsWithOneLineBreakAndTheCaretOnTheSecondLine) {
    // Text() gives line breaks as CR LF, while Qt's document holds blocks: one break makes two
    // blocks, and number 1, counted from 0, is the second line.
    EXPECT_EQ(Form->descriptionText->Text(), "\r\n");
    const QTextCursor caret = QtWidget(Form->descriptionText)->textCursor();
    EXPECT_EQ(caret.blockNumber(), 1);
    EXPECT_EQ(caret.positionInBlock(), 0);
    EXPECT_EQ(QtWidget(Form->descriptionText)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(QtWidget(Form->descriptionText)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(QtWidget(Form->descriptionText)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(WindowTest, HintsAreShownOnlyWhereTheWindowHasThem) {
    // The two literals join into one string; the two blanks after the full stop are part of the
    // hint.
    const QString feetHint = "Use this if you need to force the altitude to be converted from feet to meters.  "
                             "Normally it determines this automatically from the units in the file header.";
    const QString groupHint = "Select which field is used for altitude";
    // Controls without a hint are listed with an empty text, so a hint that turns up in the wrong
    // place fails as well. The radio items each carry the hint of their group.
    const std::pair<QWidget*, QString> cases[] = {
        {QtWidget(Form->descriptionText), "Describe your flight"},
        {QtWidget(Form->ZOffsetEdit), "Add an offset to the altitudes in the data"},
        {QtWidget(Form->AltSrcGrp), groupHint},
        {QtRadioButton(Form->AltSrcGrp, 0), groupHint},
        {QtRadioButton(Form->AltSrcGrp, 1), groupHint},
        {QtRadioButton(Form->AltSrcGrp, 2), groupHint},
        {QtWidget(Form->feetChk), feetHint},
        {QtWidget(Form->ConvertBtn), "Run the conversion"},
        {QtWidget(Form->ListBox1), ""},
        {QtWidget(Form->AddBtn), ""},
        {QtWidget(Form->DeleteBtn), ""},
        {QtWidget(Form->OutputEdit), ""},
        {QtWidget(Form->BitBtn3), ""},
        {QtWidget(Form->BitBtn1), ""},
        {QtWidget(Form->Label1), ""},
        {QtWidget(Form->Label4), ""},
    };
    for (const auto& [control, hint] : cases) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_EQ(control->toolTip(), hint);
    }
    // Resting on a radio item shows the group's hint.
    QWidget* radio = QtRadioButton(Form->AltSrcGrp, 1);
    // Sends the event that a resting pointer would cause. It needs the same point twice, within
    // the item and on the screen, because the tip is placed by the latter.
    QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), radio->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(radio, &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), groupHint);
    // The tip belongs to the application, not to this window, so it is taken down before the next
    // test.
    QToolTip::hideText();
}

// The altitude group looks like a group box: its frame's top line runs
// through the middle of the caption, and every item sits inside the frame,
// all within the group's 193 x 65 pixels.
TEST_F(WindowTest, TheAltitudeGroupIsDrawnAsAGroupBox) {
    // Works on the drawn pixels, since the look cannot be read from properties: it finds the
    // frame's lines, then the caption's rows, and compares the items' places with both. The exact
    // size comes first because the columns are derived from it.
    QGroupBox* group = QtWidget(Form->AltSrcGrp);
    ASSERT_EQ(group->size(), QSize(193, 65));
    // One fixed format lets pixels be compared as whole values, whatever format the grab came in.
    const QImage image = group->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(193, 65));
    // The background is the colour of the top right-hand corner, outside
    // the frame; ink is anything else.
    const QRgb background = image.pixel(image.width() - 1, 0);
    const auto ink = [&](int x, int y) { return image.pixel(x, y) != background; };
    // The frame's top and bottom lines, found in a column right of any text.
    const int column = image.width() - 5;
    // The scan goes down from the top to the first inked row; the next one goes up from the bottom
    // in the same way.
    int frameTop = 0;
    while (frameTop < image.height() && !ink(column, frameTop))
        ++frameTop;
    int frameBottom = image.height() - 1;
    while (frameBottom > 0 && !ink(column, frameBottom))
        --frameBottom;
    // Without a frame the scans run through to 65 and 0, and with a single line both stop on the
    // same row, so either case fails here before the values are used.
    ASSERT_LT(frameTop, frameBottom);
    // The caption's rows: ink between the frame's left side and the right
    // end of the caption, above the first item.
    const int captionLeft = 5;
    // The caption's advance plus a margin for where it starts, so that the last letter lies within
    // the scanned columns.
    const int captionRight = group->fontMetrics().horizontalAdvance(group->title()) + 12;
    const int firstItemTop = QtRadioButton(Form->AltSrcGrp, 0)->geometry().top();
    int captionTop = -1;
    int captionBottom = -1;
    for (int y = 0; y < firstItemTop; ++y) {
        for (int x = captionLeft; x < captionRight; ++x) {
            // The frame's own row is passed over, because the line beside the caption would count
            // as text. One inked pixel is enough for a row, and the first such row is the top
            // while the last seen becomes the bottom.
            if (ink(x, y) && y != frameTop) {
                if (captionTop < 0)
                    captionTop = y;
                captionBottom = y;
                break;
            }
        }
    }
    ASSERT_GE(captionTop, 0) << "no caption drawn above the first item";
    // Caption rows both above and below the line mean that the line runs through the text: with
    // the line at row 6, a caption on rows 1 to 11 passes, one on rows 7 to 17 does not.
    EXPECT_LT(captionTop, frameTop);
    EXPECT_GT(captionBottom, frameTop);
    for (int i = 0; i < Form->AltSrcGrp->ItemCount(); ++i) {
        SCOPED_TRACE(i);
        const QRect item = QtRadioButton(Form->AltSrcGrp, i)->geometry();
        // An item must start below both the caption and the line, and end above the bottom line,
        // so that nothing overlaps.
        EXPECT_GT(item.top(), captionBottom);
        EXPECT_GT(item.top(), frameTop);
        EXPECT_LT(item.bottom(), frameBottom);
        EXPECT_GT(item.left(), 0);
        EXPECT_LT(item.right(), column);
        // The item shows its whole text.
        const QRadioButton* radio = QtRadioButton(Form->AltSrcGrp, i);
        // The size hint covers circle, gap and text, so an item at least that wide cuts nothing
        // off.
        EXPECT_GE(radio->width(), radio->sizeHint().width()) << radio->text().toStdString();
        EXPECT_GE(radio->height(), radio->fontMetrics().height());
    }
}

TEST_F(WindowTest, FocusStartsInTheListAndTabFollowsTheTabOrder) {
    ASSERT_EQ(QApplication::focusWidget(), QtWidget(Form->ListBox1));
    // Eleven presses of Tab go once round and end in the list again. The radio group is a single
    // stop, at its selected item, and the labels are none.
    const std::pair<const char*, QWidget*> order[] = {
        {"AddBtn", QtWidget(Form->AddBtn)},
        {"OutputEdit", QtWidget(Form->OutputEdit)},
        {"BitBtn1", QtWidget(Form->BitBtn1)},
        {"ConvertBtn", QtWidget(Form->ConvertBtn)},
        {"BitBtn3", QtWidget(Form->BitBtn3)},
        {"DeleteBtn", QtWidget(Form->DeleteBtn)},
        {"descriptionText", QtWidget(Form->descriptionText)},
        {"feetChk", QtWidget(Form->feetChk)},
        {"ZOffsetEdit", QtWidget(Form->ZOffsetEdit)},
        {"Barometer", QtRadioButton(Form->AltSrcGrp, 0)},
        {"ListBox1", QtWidget(Form->ListBox1)},
    };
    for (const auto& [name, control] : order) {
        SCOPED_TRACE(name);
        // The key goes to whatever has the focus at that moment, as on a desktop. One wrong stop
        // therefore makes the rows after it fail too, and the first failure is the one to look at.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
    // From the list, one step back must reach the stop that comes last before it, which checks the
    // ring in the other direction.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), QtRadioButton(Form->AltSrcGrp, 0));
}

TEST_F(WindowTest, TabEntersTheRadioGroupAtTheSelectedItem) {
    // An item other than the first is selected, so entering at the selection can be told from
    // entering at the top.
    Form->AltSrcGrp->SetItemIndex(2);
    Focus(Form->ZOffsetEdit);
    QTest::keyClick(QtWidget(Form->ZOffsetEdit), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), QtRadioButton(Form->AltSrcGrp, 2));
    // The arrow keys move the selection within the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Key Up went from item 2 to item 1, and the selection moved with the focus.
    EXPECT_EQ(Form->AltSrcGrp->ItemIndex(), 1);
    // Leaving and coming back shows that the group is entered at the new selection, not at the one
    // set at the start.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), QtRadioButton(Form->AltSrcGrp, 1));
}

TEST_F(WindowTest, ClientAreaScrollsWhenTheWindowIsSmallerThanItsControls) {
    auto* scroller = QtWidget(Form.get())->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    // If the scroll area took the focus it would be one more stop for Tab and upset the order of
    // the controls.
    EXPECT_EQ(scroller->focusPolicy(), Qt::NoFocus);
    // The controls reach to 547 across and 337 down (BitBtn1: 472 + 75, 312 + 25), so 300 x 200
    // needs both scroll bars and 900 x 600 needs neither.
    QtWidget(Form.get())->resize(300, 200);
    // Lets the pending layout work run, as the scroll bars only appear or go with it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    // Geometry is measured in the client area, which moves as a whole behind the scroll area, so a
    // small window does not shift or shrink a control.
    EXPECT_EQ(QtWidget(Form->BitBtn1)->geometry(), QRect(472, 312, 75, 25));
    QtWidget(Form.get())->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_EQ(QtWidget(Form->ConvertBtn)->geometry(), QRect(368, 304, 89, 33));
}

TEST_F(WindowTest, DescriptionTakesEnterAsALineBreakAndTabMovesOn) {
    // DeleteBtn comes just before the description in the Tab order. Entering by Tab matters here,
    // because the typed text must land at the caret and not replace what is there.
    Focus(Form->DeleteBtn);
    QTest::keyClick(QtWidget(Form->DeleteBtn), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), QtWidget(Form->descriptionText));
    QTest::keyClicks(QtWidget(Form->descriptionText), "Lake");
    // The typed word follows the initial line break, since the caret starts on the second line.
    EXPECT_EQ(Form->descriptionText->Text(), "\r\nLake");
    QTest::keyClick(QtWidget(Form->descriptionText), Qt::Key_Return);
    QTest::keyClicks(QtWidget(Form->descriptionText), "hills");
    EXPECT_EQ(Form->descriptionText->Text(), "\r\nLake\r\nhills");
    EXPECT_EQ(Form->GatherSettings().Description, "\r\nLake\r\nhills");
    QTest::keyClick(QtWidget(Form->descriptionText), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), QtWidget(Form->feetChk));
    // Tab moved the focus on and left no tab character in the text.
    EXPECT_EQ(Form->descriptionText->Text(), "\r\nLake\r\nhills");
}

TEST_F(WindowTest, WrappedLinesAndEmptyTextAddNoLineBreaks) {
    // A run of 200 letters without a blank is wider than the box, so it has to wrap within the
    // word.
    Form->descriptionText->SetText(std::string(200, 'x'));
    QCoreApplication::processEvents();
    // A plain text document gives its height in lines, not pixels, so more than 1.0 proves that
    // the text did wrap. Otherwise the next check would show nothing.
    EXPECT_GT(QtWidget(Form->descriptionText)->document()->documentLayout()->documentSize().height(), 1.0);
    EXPECT_EQ(Form->GatherSettings().Description, std::string(200, 'x'));
    QtWidget(Form->descriptionText)->clear();
    EXPECT_EQ(Form->GatherSettings().Description, "");
    // The last two bytes are one accented letter in UTF-8. It must come back as the same bytes,
    // and the markup characters without being escaped.
    Form->descriptionText->SetText("Lake & <hills>\xC3\xA9");
    EXPECT_EQ(Form->GatherSettings().Description, "Lake & <hills>\xC3\xA9");
}

// Which handler Enter reaches from each place of the focus, and which button
// shows the default frame meanwhile.
TEST_F(WindowTest, EnterPressesTheDefaultOrTheFocusedButton) {
    // Each row sets the focus, presses one key and names the handler that must run; an empty name
    // means that none may. Framed is the button that carries the default frame while the focus is
    // there.
    struct TCase {
        const char* Name;
        QWidget* Focus;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Pressed;
        QPushButton* Framed;
    };
    std::string pressed;
    // The form's own handlers are replaced, so a press is only noted and opens no dialog and
    // starts no conversion. BitBtn1 keeps its behaviour, as no row presses it.
    Form->AddBtn->OnClick = [&](TObject*) { pressed = "AddBtn"; };
    Form->DeleteBtn->OnClick = [&](TObject*) { pressed = "DeleteBtn"; };
    Form->BitBtn3->OnClick = [&](TObject*) { pressed = "BitBtn3"; };
    Form->ConvertBtn->OnClick = [&](TObject*) { pressed = "ConvertBtn"; };
    // ConvertBtn is the default while the focus is on something other than a button; a focused
    // button takes that part over. The description keeps Enter for itself, and Enter with Shift or
    // Ctrl presses nothing.
    const TCase cases[] = {
        {"ListBox1", QtWidget(Form->ListBox1), Qt::Key_Return, Qt::NoModifier, "ConvertBtn",
         QtWidget(Form->ConvertBtn)},
        {"OutputEdit", QtWidget(Form->OutputEdit), Qt::Key_Return, Qt::NoModifier, "ConvertBtn",
         QtWidget(Form->ConvertBtn)},
        {"ZOffsetEdit", QtWidget(Form->ZOffsetEdit), Qt::Key_Enter, Qt::KeypadModifier, "ConvertBtn",
         QtWidget(Form->ConvertBtn)},
        {"feetChk", QtWidget(Form->feetChk), Qt::Key_Return, Qt::NoModifier, "ConvertBtn", QtWidget(Form->ConvertBtn)},
        {"GPS radio", QtRadioButton(Form->AltSrcGrp, 1), Qt::Key_Return, Qt::NoModifier, "ConvertBtn",
         QtWidget(Form->ConvertBtn)},
        {"AddBtn", QtWidget(Form->AddBtn), Qt::Key_Return, Qt::NoModifier, "AddBtn", QtWidget(Form->AddBtn)},
        {"DeleteBtn", QtWidget(Form->DeleteBtn), Qt::Key_Enter, Qt::KeypadModifier, "DeleteBtn",
         QtWidget(Form->DeleteBtn)},
        {"BitBtn3", QtWidget(Form->BitBtn3), Qt::Key_Return, Qt::NoModifier, "BitBtn3", QtWidget(Form->BitBtn3)},
        {"ConvertBtn", QtWidget(Form->ConvertBtn), Qt::Key_Return, Qt::NoModifier, "ConvertBtn",
         QtWidget(Form->ConvertBtn)},
        {"descriptionText", QtWidget(Form->descriptionText), Qt::Key_Return, Qt::NoModifier, "",
         QtWidget(Form->ConvertBtn)},
        {"Shift+Enter in ListBox1", QtWidget(Form->ListBox1), Qt::Key_Return, Qt::ShiftModifier, "",
         QtWidget(Form->ConvertBtn)},
        {"Ctrl+Enter in OutputEdit", QtWidget(Form->OutputEdit), Qt::Key_Return, Qt::ControlModifier, "",
         QtWidget(Form->ConvertBtn)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        // Cleared for each row, so a row that expects no press cannot pass or fail on the one
        // before.
        pressed.clear();
        Focus(row.Focus);
        // Goes through all five buttons, so it also shows that no second one has the frame.
        for (QPushButton* button : {QtWidget(Form->AddBtn), QtWidget(Form->DeleteBtn), QtWidget(Form->BitBtn3),
                                    QtWidget(Form->ConvertBtn), QtWidget(Form->BitBtn1)})
            EXPECT_EQ(button->isDefault(), button == row.Framed) << button->text().toStdString();
        QTest::keyClick(row.Focus, row.Key, row.Modifiers);
        EXPECT_EQ(pressed, row.Pressed);
        EXPECT_TRUE(QtWidget(Form.get())->isVisible());
    }
    // The text began with one line break and the description row added the second; Enter in the
    // other rows left it alone.
    EXPECT_EQ(Form->descriptionText->Text(), "\r\n\r\n");
}

TEST_F(WindowTest, EnterOnTheCloseButtonClosesTheWindow) {
    Focus(Form->BitBtn1);
    // With the focus on Close, the default moves there from ConvertBtn, so Enter reaches Close and
    // not the conversion.
    EXPECT_TRUE(QtWidget(Form->BitBtn1)->isDefault());
    EXPECT_FALSE(QtWidget(Form->ConvertBtn)->isDefault());
    QTest::keyClick(QtWidget(Form->BitBtn1), Qt::Key_Return);
    EXPECT_FALSE(QtWidget(Form.get())->isVisible());
}

// Alt+C closes from anywhere; C alone only from a button, the check box or a
// radio item, and elsewhere is typed or ignored; Esc never closes.
TEST(WindowKeys, AccessKeyClosesTheWindowWhereTheRulesSayItDoes) {
    struct TCase {
        const char* Name;
        TControlOf Focus;
        // The radio item to focus, or -1 when the control named in the row takes the focus itself.
        // The group needs this because the focus sits on one of its items.
        int Radio;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Closes;
    };
    // The first nine rows close the window, by Alt+C or by C on a button, the check box or a radio
    // item. In the others the key is typed or does nothing.
    const TCase cases[] = {
        {CONTROL(ListBox1), -1, Qt::Key_C, Qt::AltModifier, true},
        {CONTROL(descriptionText), -1, Qt::Key_C, Qt::AltModifier, true},
        {CONTROL(OutputEdit), -1, Qt::Key_C, Qt::AltModifier, true},
        {CONTROL(ZOffsetEdit), -1, Qt::Key_C, Qt::AltModifier, true},
        {CONTROL(AddBtn), -1, Qt::Key_C, Qt::NoModifier, true},
        {CONTROL(ConvertBtn), -1, Qt::Key_C, Qt::NoModifier, true},
        {CONTROL(feetChk), -1, Qt::Key_C, Qt::NoModifier, true},
        {CONTROL(AltSrcGrp), 2, Qt::Key_C, Qt::NoModifier, true},
        {CONTROL(BitBtn1), -1, Qt::Key_C, Qt::ShiftModifier, true},
        {CONTROL(ListBox1), -1, Qt::Key_C, Qt::NoModifier, false},
        {CONTROL(OutputEdit), -1, Qt::Key_C, Qt::NoModifier, false},
        {CONTROL(descriptionText), -1, Qt::Key_C, Qt::NoModifier, false},
        {CONTROL(ZOffsetEdit), -1, Qt::Key_C, Qt::NoModifier, false},
        {CONTROL(AddBtn), -1, Qt::Key_X, Qt::NoModifier, false},
        {CONTROL(ListBox1), -1, Qt::Key_Escape, Qt::NoModifier, false},
        {CONTROL(OutputEdit), -1, Qt::Key_Escape, Qt::NoModifier, false},
        {CONTROL(ConvertBtn), -1, Qt::Key_Escape, Qt::NoModifier, false},
        {CONTROL(descriptionText), -1, Qt::Key_Escape, Qt::NoModifier, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.Name << " key " << row.Key << " modifiers " << row.Modifiers);
        // Each row gets a form of its own, since a row that closes the window leaves nothing for
        // the next to use.
        TTopForm form;
        QWidget* window = QtWidget(&form);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Noted by the two buttons that rows without a close put the focus on, so that Esc or X
        // pressing one of them would be seen.
        std::string converted;
        form.ConvertBtn->OnClick = [&](TObject*) { converted = "pressed"; };
        form.AddBtn->OnClick = [&](TObject*) { converted = "pressed"; };
        QWidget* focus = row.Radio >= 0 ? QtRadioButton(form.AltSrcGrp, row.Radio) : row.Focus(form);
        focus->setFocus(Qt::OtherFocusReason);
        // Checked before the key is sent: with the focus elsewhere the row would test a different
        // rule than it names.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, row.Key, row.Modifiers);
        if (row.Closes) {
            // Alt+C clicks the button a moment later, with the pressed look.
            EXPECT_TRUE(WaitUntil([&] { return !form.Visible(); }));
        } else {
            // Lets a click or close that is still waiting take place before the window is found
            // open; otherwise a late close would be missed.
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.Visible());
            EXPECT_EQ(converted, "");
        }
    }
}

TEST_F(WindowTest, TypedLettersGoIntoTheEditBoxes) {
    Focus(Form->OutputEdit);
    // C without Alt is the access key only where nothing can be typed, so here it becomes a
    // letter, and Esc afterwards neither clears the box nor closes the window.
    QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_C);
    QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_Escape);
    EXPECT_EQ(Form->OutputEdit->Text(), "c");
    Focus(Form->ZOffsetEdit);
    // The box starts with "0"; End puts the caret behind it and drops a selection, so the letter
    // is appended and the result is "0C".
    QTest::keyClick(QtWidget(Form->ZOffsetEdit), Qt::Key_End);
    QTest::keyClicks(QtWidget(Form->ZOffsetEdit), "C");
    EXPECT_EQ(Form->ZOffsetEdit->Text(), "0C");
    EXPECT_TRUE(QtWidget(Form.get())->isVisible());
}

TEST_F(WindowTest, DeleteRemovesTheSelectedItemAndLeavesNoneSelected) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Items;
        int Select;
        std::vector<std::string> After;
    };
    // The duplicate row shows that one entry goes and its equal stays, so the removal is by
    // position and not by text.
    const TCase cases[] = {
        {"empty list", {}, -1, {}},
        {"nothing selected", {"a.csv", "b.csv"}, -1, {"a.csv", "b.csv"}},
        {"first selected", {"a.csv", "b.csv", "c.csv"}, 0, {"b.csv", "c.csv"}},
        {"middle selected", {"a.csv", "b.csv", "c.csv"}, 1, {"a.csv", "c.csv"}},
        {"last selected", {"a.csv", "b.csv", "c.csv"}, 2, {"a.csv", "b.csv"}},
        {"duplicate selected", {"a.csv", "a.csv"}, 1, {"a.csv"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        QtWidget(Form->ListBox1)->clear();
        for (const auto& item : row.Items)
            Form->ListBox1->Add(item);
        // Focus in the list must not select an item by itself; the row "nothing selected" relies
        // on it and expects both entries to remain.
        Focus(Form->ListBox1);
        // A real click selects the item, aimed at its centre in the viewport's coordinates, which
        // visualItemRect uses. With -1 no click is made.
        if (row.Select >= 0)
            QTest::mouseClick(
                QtWidget(Form->ListBox1)->viewport(), Qt::LeftButton, {},
                QtWidget(Form->ListBox1)->visualItemRect(QtWidget(Form->ListBox1)->item(row.Select)).center());
        // Used after both presses, so the second is held to the same entries and the same empty
        // selection as the first.
        const auto check = [&] {
            std::vector<std::string> items;
            for (int i = 0; i < Form->ListBox1->Count(); ++i) {
                items.push_back(Form->ListBox1->Item(i));
                EXPECT_FALSE(Form->ListBox1->Selected(i)) << i;
            }
            EXPECT_EQ(items, row.After);
        };
        QtWidget(Form->DeleteBtn)->click();
        check();
        // A second press finds nothing selected and changes nothing.
        QtWidget(Form->DeleteBtn)->click();
        check();
    }
}

TEST_F(WindowTest, ListItemsAreThirteenPixelsHigh) {
    Form->ListBox1->Add("/logs/a.csv");
    Form->ListBox1->Add("/logs/b.csv");
    // The second item is measured, so the height is that of an ordinary row and not only of the
    // first.
    EXPECT_EQ(QtWidget(Form->ListBox1)->visualItemRect(QtWidget(Form->ListBox1)->item(1)).height(), 13);
    EXPECT_EQ(QtWidget(Form->ListBox1)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(QtWidget(Form->ListBox1)->selectionMode(), QAbstractItemView::SingleSelection);
}

// Sets the controls partly by key presses and reads the settings that a run would get, without
// starting one.
TEST_F(WindowTest, ConvertHandsTheControlsToTheRun) {
    Form->ListBox1->Add("/logs/second flight.csv");
    Form->ListBox1->Add("/logs/first.csv");
    Form->ListBox1->Add("/logs/second flight.csv");
    Form->OutputEdit->SetText("  /out dir/track ");
    Focus(QtRadioButton(Form->AltSrcGrp, 0));
    // Down from the first radio item selects the second, GPS, which the settings must report as
    // asGps.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    Focus(Form->feetChk);
    QTest::keyClick(QtWidget(Form->feetChk), Qt::Key_Space);

    const TConversionSettings settings = Form->GatherSettings();
    // The same log is added twice with another between, so neither sorting nor dropping of
    // duplicates could go unnoticed.
    const std::vector<std::filesystem::path> inputs = {"/logs/second flight.csv", "/logs/first.csv",
                                                       "/logs/second flight.csv"};
    EXPECT_EQ(settings.InputFiles, inputs);
    // The blanks at both ends are part of the name as typed and are handed on untrimmed.
    EXPECT_EQ(settings.OutputFile, std::filesystem::path("  /out dir/track "));
    EXPECT_EQ(settings.AltitudeSource, asGps);
    EXPECT_TRUE(settings.ForceFeet);
    EXPECT_EQ(settings.ZOffset, 0);
    EXPECT_EQ(settings.Description, "\r\n");

    Form->AltSrcGrp->SetItemIndex(2);
    EXPECT_EQ(Form->GatherSettings().AltitudeSource, asClampToGround);
}

TEST_F(WindowTest, ZOffsetIsReadAsAWholeNumberInTheAtolManner) {
    // Reading skips leading blanks, takes a sign and then digits up to the first other character:
    // "12.7" gives 12, and "- 3" gives 0 because a blank follows the sign. Past the range only the
    // low 32 bits remain: 4294967297 is 2^32 + 1 and gives 1.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},          {"-15", -15}, {"15m", 15}, {"12.7", 12}, {"abc", 0},
        {"", 0},           {" \t7", 7},  {"+8", 8},   {"- 3", 0},   {"2147483647", 2147483647},
        {"4294967297", 1},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        Form->ZOffsetEdit->SetText(text);
        EXPECT_EQ(Form->GatherSettings().ZOffset, value);
    }
}

TEST_F(WindowTest, ConvertShowsTheOutcomeInAModalBox) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct TCase {
        const char* Name;
        std::string Output;
        const char* Text;
        const char* Caption;
        QMessageBox::Icon Icon;
    };
    const std::string good = folder.filePath("track.kml").toStdString();
    // The parent folder is never created, so opening the output must fail, and the emoji has to
    // come through in the message.
    const std::string missing = folder.filePath("no such folder 😀/track.kml").toStdString();
    // The log typed again as the output, by another spelling.
    const std::string log = folder.filePath("self.csv").toStdString();
    WriteBytes(log, "Date,Time\n");
    // Another spelling of the same file: a comparison of the texts would take the two for
    // different files.
    const std::string logAgain = folder.filePath("sub/../self.csv").toStdString();
    // The folder has to exist, because a path that goes through "sub/.." only resolves when there
    // is a "sub".
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    // The message repeats the output name as it was typed, not its shortened form.
    const std::string logIsOutput = "Unable to write " + logAgain + ": it is also an input";
    const TCase cases[] = {
        {"complete", good, "Conversion Complete", "Altrova", QMessageBox::NoIcon},
        {"output cannot be opened", missing, nullptr, "Altrova Error", QMessageBox::Warning},
        {"output is also an input", logAgain, logIsOutput.c_str(), "Altrova Error", QMessageBox::Warning},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        Form->ListBox1->Clear();
        // Only the last row has an input. The others run with an empty list, so a conversion
        // without logs also counts as complete.
        if (row.Output == logAgain) {
            Form->ListBox1->Add(log);
        }
        Form->OutputEdit->SetText(row.Output);
        Focus(Form->OutputEdit);
        TShownBox shown;
        auto answer = AnswerMessageBox(shown);
        // Return in the output box reaches ConvertBtn, the default button, and the call comes back
        // once the outcome box has been answered.
        QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_Return);
        ASSERT_TRUE(shown.Shown);
        // A row without a text of its own expects "Unable to open" with its output name, which is
        // known only at run time.
        EXPECT_EQ(shown.Text.toStdString(), row.Text ? std::string(row.Text) : "Unable to open " + row.Output);
        EXPECT_EQ(shown.Caption, row.Caption);
        EXPECT_EQ(shown.Icon, row.Icon);
        EXPECT_EQ(shown.Modality, Qt::ApplicationModal);
        EXPECT_EQ(shown.ButtonCount, 1);
        // Once OK is pressed the window is active again, the focus where it was.
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == QtWidget(Form.get()); }));
        EXPECT_EQ(QApplication::focusWidget(), QtWidget(Form->OutputEdit));
    }
    EXPECT_TRUE(std::filesystem::exists(good));
    // The log still has its contents, so the refusal came before the output was opened for
    // writing, which would have emptied it.
    EXPECT_EQ(ReadBytes(log), "Date,Time\n");
}

// The wait cursor shows while a run goes on and is gone while the outcome
// box waits; a close asked for during the run is carried out once the box
// has been answered, not before and not never.
TEST_F(WindowTest, ACloseAskedForDuringARunWaitsForTheOutcomeBox) {
    // Uses a real log and output, so the run makes real file calls; the hook set below acts in the
    // middle of them.
    TTempFolder folder;
    WriteBytes(folder / "flight.csv", "Date,Time\n1,2\n");
    Form->ListBox1->Add((folder / "flight.csv").string());
    Form->OutputEdit->SetText((folder / "track.kml").string());
    QWidget* window = QtWidget(Form.get());

    bool waitCursorInRun = false, closeAsked = false;
    TFileFaults faults;
    // Runs ahead of file calls and acts on the first read alone. That is a point where the
    // conversion is surely under way, and closeAsked keeps later reads from asking again.
    faults.BeforeCall = [&](std::size_t, const TFileCallRecord& call) {
        if (call.Call != TFileCall::ReadSome || closeAsked)
            return;
        // Null when no override is set, so it is tested before its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorInRun = cursor && cursor->shape() == Qt::WaitCursor;
        // As a window manager asks: an event that waits in the queue.
        QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        closeAsked = true;
    };
    // Both start with the opposite of what is expected, so the checks fail if the lambda never
    // runs.
    bool waitCursorAtBox = true, openAtBox = false;
    TModalAnswer answer(IsA<QMessageBox>, [&](QWidget* box) {
        waitCursorAtBox = QGuiApplication::overrideCursor() != nullptr;
        // Read while the box is open: the close asked for during the run must not have been
        // carried out yet.
        openAtBox = window->isVisible();
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    Focus(Form->OutputEdit);
    QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_Return);
    ASSERT_TRUE(answer.Answered());
    ASSERT_TRUE(closeAsked);
    EXPECT_TRUE(waitCursorInRun);
    EXPECT_FALSE(waitCursorAtBox);
    EXPECT_TRUE(openAtBox);
    // By the time the key press returns, the box has been answered and the waiting close has been
    // carried out.
    EXPECT_FALSE(window->isVisible());
    // The override cursor is shared by the whole application, so one left behind would stay for
    // the tests that follow.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn) {
    struct TCase {
        const char* Name;
        std::function<void()> Raise;
        QString Text;
    };
    // One row throws the library's Exception, the other a standard one; both must end in the same
    // box with the message they carry.
    const TCase cases[] = {
        {"library error", [] { throw Exception("The disk is full"); }, "The disk is full"},
        {"standard error", [] { throw std::out_of_range("index 7 out of range"); }, "index 7 out of range"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        bool finished = false;
        // The real handler of AddBtn is replaced by one that throws. finished would be set only if
        // the call came back, so it must stay false: the error leaves the handler and is shown
        // further out.
        Form->AddBtn->OnClick = [&](TObject*) {
            row.Raise();
            finished = true;
        };
        TShownBox shown;
        // Set up before the key press, because the error box is modal and holds up that call until
        // it is answered.
        auto answer = AnswerMessageBox(shown);
        Focus(Form->AddBtn);
        QTest::keyClick(QtWidget(Form->AddBtn), Qt::Key_Return);
        ASSERT_TRUE(shown.Shown);
        EXPECT_EQ(shown.Text, row.Text);
        // The box is headed with the application's title, unlike a failed conversion, which has a
        // caption of its own.
        EXPECT_EQ(shown.Caption.toStdString(), Application->Title());
        EXPECT_EQ(shown.Icon, QMessageBox::Critical);
        EXPECT_EQ(shown.Modality, Qt::ApplicationModal);
        EXPECT_FALSE(finished);
        EXPECT_TRUE(QtWidget(Form.get())->isVisible());
    }
    // The window still works afterwards.
    Form->ListBox1->Add("/logs/a.csv");
    // Selecting and deleting an entry goes through the form's own Delete handler, which shows that
    // events still reach handlers after two errors.
    QtWidget(Form->ListBox1)->setCurrentRow(0);
    QtWidget(Form->DeleteBtn)->click();
    EXPECT_EQ(Form->ListBox1->Count(), 0);
}
