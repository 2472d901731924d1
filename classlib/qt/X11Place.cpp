/*
 * Obtains a window's frame margins by a request and a wait. It first checks that a window manager
 * runs and lists the request, then returns margins already set on the window. Otherwise it sends
 * the request and runs a nested event loop, which a native event filter or a timer ends. The
 * filter only wakes the loop; the result comes from reading the property again.
 */
#include "X11Place.h"

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The connection stays Qt's own, so callers must not close it.
xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The 0 asks for the atom to be created if the name is new, so
// XCB_ATOM_NONE means the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property; empty when it is not set.
std::vector<std::uint32_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type) {
    // The length 1024 counts 32-bit units, so at most 1024 values are read.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes give four values. They are copied out before the reply is
    // freed.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Ends a wait once the property is set on the window.
class TPropertyWait : public QAbstractNativeEventFilter {
public:
    TPropertyWait(xcb_window_t window, xcb_atom_t property, QEventLoop& loop)
        : Window(window),
          PropertyAtom(property),
          Loop(loop) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; masking it off lets both kinds match.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == Window && change->atom == PropertyAtom)
                Loop.quit();
        }
        // False lets Qt go on handling the event, even the one waited for.
        return false;
    }

private:
    xcb_window_t Window;
    xcb_atom_t PropertyAtom;
    QEventLoop& Loop;
};

std::optional<QMargins> Extents(const std::vector<std::uint32_t>& values) {
    if (values.size() != 4)
        return std::nullopt;
    // The property's order is left, right, top, bottom, while QMargins takes left, top, right,
    // bottom: {2, 3, 30, 4} becomes QMargins(2, 30, 3, 4).
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

}  // namespace

std::optional<QMargins> X11RequestFrameExtents(QWindow* window, int timeoutMs) {
    xcb_connection_t* connection = X11Connection();
    // The handle is checked before winId(), which would otherwise create the native window itself.
    if (!connection || !window || !window->handle())
        return std::nullopt;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Only a running window manager that lists the request answers it.
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty())
        return std::nullopt;
    const std::vector<std::uint32_t> features = Property(connection, root, supported, XCB_ATOM_ATOM);
    if (std::find(features.begin(), features.end(), request) == features.end())
        return std::nullopt;
    if (const auto known = Extents(Property(connection, id, extents, XCB_ATOM_CARDINAL)))
        return known;

    QEventLoop loop;
    TPropertyWait wait(id, extents, loop);
    qGuiApp->installNativeEventFilter(&wait);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Window managers listen on the root window with these event masks, so the message goes there
    // and names the client window inside.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The answer may have come before the filter saw any event.
    if (!Extents(Property(connection, id, extents, XCB_ATOM_CARDINAL))) {
        // With the loop as its context, a timer still pending on return goes away with the loop.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        // User input stays queued during the wait and is delivered afterwards.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    qGuiApp->removeNativeEventFilter(&wait);
    // After a timeout this finds nothing, unless the answer arrived just before the read.
    return Extents(Property(connection, id, extents, XCB_ATOM_CARDINAL));
}
