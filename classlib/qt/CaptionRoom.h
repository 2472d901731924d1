// How wide a window must be for the title bar that draws it to show its
// whole caption. On X11 the window manager draws the bar; on Wayland the
// compositor may draw it (kwin) or leave it to Qt's own decoration (mutter,
// weston), which a program cannot tell before its window is shown, so there
// the window is made wide enough for either.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

#include <vector>

enum class TTitleBar {
    WindowManager,  // a window manager's or compositor's own bar
    QtWayland,      // the bar Qt's Wayland platform draws into the window's surface
};

// The title bars that may draw a window's caption on a Qt platform.
std::vector<TTitleBar> TitleBarsOf(QStringView platformName);

// The least width of a window's client area at which the bar shows the
// caption whole; windowFont is the window's own font, from which a window
// manager's bar is estimated.
int CaptionClientWidth(TTitleBar bar, const QString& caption, const QFont& windowFont);
