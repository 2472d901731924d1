/*
 * Talks to the X server over Qt's own xcb connection: one function waits for two replies to learn
 * a window's place, the other sends a move without waiting for any answer.
 */
#include "X11Place.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::optional<QPoint> X11ClientPlace(QWindow* window) {
    xcb_connection_t* connection = X11Connection();
    // handle() is tested first because winId() would create a missing native window.
    if (!connection || !window || !window->handle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    // The geometry's own x and y count from the parent, which may be a window manager's frame, so
    // the client's origin is translated to the root: client (4, 24) in a borderless frame at (100,
    // 50) gives (104, 74).
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    if (!place)
        return std::nullopt;
    const QPoint result(place->dst_x, place->dst_y);
    std::free(place);
    return result;
}

void X11AskClientPlace(QWindow* window, QPoint place) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(place.x()), static_cast<std::uint32_t>(place.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // xcb only buffers the request; unflushed, it could wait indefinitely.
    xcb_flush(connection);
}
