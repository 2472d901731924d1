// The controls through the library's interface: what each holds and hands
// back, what a button press reaches, and who destroys what.
#include "Application.h"
#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests the controls by building them on a form, driving them with their setters and Click, and
// reading the results back through their getters. GoogleTest makes a new ControlsTest object for
// each case, so a case starts from the design values and not from what another left behind. The
// controls are made with new and never deleted here, because the form they are given owns them.
// TWitness makes that ownership visible by logging the order of destruction.
constexpr TFormDesign FormDesign{.Caption = "Controls \xC3\xA9", .Left = 40, .Top = 30, .Width = 400, .Height = 300};
constexpr const char* RadioItems[] = {"First", "Second", "Third"};

// A form with one control of each kind, each a direct member of the test.
class ControlsTest : public ::testing::Test {
protected:
    // Has to stay ahead of the controls: members are initialised in the order of declaration, and
    // each control's initialiser hands &Form on as its owner.
    TForm Form{FormDesign};
    TLabel* Label = new TLabel(&Form, {.Left = 8, .Top = 8, .Width = 60, .Height = 13, .Caption = "Label"});
    TListBox* List =
        new TListBox(&Form, {.Left = 8, .Top = 24, .Width = 200, .Height = 80, .TabOrder = 0, .ItemHeight = 13});
    TEdit* Edit =
        new TEdit(&Form, {.Left = 8, .Top = 110, .Width = 200, .Height = 21, .Caption = "start", .TabOrder = 1});
    TMemo* Memo =
        new TMemo(&Form, {.Left = 8, .Top = 140, .Width = 200, .Height = 33, .Caption = "\r\n", .TabOrder = 2});
    TCheckBox* Check =
        new TCheckBox(&Form, {.Left = 8, .Top = 180, .Width = 120, .Height = 17, .Caption = "Tick", .TabOrder = 3});
    TRadioGroup* Radio = new TRadioGroup(&Form, {.Left = 220,
                                                 .Top = 8,
                                                 .Width = 160,
                                                 .Height = 65,
                                                 .Caption = "Group",
                                                 .TabOrder = 4,
                                                 .Items = RadioItems,
                                                 .ItemIndex = 1});
    TBitBtn* Button =
        new TBitBtn(&Form, {.Left = 220, .Top = 100, .Width = 75, .Height = 22, .Caption = "Press", .TabOrder = 5});
    // Given no caption, so the "&Close" the first test finds can only come from the kind.
    TBitBtn* CloseButton =
        new TBitBtn(&Form, {.Left = 220, .Top = 130, .Width = 75, .Height = 25, .TabOrder = 6, .Kind = bkClose});
};

TEST_F(ControlsTest, ControlsStartWithTheirDesign) {
    EXPECT_EQ(Form.Caption(), "Controls \xC3\xA9");
    EXPECT_EQ(Label->Caption(), "Label");
    EXPECT_EQ(List->Count(), 0);
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_EQ(Edit->Text(), "start");
    EXPECT_EQ(Memo->Text(), "\r\n");
    EXPECT_EQ(Check->Caption(), "Tick");
    EXPECT_FALSE(Check->Checked());
    EXPECT_EQ(Radio->Caption(), "Group");
    // Stops here on a wrong count, as the loop below would ask for items that do not exist.
    ASSERT_EQ(Radio->ItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Radio->Item(i), RadioItems[i]);
    EXPECT_EQ(Radio->ItemIndex(), 1);
    EXPECT_EQ(Button->Caption(), "Press");
    EXPECT_EQ(Button->Kind(), bkCustom);
    EXPECT_EQ(CloseButton->Caption(), "&Close");
    EXPECT_EQ(CloseButton->Kind(), bkClose);
}

// Every text goes in and comes back whole as UTF-8, characters beyond the
// Basic Multilingual Plane (two UTF-16 units each) included.
TEST_F(ControlsTest, TextsCrossTheLibraryWhole) {
    struct TCase {
        const char* Name;
        std::string Text;
    };
    const TCase cases[] = {
        {"plain", "Lake & <hills>"},
        {"accents", "Z\xC3\xBCrich \xC3\xA9t\xC3\xA9"},
        {"beyond the BMP", "Gipfel \xF0\x9F\x98\x80 & <Grat> \xF0\x9D\x84\x9E"},
        {"only a non-BMP character", "\xF0\x9F\x98\x80"},
        {"empty", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->SetText(c.Text);
        EXPECT_EQ(Edit->Text(), c.Text);
        Memo->SetText(c.Text);
        EXPECT_EQ(Memo->Text(), c.Text);
        Memo->SetText(c.Text + "\r\n" + c.Text);
        EXPECT_EQ(Memo->Text(), c.Text + "\r\n" + c.Text);
        // The list is not cleared between the cases, so the new item is at Count() - 1: index 0
        // for the first case, 4 for the empty text.
        List->Add(c.Text);
        EXPECT_EQ(List->Item(List->Count() - 1), c.Text);
    }
}

TEST_F(ControlsTest, TheListKeepsItsSelectionWhileItemsComeAndGo) {
    for (const char* item : {"a.csv", "b.csv", "c.csv"})
        List->Add(item);
    List->SetItemIndex(1);
    // Adds a text the list already has; it becomes a fourth item at index 3, and the selection
    // stays with the first of the two, at 1.
    List->Add("b.csv");
    EXPECT_EQ(List->Count(), 4);
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(List->Item(3), "b.csv");
    // Deleting another item keeps the selected one selected.
    List->Delete(0);
    EXPECT_EQ(List->Item(0), "b.csv");
    EXPECT_TRUE(List->Selected(0));
    EXPECT_EQ(List->ItemIndex(), 0);
    // Deleting the selected item selects none in its place.
    List->Delete(0);
    // c.csv has moved up to index 0, where the deleted item was, and must not take over its
    // selection.
    EXPECT_EQ(List->ItemIndex(), -1);
    for (int i = 0; i < List->Count(); ++i)
        EXPECT_FALSE(List->Selected(i)) << i;
    EXPECT_EQ(List->Item(0), "c.csv");
    List->SetItemIndex(-1);
    EXPECT_EQ(List->ItemIndex(), -1);
    List->Clear();
    EXPECT_EQ(List->Count(), 0);
}

TEST_F(ControlsTest, OptionsChangeAsSet) {
    Check->SetChecked(true);
    EXPECT_TRUE(Check->Checked());
    // The design selected 1, so 2 and then 0 are both real changes.
    Radio->SetItemIndex(2);
    EXPECT_EQ(Radio->ItemIndex(), 2);
    Radio->SetItemIndex(0);
    EXPECT_EQ(Radio->ItemIndex(), 0);
}

TEST_F(ControlsTest, APressReachesTheHandlerWithTheButtonAsSender) {
    std::vector<TObject*> senders;
    Button->OnClick = [&](TObject* sender) { senders.push_back(sender); };
    Button->Click();
    Button->Click();
    EXPECT_EQ(senders, (std::vector<TObject*>{Button, Button}));
    Button->OnClick = {};
    Button->Click();  // no handler: nothing happens
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(ControlsTest, TheCloseKindClosesItsFormAfterItsHandler) {
    Form.Show();
    ASSERT_TRUE(Form.Visible());
    // Starts as false, so a handler that never runs fails the test just as one that runs after the
    // close.
    bool visibleInHandler = false;
    CloseButton->OnClick = [&](TObject*) { visibleInHandler = Form.Visible(); };
    CloseButton->Click();
    EXPECT_TRUE(visibleInHandler);
    EXPECT_FALSE(Form.Visible());
}

// A component that writes down when it is destroyed.
class TWitness : public TComponent {
public:
    TWitness(TComponent* owner, std::vector<std::string>& log, std::string name)
        : TComponent(owner),
          Log(log),
          Name(std::move(name)) {}
    // Runs before the base class destructor, so a component's name is logged ahead of the names of
    // what it owns.
    ~TWitness() override { Log.push_back(Name); }

private:
    // Refers to the test's vector, which must outlive the component.
    std::vector<std::string>& Log;
    std::string Name;
};

TEST(Components, AnOwnerDestroysWhatItOwnsLastMadeFirst) {
    std::vector<std::string> log;
    {
        // The inner block destroys the form while log still exists. Made in the order first,
        // second, edit box, the form's components go in reverse; the edit box leaves no entry, and
        // first's own goes with first.
        TForm form(FormDesign);
        auto* first = new TWitness(&form, log, "first");
        new TWitness(first, log, "first's own");
        new TWitness(&form, log, "second");
        new TEdit(&form, {.Width = 50, .Height = 21, .TabOrder = 0});
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "first's own"}));
}

TEST(ApplicationTitle, TheTitleIsTheExecutablesNameWithoutFolderOrExtension) {
    // TEST_EXECUTABLE_NAME is a macro the build must define to match the program's file name.
    EXPECT_EQ(Application->Title(), TEST_EXECUTABLE_NAME);
}

}  // namespace
