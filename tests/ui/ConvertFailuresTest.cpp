// Convert after things went wrong: an error escaping the run (an allocation
// failure in the middle of reading) is shown in the stop-icon box, the output
// path is left as it was, and later conversions work as usual.
#include "WindowFixture.h"

#include "FileFaults.h"
#include "TestFiles.h"

#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <new>

namespace {

const char* const FlightLog = "Date,Time,Fix,Sats,PressAltM,V,W,X,Y,Z,Lat,NS,Lon,EW,Speed,Track,GpsAltM\n"
                              "20260612,101500,A,7,500,1,2,3,4,5,4730.5,N,830.25,E,12.5,270,510\n";

TEST_F(WindowTest, ConvertWorksAgainAfterAnErrorAndAFailedRun) {
    TTempFolder folder;
    WriteBytes(folder / "flight.csv", FlightLog);
    WriteBytes(folder / "track.kml", "previous document");
    Form->ListBox1->Add((folder / "flight.csv").string());
    Form->OutputEdit->SetText((folder / "track.kml").string());

    // An allocation failure escapes the run while it reads the log.
    {
        TFileFaults faults;
        faults.BeforeCall = [](std::size_t, const TFileCallRecord& call) {
            if (call.Call == TFileCall::ReadSome)
                throw std::bad_alloc();
        };
        TShownBox shown;
        auto answer = AnswerMessageBox(shown);
        Focus(Form->OutputEdit);
        QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_Return);
        ASSERT_TRUE(shown.Shown);
        EXPECT_EQ(shown.Text.toStdString(), std::bad_alloc().what());
        EXPECT_EQ(shown.Caption.toStdString(), Application->Title());
        EXPECT_EQ(shown.Icon, QMessageBox::Critical);
        EXPECT_GT(faults.Calls.size(), 0u);
    }
    EXPECT_EQ(ReadBytes(folder / "track.kml"), "previous document");
    EXPECT_EQ(folder.CountEntries(), 2u);  // no temporary file left behind
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    struct TCase {
        const char* Name;
        std::string Input;
        std::string Text;
        QMessageBox::Icon Icon;
    };
    const TCase cases[] = {
        {"a failed run", (folder / "missing.csv").string(), "Unable to open " + (folder / "missing.csv").string(),
         QMessageBox::Warning},
        {"then a good one", (folder / "flight.csv").string(), "Conversion Complete", QMessageBox::NoIcon},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->ListBox1->Delete(0);
        Form->ListBox1->Add(c.Input);
        TShownBox shown;
        auto answer = AnswerMessageBox(shown);
        Focus(Form->OutputEdit);
        QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_Return);
        ASSERT_TRUE(shown.Shown);
        EXPECT_EQ(shown.Text.toStdString(), c.Text);
        EXPECT_EQ(shown.Icon, c.Icon);
    }
    const std::string document = ReadBytes(folder / "track.kml");
    EXPECT_NE(document.find("\r\n8.504167,47.508333,500\r\n"), std::string::npos);
    EXPECT_EQ(folder.CountEntries(), 2u);
}

// However long the path it names, the outcome box shows its whole text on
// the screen, a long word broken wherever it must be, and its caption has
// room beside a title bar's buttons.
TEST_F(WindowTest, TheOutcomeBoxShowsItsWholeTextAndCaption) {
    TTempFolder folder;
    // A folder name wider than any box, as the words of a path break only
    // at its separators.
    std::string longPath = (folder / "missing").string() + "/" + std::string(240, 'n');
    for (int i = 0; longPath.size() < 420; ++i)
        longPath += "/folder" + std::to_string(i);
    longPath = longPath.substr(0, 420) + "/track.kml";
    ASSERT_EQ(longPath.size(), 430u);
    struct TCase {
        const char* Name;
        std::string Output;
    };
    const TCase cases[] = {{"a 430-character path", longPath}, {"the empty path", ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->OutputEdit->SetText(c.Output);
        QString text, caption;
        QRect box, area, label, bound;
        int captionRoom = 0;
        TModalAnswer answer(IsA<QMessageBox>, [&](QWidget* widget) {
            auto* shown = static_cast<QMessageBox*>(widget);
            auto* textLabel = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (textLabel) {
                text = textLabel->text().remove(QChar(0x200B));
                label = textLabel->contentsRect();
                bound = textLabel->fontMetrics().boundingRect(QRect(label.x(), label.y(), label.width(), 100000),
                                                              int(textLabel->alignment()) | Qt::TextWordWrap,
                                                              textLabel->text());
            }
            caption = shown->windowTitle();
            box = shown->frameGeometry();
            area = shown->screen()->availableGeometry();
            QFont bold = shown->font();
            bold.setBold(true);
            const QFontMetrics title(bold);
            // Beside the caption a title bar has an icon and three buttons.
            captionRoom = title.horizontalAdvance(caption) + 6 * title.height();
            shown->button(QMessageBox::Ok)->click();
        });
        Focus(Form->OutputEdit);
        QTest::keyClick(QtWidget(Form->OutputEdit), Qt::Key_Return);
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(text.toStdString(), "Unable to open " + c.Output);
        EXPECT_EQ(caption, "Altrova Error");
        EXPECT_LE(bound.width(), label.width());
        EXPECT_LE(bound.height(), label.height());
        EXPECT_TRUE(area.contains(box)) << "box " << box.x() << "," << box.y() << " " << box.width() << "x"
                                        << box.height();
        EXPECT_GE(box.width(), captionRoom) << "caption room " << captionRoom;
    }
}

}  // namespace
