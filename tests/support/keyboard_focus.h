#pragma once
// Tests on a private X display with no window manager: the keyboard handed
// to a window (the client's, or one of the test's own standing in for
// another program) as a user's click would hand it. The X server's input
// focus is set directly, so no manager's decision is waited for; the caller
// then waits for the state the program shows (ClientProcess::inForeground).

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace qel::test {

inline bool giveKeyboardTo(quint64 window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window)
        return false;
    xcb_connection_t* connection = x11->connection();
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(window), XCB_CURRENT_TIME);
    xcb_flush(connection);
    return true;
}

}  // namespace qel::test
