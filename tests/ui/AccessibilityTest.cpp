// What assistive tools learn of the window through Qt's accessibility: each
// focusable control's name, description and label, and a focus that shows.
#include "WindowFixture.h"

#include <QAccessible>
#include <QImage>
#include <QRadioButton>
#include <QScrollBar>

#include <set>

namespace {

// Checks the form's controls in two ways: by what Qt's accessibility interfaces report of them,
// and by whether their drawn picture changes with the focus. A table of these rows gives the
// expected name, description and label of each control, and a walk over the form's widgets then
// finds focusable ones the table lacks. Further tests check how a caption becomes a name and that
// a label made before its control still names it. The focus tests grab a control's picture before
// and after the focus moves and compare the two.
struct TAccessibleCase {
    const char* Control;
    QWidget* Widget;
    QString Name;
    QString Description;
    QLabel* Label;  // the label that names it, or none
};

// A widget without an interface gives a marker text, not an empty one, so a row that expects an
// empty description cannot pass by accident.
QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QStringLiteral("<no accessible interface>");
}

// The objects that Qt's accessibility says label the widget.
std::set<QObject*> LabelsOf(QWidget* widget) {
    std::set<QObject*> labels;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // Each relation pairs another object's interface with the kind of tie; a set makes the later
    // comparison independent of their order.
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labels.insert(other->object());
    return labels;
}

}  // namespace

TEST_F(WindowTest, EveryFocusableControlIsNamedByItsLabelAndDescribedByItsHint) {
    TTopForm& form = *Form;
    const QString feetHint = ToQString(
        std::string("Use this if you need to force the altitude to be converted from feet to meters.  Normally it "
                    "determines this automatically from the units in the file header."));
    // The hint is expected on each of the three radio buttons, since the focus lands on a button
    // and not on the group.
    const QString groupHint = QStringLiteral("Select which field is used for altitude");
    // A null label marks a control whose name is checked without any label tied to it, as with the
    // buttons, the check box and the radio buttons.
    const std::vector<TAccessibleCase> cases = {
        {"ListBox1", QtWidget(form.ListBox1), "Input Files", "", QtWidget(form.Label1)},
        {"AddBtn", QtWidget(form.AddBtn), "Add", "", nullptr},
        {"OutputEdit", QtWidget(form.OutputEdit), "Output File", "", QtWidget(form.Label2)},
        {"BitBtn1", QtWidget(form.BitBtn1), "Close", "", nullptr},
        {"ConvertBtn", QtWidget(form.ConvertBtn), "Convert", "Run the conversion", nullptr},
        {"BitBtn3", QtWidget(form.BitBtn3), "Select", "", nullptr},
        {"DeleteBtn", QtWidget(form.DeleteBtn), "Delete", "", nullptr},
        {"descriptionText", QtWidget(form.descriptionText), "Description", "Describe your flight",
         QtWidget(form.Label3)},
        {"feetChk", QtWidget(form.feetChk), "Convert Feet to Meters", feetHint, nullptr},
        {"ZOffsetEdit", QtWidget(form.ZOffsetEdit), "ZOffset", "Add an offset to the altitudes in the data",
         QtWidget(form.Label4)},
        {"Barometer", QtRadioButton(form.AltSrcGrp, 0), "Barometer", groupHint, nullptr},
        {"GPS", QtRadioButton(form.AltSrcGrp, 1), "GPS", groupHint, nullptr},
        {"Clamp to Ground", QtRadioButton(form.AltSrcGrp, 2), "Clamp to Ground (Walk/Drive)", groupHint, nullptr},
    };
    std::set<QWidget*> covered;
    for (const TAccessibleCase& row : cases) {
        SCOPED_TRACE(row.Control);
        covered.insert(row.Widget);
        EXPECT_EQ(AccessibleText(row.Widget, QAccessible::Name), row.Name);
        EXPECT_EQ(AccessibleText(row.Widget, QAccessible::Description), row.Description);
        if (row.Label) {
            EXPECT_EQ(row.Label->buddy(), row.Widget);
            // Qt's item views report no relations of their own; the list
            // has its name from the label all the same.
            if (row.Widget != QtWidget(form.ListBox1))
                EXPECT_EQ(LabelsOf(row.Widget), std::set<QObject*>{row.Label});
        }
    }
    // No control that can take the focus is left out of the table.
    for (QWidget* widget : QtClientArea(Form.get())->findChildren<QWidget*>()) {
        // Scroll bars and the direct children of a scroll area, such as its viewport, are parts of
        // a control and not controls of their own, so they need no row.
        const bool internal = qobject_cast<QScrollBar*>(widget) ||
                              qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
        // Any policy other than NoFocus counts, so a control that takes the focus only by a click
        // needs a row too.
        if (widget->focusPolicy() != Qt::NoFocus && !internal)
            EXPECT_TRUE(covered.count(widget)) << ToStdString(widget->metaObject()->className()) << " "
                                               << ToStdString(AccessibleText(widget, QAccessible::Name));
    }
}

// A single mark is dropped, a doubled one stands for one real ampersand, and one at the very end
// stays because no character follows it to be the access key.
TEST(AccessibleNames, DropTheAccessKeyMarkAndTheBlanksOfTheLayout) {
    const struct {
        const char* Caption;
        const char* Name;
    } cases[] = {
        {"  Add", "Add"},
        {" Delete", "Delete"},
        {"&Close", "Close"},
        {"Salt && Pepper", "Salt & Pepper"},
        {"Input Files", "Input Files"},
        {"trailing&", "trailing&"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(AccessibleName(QString::fromUtf8(row.Caption)), QString::fromUtf8(row.Name));
    }
}

// The label's tie holds whichever of the two is made first.
TEST(AccessibleNames, ALabelMadeBeforeItsControlNamesIt) {
    // Static storage is needed here: Label is constexpr and holds the address of Edit, which is a
    // constant only for a static object.
    static constexpr TControlDesign Edit{.Left = 10, .Top = 30, .Width = 100, .Height = 21, .TabOrder = 0};
    static constexpr TControlDesign Label{
        .Left = 10, .Top = 10, .Width = 40, .Height = 13, .Caption = "Pi&lot", .FocusControl = &Edit};
    TForm form(TFormDesign{.Caption = "Labels", .Left = 10, .Top = 10, .Width = 200, .Height = 100});
    // When the label is made, the control its FocusControl refers to does not exist yet, so the
    // tie has to be completed once the edit is made.
    auto* label = new TLabel(&form, Label);
    auto* edit = new TEdit(&form, Edit);
    EXPECT_EQ(AccessibleText(QtWidget(edit), QAccessible::Name), "Pilot");
    EXPECT_EQ(LabelsOf(QtWidget(edit)), std::set<QObject*>{QtWidget(label)});
}

// The picture of a control as the screen would show it.
static QImage Look(QWidget* widget) {
    // Pending events are handled first, so that a focus change just made has reached the widget
    // before it is drawn.
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

TEST_F(WindowTest, TheListShowsTheFocusEmptyOrNot) {
    QWidget* list = QtWidget(Form->ListBox1);
    Focus(Form->AddBtn);
    const QImage emptyWithout = Look(list);
    Focus(list);
    // Without the focus the two pictures could be equal for a reason that has nothing to do with
    // drawing, so the test stops here.
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(Look(list) != emptyWithout) << "an empty list with the focus looks as one without";

    Form->ListBox1->Add("/logs/day1.csv");
    Form->ListBox1->Add("/logs/day2.csv");
    Focus(Form->AddBtn);
    // The items alone change the picture, so the filled list needs its own picture without the
    // focus to compare with.
    const QImage filledWithout = Look(list);
    Focus(list);
    EXPECT_TRUE(Look(list) != filledWithout) << "a list of unchosen items with the focus looks as one without";
}

TEST_F(WindowTest, TheDefaultFrameDiffersFromTheFocus) {
    QWidget* convert = QtWidget(Form->ConvertBtn);
    QWidget* add = QtWidget(Form->AddBtn);
    Focus(Form->ListBox1);
    // With the focus on the list, which is no button, Convert is drawn as the default button; this
    // picture is the one both later states must differ from.
    const QImage convertDefault = Look(convert);
    const QImage addPlain = Look(add);
    Focus(Form->ConvertBtn);
    EXPECT_TRUE(Look(convert) != convertDefault) << "the default button looks the same with the focus and without";
    // With the focus on another button, Convert must lose its default frame, and Add must look
    // different from its plain state.
    Focus(Form->AddBtn);
    EXPECT_TRUE(Look(convert) != convertDefault) << "the default button looks the same with its frame and without";
    EXPECT_TRUE(Look(add) != addPlain);
}
