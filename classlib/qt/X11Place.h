// Where the X server has a top-level window, and a request to move it there,
// past Qt's own record of the window's place. Qt records the place it asked
// for at once; a window manager that is still taking the window in may not
// carry that request out, and then sends no word that Qt would see.
#pragma once

#include <QPoint>
#include <optional>

class QWindow;

// The client area's top-left corner on the screen in device pixels, as the
// X server has it; nothing when the window is not on X11 or not created.
std::optional<QPoint> X11ClientPlace(QWindow* window);

// Asks the window manager to put the client area's top-left corner at place
// (device pixels). Does nothing when the window is not on X11.
void X11AskClientPlace(QWindow* window, QPoint place);
