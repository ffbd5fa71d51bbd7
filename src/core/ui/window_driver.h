#pragma once
// Lets an end-to-end test drive the running client's window the way a user
// does: find an item by its objectName, click it, type into it, press a
// key, read a property. Development builds only, and only when the
// environment variable QEL_UI_DRIVER names a local socket to listen on
// (owner-only); release builds never listen. Commands and answers are one
// JSON object per line:
//   {"find": "loginForm"}                      -> {"ok": true, "visible": true, "enabled": true,
//                                                  "rect": [x, y, width, height]}  (in the window)
//   {"click": "signInSubmit"}                  -> {"ok": true}
//     (a mouse click at its middle, as the windowing system delivers one,
//     after scrolling the flickables around it to bring it into view;
//     refused when hidden, disabled or outside the window)
//   {"type": "passwordField", "text": "..."}   -> {"ok": true}
//   {"type": "passwordField", "text": "...", "replace": true}  (in place of what it holds)
//     (refused unless the keyboard focus lands in a text control at or
//     inside the named item)
//   {"key": "Return"}                          -> {"ok": true}
//     (also "Alt+Left"; entered as the windowing system enters keys, so
//     window shortcuts see it)
//   {"mouseBack": true}                        -> {"ok": true}
//     (the mouse's back button at the middle of the first shown window)
//   {"signals": "route_help"}  -> {"ok": true, "signals": [{"name": "backRequested",
//                                  "type": "...", "connected": true}, ...]}
//     (the signals the item's QML types declare, without property change
//     signals; for a route's host item, those of the page it loaded)
//   {"get": "sendCodeButton", "prop": "label"} -> {"ok": true, "value": "59s"}
//   {"text": "Account created"}                -> {"ok": true, "shown": true}
//   {"close": "window"}                        -> {"ok": true}
//     (the shown window's close button, as the windowing system reports it)
//   {"singleton": "Qel.Router/Navigation", "prop": "path"}         -> {"ok": true, "value": "/"}
//   {"singleton": "Qel.Router/Navigation", "call": "push", "arg": "/bind/auth"}
// (a QML singleton's property, or one of its methods with one text: how a
// test reaches a screen whose way in is not built yet).
//   {"grab": "/tmp/step.png"}                  -> {"ok": true}
//     (the first shown window's picture; with "screen": true the whole
//     screen, menus and the tray host included)
//   {"window": true}                 -> {"ok": true, "id": 4194313, "active": true}
//     (the first shown window's id in the windowing system, for a test that
//     plays the window manager, and whether the program is in the foreground)
//   {"get": "connectButton", "prop": "time", "hidden": true}
//     (as "get", also in the main window while it is hidden)
//   {"state": true}  -> {"ok": true, "window": true, "shown": false, "onScreen": false,
//                        "trayHost": true, "trayIcon": true}
//     (the main window exists / is shown / is on screen (not minimised or
//     hidden), a tray host is there, the tray icon shows in it)
//   {"frames": true}  -> {"ok": true, "frames": 120}
//     (the frames the main window has presented since the first such
//     command, which starts the count at 0)
//   {"windowState": "minimized"}  (or "normal")  -> {"ok": true}
//     (minimises the shown main window, or shows it normally again)
//   {"tray": "read"}   -> {"ok": true, "open": false, "items": [{"name": "toggle",
//                          "text": "Connect", "enabled": true, "checked": false}, ...]}
//     (the tray menu's entries; a submenu's entries under its own "items")
//   {"tray": "open"}                           -> {"ok": true}
//     (a left click on the tray icon where the tray host shows it; refused
//     when no icon is shown)
//   {"tray": "click", "item": "quit"}          -> {"ok": true}
//     (a click on the entry in the open tray menu)
// A refused command answers {"ok": false, "error": "..."}.
// Nothing a command carries (typed passwords included) is logged.

#include <QJsonObject>
#include <QLocalServer>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace qel {

class WindowDriver : public QObject {
    Q_OBJECT
public:
    // Starts listening when the build and the environment allow it; null
    // otherwise.
    static WindowDriver* startFromEnvironment(QObject* parent);

    // The answer to one command (public for tests of the driver itself).
    QJsonObject run(const QJsonObject& command);

private:
    explicit WindowDriver(QObject* parent) : QObject(parent) {}
    bool listen(const QString& path);
    // The first visible item with this objectName in a shown window.
    QQuickItem* find(const QString& name, QQuickWindow** window = nullptr) const;

    QLocalServer m_server;
    QPointer<QQuickWindow> m_countedWindow;
    qint64 m_frames = 0;
};

}  // namespace qel
