// Add and Select through the real file dialogs: filters, options, what each
// use starts with, the ".kml" completion and the overwrite question.
#include "WindowFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>

namespace {

// Opening for writing creates the file, which stays empty, and the destructor closes it. The
// ASSERT leaves only this helper, so after a failure the calling test still runs on with the
// failure recorded.
void MakeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Opens a folder in the dialog, as a user would by walking to it; a dialog
// already showing it is left as it is.
void OpenFolder(QFileDialog* dialog, const QString& folder) {
    // Canonical paths have symbolic links resolved, so a temporary folder reached through a link
    // still counts as the one the dialog shows.
    if (QDir(dialog->directory()).canonicalPath() != QDir(folder).canonicalPath())
        dialog->setDirectory(folder);
}

// The object names here and in the next helpers are those inside Qt's own widget dialog; a native
// dialog of the desktop has no such children, so these tests need Qt's to be shown.
QLineEdit* NameBox(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

QComboBox* FilterBox(QFileDialog* dialog) { return dialog->findChild<QComboBox*>("fileTypeCombo"); }

// The file names the dialog lists in its current folder, once it has read them.
QStringList ListedNames(QFileDialog* dialog, int expectedCount) {
    // The view's model spans the file system, so rows are counted under the view's root index,
    // which stands for the current folder.
    auto* view = dialog->findChild<QListView*>("listView");
    QStringList names;
    // WaitUntil calls this again and again, so each round clears the list and reads it afresh.
    // Reaching the expected count is the sign that the dialog has finished reading or filtering
    // the folder.
    const auto read = [&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names.append(view->model()->index(row, 0, root).data().toString());
        // The sort goes by character code, capitals first: "FLIGHT.CSV" and "README" come before
        // "flight.csv". Expected lists must be written in that order.
        names.sort();
        return names.size() == expectedCount;
    };
    EXPECT_TRUE(WaitUntil(read)) << names.join(", ").toStdString();
    // After a timeout the names last read are still returned, so a caller's own comparison shows
    // what was there.
    return names;
}

// Once the dialog lists the folder's entries, types a name into its name box
// and presses its Open or Save button. Typing before the folder is read would
// race with the dialog's own choice of a listed entry.
void TypeAndConfirm(QFileDialog* dialog, const QString& name, int listed) {
    ListedNames(dialog, listed);
    QLineEdit* box = NameBox(dialog);
    // The user types with the focus in the name box; the dialog leaves the
    // box alone only then.
    dialog->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
    // A later use of a dialog starts with the name chosen before, and typed keys are added to what
    // the box holds; the box has to be emptied first.
    box->clear();
    QTest::keyClicks(box, name);
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    // The accept mode decides which button exists: Save for the dialog behind Select, Open for the
    // one behind Add.
    QPushButton* confirm = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                           : QDialogButtonBox::Open);
    // The dialog judges the typed name once it has read the folder.
    EXPECT_TRUE(WaitUntil([&] { return confirm->isEnabled(); }))
        << "name box: " << box->text().toStdString() << ", chosen: " << dialog->selectedFiles().join('|').toStdString();
    // The click runs the dialog's accept before it returns, including a box the dialog may put up.
    // Whoever expects such a box must have its TModalAnswer in place before calling this helper.
    confirm->click();
}

std::vector<std::string> Items(TListBox* list) {
    // Copies the whole list in order, so that one comparison covers count, order and duplicates.
    std::vector<std::string> items;
    for (int i = 0; i < list->Count(); ++i)
        items.push_back(list->Item(i));
    return items;
}

// Gives each test its own temporary folder, which is deleted with its contents when the fixture
// goes. In() turns a name, or a relative path such as "logs/day1.csv", into a path in that folder
// without checking that it exists.
class FileDialogTest : public WindowTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that could not be made.
        ASSERT_TRUE(Folder.isValid());
        WindowTest::SetUp();
    }
    QString In(const QString& name) const { return QDir(Folder.path()).filePath(name); }
    QTemporaryDir Folder;
};

}  // namespace

// Uses Add three times in a row on one form. Each use leaves its file and filter behind for the
// next, so the order of the steps is part of the test.
TEST_F(FileDialogTest, AddAppendsTheChosenLogAndTheDialogRemembersPathAndFilter) {
    for (const char* name : {"flight.csv", "FLIGHT.CSV", "notes.txt", "README"})
        MakeFile(In(name));
    // An entry that is already there and selected shows that Add appends to the list and leaves
    // the selection alone.
    Form->ListBox1->Add("/logs/earlier.csv");
    QtWidget(Form->ListBox1)->setCurrentRow(0);

    bool firstChecked = false;
    {
        // The answer must be set up before the key press: the modal dialog holds up that call
        // until it is closed, and this lambda runs meanwhile and closes it.
        TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
            auto* dialog = static_cast<QFileDialog*>(widget);
            EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_TRUE(dialog->isSizeGripEnabled());
            EXPECT_EQ(dialog->nameFilters(), QStringList({"csv Files (*.csv)", "All Files (*.*)"}));
            EXPECT_EQ(dialog->selectedNameFilter(), "csv Files (*.csv)");
            EXPECT_EQ(NameBox(dialog)->text(), "");
            OpenFolder(dialog, Folder.path());
            // The "*.csv" filter ignores case, so both spellings are listed while notes.txt and
            // README stay hidden.
            EXPECT_EQ(ListedNames(dialog, 2), QStringList({"FLIGHT.CSV", "flight.csv"}));
            // Choosing "All Files" as a user does, from the keyboard.
            QTest::keyClick(FilterBox(dialog), Qt::Key_Down);
            // "*.*" also lists README, which has no full stop in its name, so all four files
            // appear.
            EXPECT_EQ(ListedNames(dialog, 4), QStringList({"FLIGHT.CSV", "README", "flight.csv", "notes.txt"}));
            // Set after the checks, so the test can tell that the lambda got this far.
            firstChecked = true;
            TypeAndConfirm(dialog, "README", 4);
        });
        Focus(Form->AddBtn);
        QTest::keyClick(QtWidget(Form->AddBtn), Qt::Key_Return);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(firstChecked);
    EXPECT_EQ(Items(Form->ListBox1), (std::vector<std::string>{"/logs/earlier.csv", In("README").toStdString()}));
    EXPECT_TRUE(Form->ListBox1->Selected(0));
    EXPECT_FALSE(Form->ListBox1->Selected(1));

    // The next use starts at the chosen file, with the filter chosen last.
    for (int use = 0; use < 2; ++use) {
        TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
            auto* dialog = static_cast<QFileDialog*>(widget);
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(Folder.path()).canonicalPath());
            EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*.*)");
            // The first round finds README from the use above, the second finds the flight.csv
            // that the first round chose.
            EXPECT_EQ(NameBox(dialog)->text(), use == 0 ? "README" : "flight.csv");
            TypeAndConfirm(dialog, "flight.csv", 4);
        });
        QtWidget(Form->AddBtn)->click();
        ASSERT_TRUE(answer.Answered());
    }
    // Both rounds chose flight.csv and it is listed twice: Add does not weed out duplicates.
    EXPECT_EQ(Items(Form->ListBox1),
              (std::vector<std::string>{"/logs/earlier.csv", In("README").toStdString(), In("flight.csv").toStdString(),
                                        In("flight.csv").toStdString()}));
    EXPECT_TRUE(Form->ListBox1->Selected(0));
    // Activation comes back through window events after the dialog has closed, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == QtWidget(Form.get()); }));
}

// Types a name that is not in the folder, has the refusal answered, then cancels. Since the dialog
// is in ExistingFile mode, it does the refusing itself.
TEST_F(FileDialogTest, AddTakesOnlyAnExistingFileAndCancelChangesNothing) {
    MakeFile(In("flight.csv"));
    TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        OpenFolder(dialog, Folder.path());
        QTest::keyClicks(NameBox(dialog), "missing.csv");
        // The dialog says that the file is not there and stays open.
        TShownBox refusal;
        // Set up while the file dialog is already open, because Return below brings up the message
        // box on top of it.
        auto answerRefusal = AnswerMessageBox(refusal);
        QTest::keyClick(NameBox(dialog), Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return answerRefusal->Answered(); }));
        EXPECT_TRUE(refusal.Text.contains("missing.csv"));
        EXPECT_TRUE(dialog->isVisible());
        // The refusal leaves the dialog open, so it has to be cancelled here; otherwise the click
        // that opened it would not return.
        dialog->reject();
    });
    QtWidget(Form->AddBtn)->click();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(Form->ListBox1->Count(), 0);
}

TEST_F(FileDialogTest, SelectCompletesANameWithoutExtensionToKml) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("my.logs"));
    struct TCase {
        const char* Name;
        QString Folder;
        // How many entries the dialog shows under the KML filter. Folders are listed whatever the
        // filter, so the top folder has 1 (my.logs) and my.logs itself has 0. No row creates a
        // file, so the counts hold throughout.
        int Listed;
        QString Typed;
        QString Expected;
    };
    // ".kml" is added only when the name itself has no full stop. In "my.logs/track" the full stop
    // belongs to the folder, so it becomes track.kml, while "track." already has one and stays.
    // The last row also sets what the final use below expects.
    const TCase cases[] = {
        {"plain name", Folder.path(), 1, "track", In("track.kml")},
        {"folder with a full stop", In("my.logs"), 0, "track", In("my.logs/track.kml")},
        {"another extension", Folder.path(), 1, "track.txt", In("track.txt")},
        {"name ending in a full stop", Folder.path(), 1, "track.", In("track.")},
        {"kml already", Folder.path(), 1, "flight.kml", In("flight.kml")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
            auto* dialog = static_cast<QFileDialog*>(widget);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
            // With no default suffix set, Qt adds nothing to the name; the completion comes from
            // the program.
            EXPECT_EQ(dialog->defaultSuffix(), "");
            EXPECT_TRUE(dialog->isSizeGripEnabled());
            EXPECT_EQ(dialog->nameFilters(), QStringList({"KML Files (*.kml)", "All Files (*.*)"}));
            OpenFolder(dialog, row.Folder);
            TypeAndConfirm(dialog, row.Typed, row.Listed);
        });
        QtWidget(Form->BitBtn3)->click();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(Form->OutputEdit->Text(), row.Expected.toStdString());
        // The dialog component holds the completed name as well as the output box, which is why
        // the next use can start with it.
        EXPECT_EQ(Form->SaveDialog1->FileName, row.Expected.toStdString());
    }
    // The next use starts with the completed name.
    TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        EXPECT_EQ(NameBox(dialog)->text(), "flight.kml");
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(Folder.path()).canonicalPath());
        dialog->reject();
    });
    QtWidget(Form->BitBtn3)->click();
    ASSERT_TRUE(answer.Answered());
    // The cancelled use leaves the name chosen before in the box.
    EXPECT_EQ(Form->OutputEdit->Text(), In("flight.kml").toStdString());
}

TEST_F(FileDialogTest, OverwriteIsAskedForTheNameAsTyped) {
    MakeFile(In("track.kml"));
    struct TCase {
        const char* Name;
        QString Typed;
        bool Asked;
        QString Expected;
    };
    // The dialog looks for the name as typed. "track" does not exist, so nothing is asked,
    // although the completed track.kml does; "track.kml" exists and brings up the question.
    const TCase cases[] = {
        {"completed name exists", "track", false, In("track.kml")},
        {"typed name exists", "track.kml", true, In("track.kml")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        // Both rows end with the same output name, so the box is emptied first; a leftover from
        // the first row would let the second pass unearned.
        Form->OutputEdit->SetText("");
        bool asked = false;
        TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
            auto* dialog = static_cast<QFileDialog*>(widget);
            OpenFolder(dialog, Folder.path());
            // Waits on top of the dialog's own answer. In the row without a question it is never
            // used, and asked stays false.
            TModalAnswer question(IsA<QMessageBox>, [&](QWidget* box) {
                asked = true;
                static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
            });
            TypeAndConfirm(dialog, row.Typed, 1);
            // If the dialog is still open after the confirmation, closing it lets the click below
            // return and the checks report.
            if (dialog->isVisible())
                dialog->reject();
        });
        QtWidget(Form->BitBtn3)->click();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(asked, row.Asked);
        EXPECT_EQ(Form->OutputEdit->Text(), row.Expected.toStdString());
    }
}

// The typed name carries neither filter's extension, so a dialog that fitted names to the chosen
// filter would show it here, going down to "All Files" and back up.
TEST_F(FileDialogTest, ChangingTheFilterKeepsTheTypedNameAndCancelChangesNothing) {
    Form->OutputEdit->SetText("/earlier/out.kml");
    TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        OpenFolder(dialog, Folder.path());
        QTest::keyClicks(NameBox(dialog), "track.txt");
        QTest::keyClick(FilterBox(dialog), Qt::Key_Down);
        EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*.*)");
        EXPECT_EQ(NameBox(dialog)->text(), "track.txt");
        QTest::keyClick(FilterBox(dialog), Qt::Key_Up);
        EXPECT_EQ(NameBox(dialog)->text(), "track.txt");
        dialog->reject();
    });
    QtWidget(Form->BitBtn3)->click();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(Form->OutputEdit->Text(), "/earlier/out.kml");
    // The component's name is still empty: opening and cancelling neither stores a choice nor
    // copies the output box into it.
    EXPECT_EQ(Form->SaveDialog1->FileName, "");
}

// Neither dialog changes the program's current folder, wherever the user
// walks in it and whatever is chosen or cancelled: a relative output name
// always lands in the folder the program was started in.
TEST_F(FileDialogTest, TheDialogsLeaveTheCurrentFolderAsItWas) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("logs"));
    ASSERT_TRUE(QDir(Folder.path()).mkdir("start"));
    MakeFile(In("logs/day1.csv"));
    // The current folder belongs to the whole process, so it is put back even when an ASSERT
    // leaves the test early. As a local it is destroyed before the fixture deletes the temporary
    // folder, which contains "start".
    struct TRestore {
        QString Path;
        ~TRestore() { QDir::setCurrent(Path); }
    } restore{QDir::currentPath()};
    ASSERT_TRUE(QDir::setCurrent(In("start")));
    struct TCase {
        const char* Name;
        QPushButton* Button;
        QString Typed;  // empty: cancelled
        int Listed;
    };
    // Both uses of "logs" see different counts: the csv filter lists day1.csv, the KML filter
    // lists nothing. The cancelled row types nothing and so does not use its count.
    const TCase cases[] = {
        {"Add, a log chosen", QtWidget(Form->AddBtn), "day1.csv", 1},
        {"Select, a name typed", QtWidget(Form->BitBtn3), "track", 0},
        {"Add, cancelled", QtWidget(Form->AddBtn), "", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModalAnswer answer(IsA<QFileDialog>, [&](QWidget* widget) {
            auto* dialog = static_cast<QFileDialog*>(widget);
            OpenFolder(dialog, In("logs"));
            if (c.Typed.isEmpty())
                dialog->reject();
            else
                TypeAndConfirm(dialog, c.Typed, c.Listed);
        });
        c.Button->click();
        ASSERT_TRUE(answer.Answered());
        // The system reports the current folder with links resolved, so the expected path is made
        // canonical as well.
        EXPECT_EQ(QDir::currentPath(), QDir(In("start")).canonicalPath());
    }
    // Only the Select row sets the output name; it went to the folder shown in the dialog, not to
    // the current one.
    EXPECT_EQ(Form->OutputEdit->Text(), In("logs/track.kml").toStdString());
}
