// What the application object gives the whole program on Linux: its icon,
// built in at the usual sizes, and the name of its desktop entry.
#include "WindowFixture.h"

#include <QIcon>

TEST(ApplicationIcon, TheProgramCarriesItsIconAtTheUsualSizes) {
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 256})
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
    // The program Altrova names its desktop entry altrova.desktop.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromStdString(Application->Title()).toLower());
}
