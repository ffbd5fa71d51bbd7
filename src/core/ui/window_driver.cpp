/*
 * Lets another process operate the client's windows and tray menu over a local socket. Each line
 * received is one JSON object; run() picks the action from the key it holds, and the answer goes
 * back as one JSON line with "ok" and, on failure, "error". Items are found by objectName through
 * the recursive findIn. Clicks and named keys enter where the windowing system's input does, while
 * typed text is sent to the window as key events. Click timestamps and the frame counter are the
 * state that lasts from one command to the next.
 */
#include "core/ui/window_driver.h"

#include "core/ui/motion.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QScreen>
#include <QLocalSocket>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

// Exported by Qt GUI for input that did not come from the windowing system
// (QtTest's mouse functions use it too).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace qel {

namespace {

// Every item under root, depth first, in paint order.
QQuickItem* findIn(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
    // The root itself is not tested, just what lies below it. An item is tested before its own
    // children, and the search stops at the first match; a match function that returns false for
    // everything therefore turns this into a visit of the whole tree, which the "texts" command
    // relies on.
    for (QQuickItem* child : root->childItems()) {
        if (match(child))
            return child;
        if (QQuickItem* found = findIn(child, match))
            return found;
    }
    return nullptr;
}

QJsonObject failed(const QString& why) { return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}}; }
QJsonObject done(QJsonObject more = {})
{
    // Inserted last, so it replaces an "ok" the caller may have put into the object.
    more.insert(QStringLiteral("ok"), true);
    return more;
}

void sendKey(QQuickWindow* window, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Both events are delivered before this returns, so the next character or command finds the
    // text already changed. They go straight to the window and from there to its focused item, not
    // through the entry systemKey uses, so the focus must be right beforehand.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

// A left click at a point of the window, entered where the windowing
// system's own input enters (the way QtTest clicks), so the press takes its
// grab and the release reaches the item that took it; sent straight to the
// window instead, a Quick item never sees the release. Event times move on
// by more than a double-click interval, so no two clicks read as one.
void mouseClick(QWindow* window, QPointF at)
{
    // Shared by all clicks of the process, whichever window they go to. With a double-click
    // interval of 400 ms the step is 1400: the first press carries 1401 and its release 1450, the
    // second press 2801.
    static int timestamp = 0;
    timestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1000;
    const QPointF global = window->mapToGlobal(at);
    // Handling one event can destroy the window, for instance when a click closes it. The guarded
    // pointer turns null then, and the remaining events are left out.
    QPointer<QWindow> target(window);
    // The pointer is moved there first, with no button down, so hover handling sees it arrive
    // before the press.
    qt_handleMouseEvent(target, at, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, timestamp);
    // The state argument names the buttons down after the event, the next one the button that
    // caused it: left and left for the press, none and left for the release.
    if (target)
        qt_handleMouseEvent(target, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, timestamp + 1);
    if (target)
        qt_handleMouseEvent(target, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, timestamp + 50);
}

// A key pressed and released, entered where the windowing system's keys
// enter, so window shortcuts see it before the focused item does.
void systemKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // The press may close the window, as Escape can do with a dialog; the release is then dropped.
    QPointer<QWindow> target(window);
    qt_handleKeyEvent(target, QEvent::KeyPress, key, modifiers, text, false, 1);
    if (target)
        qt_handleKeyEvent(target, QEvent::KeyRelease, key, modifiers, text, false, 1);
}

// The mouse's back button pressed and released at a point of the window.
void backButtonClick(QWindow* window, QPointF at)
{
    // Counts apart from mouseClick. The fixed step of 5000 keeps presses far apart: the first is
    // stamped 5001 with its release at 5051, the next 10001.
    static int timestamp = 1;
    timestamp += 5000;
    const QPointF global = window->mapToGlobal(at);
    QPointer<QWindow> target(window);
    qt_handleMouseEvent(target, at, global, Qt::BackButton, Qt::BackButton, QEvent::MouseButtonPress, Qt::NoModifier, timestamp);
    if (target)
        qt_handleMouseEvent(target, at, global, Qt::NoButton, Qt::BackButton, QEvent::MouseButtonRelease, Qt::NoModifier, timestamp + 50);
}

// Whether anything listens to the signal (a connection or a QML handler):
// QObject answers that only to its own kind.
struct SignalPeek : QObject {
    // isSignalConnected is a protected member of QObject. Naming it through a derived class is
    // allowed, and the resulting member pointer has QObject's type, so it can be called on any
    // object; no SignalPeek is ever created.
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&SignalPeek::isSignalConnected))(signal);
    }
};

// The signals the item's QML types declare (not those of its C++ base, nor
// the change signals of its properties), each with whether anything
// listens: a handler in QML or a connection.
QJsonArray declaredSignals(QObject* object)
{
    // The property names are gathered over the whole inheritance chain before any signal is looked
    // at, because a signal must be compared with properties of base classes too. A property
    // "count" puts "countChanged" on the list, and a signal of that name is left out below.
    QJsonArray out;
    QStringList properties;
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            properties << QString::fromLatin1(mo->property(i).name()) + QStringLiteral("Changed");
    // Runs from the most derived type down to QObject, so the signals of a derived QML type come
    // before those of the QML type it extends.
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
        const QByteArray cls = mo->className();
        // The QML engine puts these markers into the class names it generates for types written in
        // QML; plain C++ classes lack them and are passed over, but the walk goes on to their
        // bases.
        if (!cls.contains("_QMLTYPE_") && !cls.contains("_QML_"))
            continue;
        // Starting at methodOffset() leaves out inherited methods, which get their turn with the
        // class that declares them. Without it a signal would be listed once for each QML type
        // derived from its own.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            const QString name = QString::fromLatin1(m.name());
            if (m.methodType() != QMetaMethod::Signal || properties.contains(name))
                continue;
            out.append(QJsonObject{{QStringLiteral("name"), name},
                                   {QStringLiteral("type"), QString::fromLatin1(cls)},
                                   {QStringLiteral("connected"), SignalPeek::connected(object, m)}});
        }
    }
    return out;
}

// Scrolls every flickable around the item, innermost first, until the
// item's middle is inside its viewport: a user scrolls a control below the
// fold into view before pressing it. Never past the content's ends.
void scrollIntoView(QQuickItem* item)
{
    // In the item's own coordinates, so it stays valid while the views around it scroll.
    const QPointF middle(item->width() / 2, item->height() / 2);
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        // Mapped anew for each view, since scrolling an inner view has already moved the item
        // within the outer ones. The result is relative to the view's visible area: 0 is its top
        // or left edge.
        const QPointF at = item->mapToItem(view, middle);
        // One axis at a time, with the property names passed in, so vertical and horizontal
        // scrolling share the same arithmetic. The properties are reached by name because the
        // Flickable class is not part of Qt's public C++ headers.
        auto scroll = [view](qreal pos, qreal extent, const char* contentPos, const char* origin, const char* contentSize,
                             const char* startMargin, const char* endMargin) {
            // Already in view on this axis: leaving it alone avoids moving a page that needs no
            // scrolling.
            if (pos >= 0 && pos <= extent)
                return;
            // The first and last allowed positions include the margins and an origin that need not
            // be 0.
            const qreal first = view->property(origin).toReal() - view->property(startMargin).toReal();
            const qreal last = view->property(origin).toReal() + view->property(contentSize).toReal() +
                               view->property(endMargin).toReal() - extent;
            // Puts the item's middle in the middle of the viewport where the content allows it.
            // With a height of 400, content of 1000, no margins and position 0, an item at 700
            // gives 0 + 700 - 200 = 500; one at 950 gives 750, held at the last position, 600.
            const qreal wanted = view->property(contentPos).toReal() + pos - extent / 2;
            // Content shorter than the viewport makes last smaller than first: 300 in a viewport
            // of 400 gives -100. std::clamp needs its bounds in order, so the upper one is raised
            // to first and the view rests at its start.
            view->setProperty(contentPos, std::clamp(wanted, first, std::max(first, last)));
        };
        scroll(at.y(), view->height(), "contentY", "originY", "contentHeight", "topMargin", "bottomMargin");
        scroll(at.x(), view->width(), "contentX", "originX", "contentWidth", "leftMargin", "rightMargin");
    }
}

// The first shown Quick window (the client's main window).
QQuickWindow* firstShownWindow()
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* q = qobject_cast<QQuickWindow*>(w); q && q->isVisible())
            return q;
    return nullptr;
}

// The tray's menu and the icon's own window in the tray host (Qt's widget
// for a tray icon on X11); null without widgets.
QMenu* trayMenu()
{
    // Widgets exist only under a QApplication; with a plain QGuiApplication there is no list of
    // them to search.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->objectName() == u"trayMenu")
            return menu;
    return nullptr;
}

QWidget* trayIconWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    // Qt keeps this class private, so it can be recognised by its class name only. An icon that
    // exists but is not visible does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0 && w->isVisible())
            return w;
    return nullptr;
}

// The client's main window, shown or not.
QQuickWindow* mainWindow()
{
    // Unlike firstShownWindow this also finds a window hidden in the tray, so popups and windows
    // that belong to another one have to be ruled out here. Qt's Tool, ToolTip and SplashScreen
    // types contain the Popup bits and are ruled out with them.
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* q = qobject_cast<QQuickWindow*>(w); q && !q->flags().testFlag(Qt::Popup) && !w->transientParent())
            return q;
    return nullptr;
}

QJsonArray menuItems(const QMenu* menu)
{
    // Separators are left out, so an index in this list is not an index into the menu's actions.
    QJsonArray items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        QJsonObject item{{QStringLiteral("text"), action->text()},
                         {QStringLiteral("enabled"), action->isEnabled()},
                         {QStringLiteral("checked"), action->isChecked()}};
        // A submenu is known by the menu's own objectName, a plain entry by its action's; the
        // "click" command of runTray looks names up the same way. Nested entries go into "items".
        if (QMenu* sub = action->menu()) {
            item.insert(QStringLiteral("name"), sub->objectName());
            item.insert(QStringLiteral("items"), menuItems(sub));
        } else {
            item.insert(QStringLiteral("name"), action->objectName());
        }
        items.append(item);
    }
    return items;
}

QJsonObject runTray(const QJsonObject& command)
{
    QMenu* menu = trayMenu();
    if (!menu)
        return failed(QStringLiteral("no tray menu"));
    const QString what = command.value(QStringLiteral("tray")).toString();
    // Works on a closed menu too; "open" tells which it is.
    if (what == u"read")
        return done({{QStringLiteral("open"), menu->isVisible()}, {QStringLiteral("items"), menuItems(menu)}});
    // A real click on the icon, so the client's own handling decides what happens. The answer says
    // that the click was sent, not that the menu opened; "read" tells that.
    if (what == u"open") {
        QWidget* icon = trayIconWindow();
        if (!icon || !icon->windowHandle())
            return failed(QStringLiteral("no tray icon shown"));
        mouseClick(icon->windowHandle(), QPointF(icon->width() / 2.0, icon->height() / 2.0));
        return done();
    }
    if (what == u"click") {
        // The entry is clicked at its place in the menu's window, so the menu must be open first,
        // which is what the "open" command is for.
        if (!menu->isVisible() || !menu->windowHandle())
            return failed(QStringLiteral("the tray menu is not open"));
        const QString name = command.value(QStringLiteral("item")).toString();
        QAction* action = nullptr;
        // Looks at the menu's top level alone: a submenu can be clicked here, but not the entries
        // inside it. If several entries share a name, the last one is taken.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && (a->objectName() == name || (a->menu() && a->menu()->objectName() == name)))
                action = a;
        if (!action || !action->isVisible())
            return failed(QStringLiteral("no such tray menu entry"));
        if (!action->isEnabled())
            return failed(QStringLiteral("the item is disabled"));
        // actionGeometry is relative to the menu widget, which is a top-level window here, so its
        // centre can be used as a point of that window unchanged.
        mouseClick(menu->windowHandle(), QRectF(menu->actionGeometry(action)).center());
        return done();
    }
    return failed(QStringLiteral("unknown command"));
}

}  // namespace

// Null means that nothing listens: in a release build, when the variable is unset or empty, or
// when the socket cannot be opened. Otherwise the parent, if given, owns the driver, so the caller
// must cope with null but has nothing to delete.
WindowDriver* WindowDriver::startFromEnvironment(QObject* parent)
{
#if QEL_RELEASE_BUILD
    Q_UNUSED(parent);
    return nullptr;
#else
    const QString path = qEnvironmentVariable("QEL_UI_DRIVER");
    if (path.isEmpty())
        return nullptr;
    auto* driver = new WindowDriver(parent);
    if (!driver->listen(path)) {
        delete driver;
        return nullptr;
    }
    return driver;
#endif
}

bool WindowDriver::listen(const QString& path)
{
    // Limits the socket to the user the client runs as. Qt applies the options while it starts
    // listening, so this has to come before listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path))
        return false;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            // A socket otherwise lives as long as the server that made it, and closed connections
            // would pile up.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Data arrives in arbitrary pieces. Several commands received at once are all
                // answered now, in order; half a line stays in the socket's buffer until its rest
                // has come.
                while (socket->canReadLine()) {
                    // A line that is not a JSON object becomes an empty object, which run()
                    // answers with "unknown command", so the caller still gets its one line back.
                    const QJsonObject command = QJsonDocument::fromJson(socket->readLine()).object();
                    QJsonObject answer = run(command);
                    // The caller may have given up waiting: the number tells
                    // it which command a late answer belongs to.
                    if (command.contains(QStringLiteral("seq")))
                        answer.insert(QStringLiteral("seq"), command.value(QStringLiteral("seq")));
                    // Compact JSON holds no line breaks of its own, as those inside strings are
                    // escaped, so the newline marks the end of the answer.
                    socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
                    socket->flush();
                }
            });
        }
    });
    return true;
}

// The first match wins, window by window, so an objectName should be unique among the shown items.
// windowOut is written on success alone; callers start it at null.
QQuickItem* WindowDriver::find(const QString& name, QQuickWindow** windowOut) const
{
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* window = qobject_cast<QQuickWindow*>(w);
        if (!window || !window->isVisible())
            continue;
        // isVisible() takes the item's parents into account: an item on a hidden page does not
        // match even if its own visible property was never changed.
        auto matches = [&](QQuickItem* item) { return item->objectName() == name && item->isVisible(); };
        if (QQuickItem* item = findIn(window->contentItem(), matches)) {
            if (windowOut)
                *windowOut = window;
            return item;
        }
    }
    return nullptr;
}

// The first key that matches, in the order below, decides the command, and the other keys are its
// arguments. The order matters where names overlap: {"type": "field", "text": "abc"} types,
// because "type" is tested before "text", which alone asks whether a text is shown.
QJsonObject WindowDriver::run(const QJsonObject& command)
{
    QQuickWindow* window = nullptr;
    if (command.contains(QStringLiteral("find"))) {
        QQuickItem* item = find(command.value(QStringLiteral("find")).toString(), &window);
        // A missing item is an ordinary answer here, with "visible" false and "ok" true, so a
        // caller can poll until something appears or goes away.
        QJsonObject answer{{QStringLiteral("visible"), item != nullptr}, {QStringLiteral("enabled"), item && item->isEnabled()}};
        if (item) {
            // In the window's scene coordinates; for a rotated or scaled item it is the upright
            // rectangle around it.
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            answer.insert(QStringLiteral("rect"), QJsonArray{r.x(), r.y(), r.width(), r.height()});
        }
        return done(answer);
    }
    if (command.contains(QStringLiteral("click"))) {
        QQuickItem* item = find(command.value(QStringLiteral("click")).toString(), &window);
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
        if (!item->isEnabled())
            return failed(QStringLiteral("the item is disabled"));
        // Scrolling moves the item, so its centre in the window is worked out afterwards.
        scrollIntoView(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // What could not be scrolled into view, such as an item parked beyond the window's edge,
        // is refused, as no user could click there.
        if (!QRectF(QPointF(0, 0), window->size()).contains(centre))
            return failed(QStringLiteral("the item lies outside the window"));
        // The click goes to whatever takes input at that point, as with a real mouse; an item
        // lying on top gets it instead.
        mouseClick(window, centre);
        return done();
    }
    if (command.contains(QStringLiteral("type"))) {
        QQuickItem* item = find(command.value(QStringLiteral("type")).toString(), &window);
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
        if (!item->isEnabled())
            return failed(QStringLiteral("the item is disabled"));
        // For a focus scope the focus may end up on an item inside it, which is why the check
        // below also accepts descendants.
        item->forceActiveFocus(Qt::OtherFocusReason);
        // The keys go to the window's focused item: it must be a text
        // control at or inside the named item, or the text would land
        // elsewhere (or nowhere) while the test believes it typed.
        QQuickItem* focused = window->activeFocusItem();
        const bool takesText = focused && (focused == item || item->isAncestorOf(focused)) &&
                               (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
        if (!takesText)
            return failed(QStringLiteral("the item takes no text"));
        const QString text = command.value(QStringLiteral("text")).toString();
        // Without "replace" the text goes in at the cursor. With it and an empty text the field is
        // cleared, since selecting alone would change nothing.
        if (command.value(QStringLiteral("replace")).toBool()) {
            // Select everything, so that what is typed (or a backspace) replaces it.
            sendKey(window, Qt::Key_A, QString(), Qt::ControlModifier);
            if (text.isEmpty())
                sendKey(window, Qt::Key_Backspace, QString());
        }
        // The control inserts the event's text; the key code just has to fit it. Qt's codes for
        // letters are those of the capitals, so "a" is sent as Key_A with the text "a", and "7" as
        // Key_7. Other characters, such as "-", go as Key_unknown with their text.
        for (const QChar c : text)
            sendKey(window, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
        return done();
    }
    if (command.contains(QStringLiteral("key"))) {
        static const QHash<QString, int> keys{{QStringLiteral("Return"), Qt::Key_Return},
                                              {QStringLiteral("Tab"), Qt::Key_Tab},
                                              {QStringLiteral("Escape"), Qt::Key_Escape},
                                              {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                              {QStringLiteral("Alt+Left"), Qt::Key_Left}};
        const QString keyName = command.value(QStringLiteral("key")).toString();
        // 0 marks a name that is not in the table; it is refused below, after the window has been
        // looked for.
        const int key = keys.value(keyName, 0);
        // The window that has the keyboard, else the first one shown (a
        // window under Xvfb without a window manager may never be active).
        auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
        // Changes nothing when a Quick window has the focus; otherwise the first shown one is kept
        // and the later ones are passed over.
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* q = qobject_cast<QQuickWindow*>(w); q && q->isVisible() && !focused)
                focused = q;
        if (!key || !focused)
            return failed(QStringLiteral("unknown key or no window"));
        // The modifier comes from the name, so an "Alt+" entry in the table holds the bare key:
        // "Alt+Left" is sent as Key_Left with Alt. Return carries the text a real keyboard gives
        // it, the others none.
        systemKey(focused, key, keyName.startsWith(QStringLiteral("Alt+")) ? Qt::AltModifier : Qt::NoModifier,
                  key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        return done();
    }
    if (command.contains(QStringLiteral("mouseBack"))) {
        QQuickWindow* shown = firstShownWindow();
        if (!shown)
            return failed(QStringLiteral("no window"));
        // The middle of the window serves as a point that lies inside it at any size.
        backButtonClick(shown, QPointF(shown->width() / 2.0, shown->height() / 2.0));
        return done();
    }
    if (command.contains(QStringLiteral("signals"))) {
        QQuickItem* item = find(command.value(QStringLiteral("signals")).toString());
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
        // A route's host item stands for the page its loader loaded.
        QObject* page = item;
        // A loader that has loaded nothing gives null, and the item itself is then examined. With
        // several loaded children the last one counts.
        for (QQuickItem* child : item->childItems())
            if (child->inherits("QQuickLoader"))
                if (auto* loaded = child->property("item").value<QObject*>())
                    page = loaded;
        return done({{QStringLiteral("signals"), declaredSignals(page)}});
    }
    if (command.contains(QStringLiteral("get"))) {
        const QString name = command.value(QStringLiteral("get")).toString();
        QQuickItem* item = find(name);
        // A hidden window's items too when asked: what runs while nobody looks.
        if (!item && command.value(QStringLiteral("hidden")).toBool()) {
            // Reached only when no shown window has the item. The item must still be visible
            // within its own scene; the window's being hidden does not change that.
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (auto* q = qobject_cast<QQuickWindow*>(w); q && !item)
                    item = findIn(q->contentItem(),
                                  [&](QQuickItem* i) { return i->objectName() == name && i->isVisible(); });
        }
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
        // A property the item does not have reads as null, with "ok" still true.
        const QVariant value = item->property(command.value(QStringLiteral("prop")).toString().toUtf8());
        return done({{QStringLiteral("value"), QJsonValue::fromVariant(value)}});
    }
    if (command.contains(QStringLiteral("text"))) {
        const QString wanted = command.value(QStringLiteral("text")).toString();
        bool shown = false;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* q = qobject_cast<QQuickWindow*>(w);
            if (!q || !q->isVisible())
                continue;
            // The whole text must be equal, not just contain the wanted one, and text fields are
            // not searched: what a user typed is found with "texts".
            auto matches = [&](QQuickItem* item) {
                return item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == wanted;
            };
            shown = shown || findIn(q->contentItem(), matches);
        }
        return done({{QStringLiteral("shown"), shown}});
    }
    if (command.contains(QStringLiteral("texts"))) {
        // Every shown text (of the named item only, when one is named): its
        // length, and its first 300 characters so the answer stays small.
        const QString within = command.value(QStringLiteral("texts")).toString();
        QJsonArray texts;
        // Measured on the full text: one of 500 characters is sent as its first 300, with both
        // "length" and "longest" at 500.
        qsizetype longest = 0;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* q = qobject_cast<QQuickWindow*>(w);
            if (!q || !q->isVisible())
                continue;
            QQuickItem* root = within.isEmpty() ? q->contentItem()
                                                : findIn(q->contentItem(), [&](QQuickItem* item) {
                                                      return item->objectName() == within && item->isVisible();
                                                  });
            if (!root)
                continue;
            // Used as a visitor: the function returns false for every item, so the search runs
            // through the whole tree and its result is of no interest.
            findIn(root, [&](QQuickItem* item) {
                if (!item->isVisible() || !(item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
                                            item->inherits("QQuickTextInput")))
                    return false;
                const QString text = item->property("text").toString();
                longest = std::max(longest, text.size());
                texts.append(QJsonObject{{QStringLiteral("text"), text.left(300)},
                                         {QStringLiteral("length"), double(text.size())},
                                         {QStringLiteral("name"), item->objectName()}});
                return false;
            });
        }
        return done({{QStringLiteral("texts"), texts}, {QStringLiteral("longest"), double(longest)}});
    }
    if (command.contains(QStringLiteral("singleton"))) {
        // "Qel.Router/Navigation": a QML singleton of the window's engine.
        const QStringList parts = command.value(QStringLiteral("singleton")).toString().split(u'/');
        // The engine of a shown window: the window's own when QML made it,
        // else that of the scene it shows.
        QQmlEngine* engine = nullptr;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* q = qobject_cast<QQuickWindow*>(w);
            if (engine || !q || !q->isVisible())
                continue;
            engine = qmlEngine(q);
            for (QQuickItem* item : q->contentItem()->childItems())
                if (!engine)
                    engine = qmlEngine(item);
        }
        // The type must be registered under version 1.0 of its module. No engine, or a name
        // without exactly one "/", gives -1, the same as an unknown type.
        const int typeId = engine && parts.size() == 2 ? qmlTypeId(parts[0].toUtf8(), 1, 0, parts[1].toUtf8()) : -1;
        // The engine creates the singleton if nothing has used it yet, so asking for one can bring
        // it to life.
        QObject* object = typeId >= 0 ? engine->singletonInstance<QObject*>(typeId) : nullptr;
        if (!object)
            return failed(QStringLiteral("no such singleton"));
        // "prop" reads a property and ends here; without it the command is a call.
        if (command.contains(QStringLiteral("prop")))
            return done({{QStringLiteral("value"),
                          QJsonValue::fromVariant(object->property(command.value(QStringLiteral("prop")).toString().toUtf8()))}});
        const QByteArray method = command.value(QStringLiteral("call")).toString().toUtf8();
        const QString argument = command.value(QStringLiteral("arg")).toString();
        // The argument is passed even when "arg" is missing, as an empty string, so the method
        // must be invokable and take one QString. What it returns is not reported.
        if (!QMetaObject::invokeMethod(object, method.constData(), Q_ARG(QString, argument)))
            return failed(QStringLiteral("no such method"));
        return done();
    }
    if (command.contains(QStringLiteral("close"))) {
        // The window's close button as the windowing system reports it: the
        // close behaviour decides whether the client quits or hides in the tray.
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (qobject_cast<QQuickWindow*>(w) && w->isVisible()) {
                // The answer is the same whether the window accepted the close or hid instead;
                // "state" shows what became of it.
                w->close();
                return done();
            }
        }
        return failed(QStringLiteral("no window shown"));
    }
    if (command.contains(QStringLiteral("grab"))) {
        const QString file = command.value(QStringLiteral("grab")).toString();
        QQuickWindow* shown = firstShownWindow();
        if (!shown)
            return failed(QStringLiteral("no window"));
        QImage picture;
        // The screen picture has everything on it, other windows and the tray menu included; the
        // plain one is rendered from the window's own scene.
        if (command.value(QStringLiteral("screen")).toBool()) {
            if (QScreen* screen = shown->screen())
                picture = screen->grabWindow(0).toImage();
        } else {
            picture = shown->grabWindow();
        }
        // Covers a window without a screen too, as the picture is then still null. The format is
        // PNG whatever the file's name ends in.
        if (picture.isNull() || !picture.save(file, "PNG"))
            return failed(QStringLiteral("the picture could not be taken or saved"));
        return done();
    }
    if (command.contains(QStringLiteral("window"))) {
        QQuickWindow* shown = firstShownWindow();
        if (!shown)
            return failed(QStringLiteral("no window"));
        // JSON numbers are doubles, which hold whole numbers exactly up to 2 to the power of 53.
        // "active" is about the application, not this one window.
        return done({{QStringLiteral("id"), double(shown->winId())},
                     {QStringLiteral("active"), QGuiApplication::applicationState() == Qt::ApplicationActive}});
    }
    if (command.contains(QStringLiteral("state"))) {
        QQuickWindow* main = mainWindow();
        const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        // Answers even when there is no main window. The tray is asked about only under a
        // QApplication, because QSystemTrayIcon belongs to the widgets.
        return done({{QStringLiteral("window"), main != nullptr},
                     {QStringLiteral("shown"), main && main->isVisible()},
                     {QStringLiteral("onScreen"), MotionAttached::windowOnScreen(main)},
                     {QStringLiteral("trayHost"), widgets && QSystemTrayIcon::isSystemTrayAvailable()},
                     {QStringLiteral("trayIcon"), trayIconWindow() != nullptr}});
    }
    // Counting starts with the first request, which therefore answers 0; later ones give the total
    // since then. A caller takes the difference: 0 and then 60 a second later means 60 frames in
    // that second.
    if (command.contains(QStringLiteral("frames"))) {
        QQuickWindow* main = mainWindow();
        if (!main)
            return failed(QStringLiteral("no window"));
        // A new main window starts again from 0, and the old one is disconnected so that its
        // frames are not added to the new count.
        if (main != m_countedWindow) {
            if (m_countedWindow)
                disconnect(m_countedWindow, &QQuickWindow::frameSwapped, this, nullptr);
            m_countedWindow = main;
            m_frames = 0;
            // Qt may emit frameSwapped on the render thread. With this object as the context the
            // increment is queued to its own thread, where run() reads the number.
            connect(main, &QQuickWindow::frameSwapped, this, [this] { ++m_frames; });
        }
        return done({{QStringLiteral("frames"), double(m_frames)}});
    }
    if (command.contains(QStringLiteral("windowState"))) {
        QQuickWindow* main = mainWindow();
        // A hidden window is refused because either call below would also show it; a minimised one
        // still counts as visible and can be brought back with "normal".
        if (!main || !main->isVisible())
            return failed(QStringLiteral("no window shown"));
        const QString state = command.value(QStringLiteral("windowState")).toString();
        if (state == u"minimized")
            main->showMinimized();
        else if (state == u"normal")
            main->showNormal();
        else
            return failed(QStringLiteral("unknown window state"));
        return done();
    }
    if (command.contains(QStringLiteral("tray")))
        return runTray(command);
    // Also the answer to an empty object, which is what an unreadable line becomes.
    return failed(QStringLiteral("unknown command"));
}

}  // namespace qel

#include "moc_window_driver.cpp"
