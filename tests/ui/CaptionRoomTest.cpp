// The room a window's caption needs in the title bars that may draw it, and
// the message boxes that make room for it.
#include "WindowFixture.h"

#include <QLabel>
#include <QScreen>

namespace {

TEST(CaptionRoom, EachPlatformNamesTheTitleBarsThatMayDrawACaption) {
    struct TCase {
        const char* Platform;
        std::vector<TTitleBar> Bars;
    };
    const TCase cases[] = {
        {"xcb", {TTitleBar::WindowManager}},
        {"offscreen", {TTitleBar::WindowManager}},
        {"wayland", {TTitleBar::WindowManager, TTitleBar::QtWayland}},
        {"wayland-egl", {TTitleBar::WindowManager, TTitleBar::QtWayland}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Platform);
        EXPECT_EQ(TitleBarsOf(QString::fromLatin1(c.Platform)), c.Bars);
    }
}

// Qt 6.4's Wayland title bar as screenshots at scale 1 and 2 show it, in
// logical pixels: a 3-pixel border; the caption in the application font at
// 14 pixels, centred over the window's whole width; it shows from 35 pixels
// after the left edge (border, gap, a 22-pixel icon, gap) to 77 before the
// right (a 5-pixel gap, then minimise, maximise and close, each 18 wide, 5
// apart, the last 8 from the edge). The least width shows the caption whole,
// and one pixel less would cut it.
TEST(CaptionRoom, QtsWaylandBarShowsTheCaptionWholeAtTheLeastWidth) {
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(14);
    const QFontMetricsF metrics(titleFont);
    const auto shownWhole = [&](const QString& caption, int clientWidth) {
        const double frame = clientWidth + 2 * 3;
        const double text = metrics.horizontalAdvance(caption);
        const double left = std::floor((frame - text) / 2);
        return left >= 35 && left + text <= frame - 77;
    };
    const char* const captions[] = {"Altrova", "Altrova Error", "W", "Altrova — Überprüfung der Höhenangaben"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        const QString text = QString::fromUtf8(caption);
        const int width = CaptionClientWidth(TTitleBar::QtWayland, text, QFont());
        EXPECT_TRUE(shownWhole(text, width)) << width;
        EXPECT_FALSE(shownWhole(text, width - 2)) << width;
    }
    // The bar writes in the application font whatever the window's own.
    QFont large;
    large.setPixelSize(40);
    EXPECT_EQ(CaptionClientWidth(TTitleBar::QtWayland, "Altrova", large),
              CaptionClientWidth(TTitleBar::QtWayland, "Altrova", QFont()));
}

// A box made as ShowMessage makes it is at least as wide as each bar that
// may draw it needs, short text or long, and stays on the screen.
TEST(CaptionRoom, AMessageBoxIsWideEnoughForEachBarThatMayDrawIt) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    struct TCase {
        const char* Name;
        std::vector<TTitleBar> Bars;
        QString Caption;
        QString Text;
        QMessageBox::Icon Icon;
    };
    const QString longPath = "Unable to open /home/pilot/" + QString(200, u'n') + "/track.kml";
    const TCase cases[] = {
        {"outcome, X11", {TTitleBar::WindowManager}, "Altrova", "Conversion Complete", QMessageBox::NoIcon},
        {"outcome, Wayland", TitleBarsOf(u"wayland"), "Altrova", "Conversion Complete", QMessageBox::NoIcon},
        {"error, Wayland", TitleBarsOf(u"wayland"), "Altrova Error", "Unable to open a.csv", QMessageBox::Warning},
        {"long path, Wayland", TitleBarsOf(u"wayland"), "Altrova Error", longPath, QMessageBox::Critical},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QMessageBox box(c.Icon, c.Caption, c.Text, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        FitTextAndCaption(box, nullptr, c.Bars);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        for (const TTitleBar bar : c.Bars) {
            const int needed = std::min(CaptionClientWidth(bar, c.Caption, box.font()), area.width());
            EXPECT_GE(box.width(), needed) << "bar " << int(bar);
        }
        EXPECT_TRUE(area.contains(box.frameGeometry())) << box.frameGeometry().width();
        // The whole text still fits its label.
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QRect inside = label->contentsRect();
        const QRect bound =
            label->fontMetrics().boundingRect(QRect(inside.x(), inside.y(), inside.width(), 100000),
                                              int(label->alignment()) | Qt::TextWordWrap, label->text());
        EXPECT_LE(bound.width(), inside.width());
        EXPECT_LE(bound.height(), inside.height());
        box.close();
    }
}

// Every box ShowMessage shows is a dialog whose bar has its caption and a
// close button, and whose flags ask for no minimise or maximise button
// (which Qt 6.4's Wayland bar draws whatever the flags say).
TEST_F(WindowTest, EveryMessageBoxIsADialogWithACaptionAndACloseButtonOnly) {
    for (const TMessageKind kind : {TMessageKind::Plain, TMessageKind::Stop, TMessageKind::Warning}) {
        SCOPED_TRACE(int(kind));
        Qt::WindowFlags flags;
        TModalAnswer answer(IsA<QMessageBox>, [&](QWidget* widget) {
            flags = widget->windowFlags();
            static_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
        });
        Application->ShowMessage("Conversion Complete", "Altrova", kind);
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        for (const Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                          Qt::WindowFullscreenButtonHint, Qt::WindowContextHelpButtonHint})
            EXPECT_FALSE(flags.testFlag(hint)) << std::hex << int(hint);
    }
}

}  // namespace
