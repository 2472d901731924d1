// The frame an X11 window manager puts around a top-level window, asked for
// before the window is mapped. A window manager that supports it answers
// _NET_REQUEST_FRAME_EXTENTS by setting _NET_FRAME_EXTENTS on the window;
// margins read from the window tree instead would take any window around
// the client for a frame (a compositor's shadow, say).
#pragma once

#include <QMargins>
#include <optional>

class QWindow;

// The frame in device pixels (left, top, right, bottom), or nothing when the
// window is not on X11, no window manager runs or supports the request, or
// none answers within timeoutMs. The window must be created, not mapped;
// events are processed while the answer is awaited.
std::optional<QMargins> X11RequestFrameExtents(QWindow* window, int timeoutMs);
