// Files dropped onto the window from a file manager, sent as the real drag
// and drop events a desktop delivers, with real files behind the URLs.
#include "WindowFixture.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>
#include <vector>

namespace {

// Drags the URLs over a point of a control and drops them there; returns
// whether the drop was taken.
bool DragAndDrop(QWidget* target, const QList<QUrl>& urls) {
    // The events only point to this data, so it must outlive both of them. sendEvent delivers at
    // once, which means the drop has been handled by the time this function returns.
    QMimeData data;
    data.setUrls(urls);
    const QPointF where(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A desktop sends no drop to a target that refused the drag, so none is sent here either.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(where, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// A copy in list order with duplicates kept, for comparing the whole list at once.
std::vector<std::string> Items(const TListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Item(i));
    return items;
}

class DropFilesTest : public WindowTest {
protected:
    // The window comes first, then the files: a capital extension, an umlaut, and characters that
    // need surrogate pairs in UTF-16. The folder named like a log shows that a drop is judged by
    // what the entry is, not by its extension.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        for (const char* name : {"b.csv", "a.csv", "Zürich Flug.CSV", "Gipfel 😀 𝄞.csv"})
            std::ofstream(QDir(Folder.path()).filePath(QString::fromUtf8(name)).toStdString()) << "x\n";
        QDir(Folder.path()).mkdir(QStringLiteral("folder.csv"));
    }

    // File and Path build on the same folder path, so a dropped URL and the list entry expected
    // from it name the same file.
    QUrl File(const char* name) const {
        return QUrl::fromLocalFile(QDir(Folder.path()).filePath(QString::fromUtf8(name)));
    }
    std::string Path(const char* name) const {
        return QDir(Folder.path()).filePath(QString::fromUtf8(name)).toStdString();
    }

    QTemporaryDir Folder;
};

// The list is not cleared between rows: expected grows along with it, so each row also checks that
// earlier entries stay. The first entry remains the only one selected.
TEST_F(DropFilesTest, DroppedFilesJoinTheListInOrderLikeAdd) {
    Form->ListBox1->Add("/logs/first.csv");
    QtWidget(Form->ListBox1)->setCurrentRow(0);

    struct TCase {
        const char* Name;
        QWidget* Target;
        QList<QUrl> Urls;
        std::vector<std::string> Added;
    };
    // The URLs of a row and the paths it adds can differ in number: the description row drops
    // three URLs and adds one path.
    const TCase cases[] = {
        {"onto the list",
         QtWidget(Form->ListBox1)->viewport(),
         {File("b.csv"), File("a.csv")},
         {Path("b.csv"), Path("a.csv")}},
        {"onto the output box, twice the same file",
         QtWidget(Form->OutputEdit),
         {File("a.csv"), File("a.csv")},
         {Path("a.csv"), Path("a.csv")}},
        {"onto the description, folder and web address left out",
         QtWidget(Form->descriptionText)->viewport(),
         {File("folder.csv"), QUrl(QStringLiteral("https://example.org/track.csv")), File("Zürich Flug.CSV")},
         {Path("Zürich Flug.CSV")}},
        {"onto a label", QtWidget(Form->Label1), {File("b.csv")}, {Path("b.csv")}},
        {"onto a button", QtWidget(Form->ConvertBtn), {File("a.csv")}, {Path("a.csv")}},
        {"a name beyond the BMP",
         QtWidget(Form->ListBox1)->viewport(),
         {File("Gipfel 😀 𝄞.csv")},
         {Path("Gipfel 😀 𝄞.csv")}},
    };
    std::vector<std::string> expected = Items(*Form->ListBox1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(DragAndDrop(c.Target, c.Urls));
        expected.insert(expected.end(), c.Added.begin(), c.Added.end());
        EXPECT_EQ(Items(*Form->ListBox1), expected);
        EXPECT_TRUE(Form->ListBox1->Selected(0));
        for (int i = 1; i < Form->ListBox1->Count(); ++i)
            EXPECT_FALSE(Form->ListBox1->Selected(i));
    }
    // No dropped text landed in the boxes.
    EXPECT_EQ(Form->OutputEdit->Text(), "");
    // This is the text the description starts with, so the drop onto it changed nothing.
    EXPECT_EQ(Form->descriptionText->Text(), "\r\n");
}

// Whether a drag is taken depends on its holding a local URL; whether something is added depends
// on that URL being a file. A folder therefore passes the first test and fails the second.
TEST_F(DropFilesTest, DragsWithoutLocalFilesAreNotTaken) {
    EXPECT_FALSE(
        DragAndDrop(QtWidget(Form->ListBox1)->viewport(), {QUrl(QStringLiteral("https://example.org/track.csv"))}));
    EXPECT_TRUE(DragAndDrop(QtWidget(Form->ListBox1)->viewport(), {File("folder.csv")}));  // taken, but adds nothing
    EXPECT_EQ(Form->ListBox1->Count(), 0);
}

}  // namespace
