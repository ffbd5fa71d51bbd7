#include "core/ui/window_driver.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

// Qt's own entry for a mouse event as if the window system had sent it (the
// one Qt's test library uses). On Qt 6.4 a mouse event built here and sent
// straight to the window is accepted but reaches no item.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace qel {

namespace {

// Every item under root, depth first, in paint order.
QQuickItem* findIn(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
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
    more.insert(QStringLiteral("ok"), true);
    return more;
}

void sendKey(QQuickWindow* window, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

}  // namespace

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
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path))
        return false;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QJsonObject command = QJsonDocument::fromJson(socket->readLine()).object();
                    const QJsonObject answer = run(command);
                    socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
                    socket->flush();
                }
            });
        }
    });
    return true;
}

QQuickItem* WindowDriver::find(const QString& name, QQuickWindow** windowOut) const
{
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* window = qobject_cast<QQuickWindow*>(w);
        if (!window || !window->isVisible())
            continue;
        auto matches = [&](QQuickItem* item) { return item->objectName() == name && item->isVisible(); };
        if (QQuickItem* item = findIn(window->contentItem(), matches)) {
            if (windowOut)
                *windowOut = window;
            return item;
        }
    }
    return nullptr;
}

QJsonObject WindowDriver::run(const QJsonObject& command)
{
    QQuickWindow* window = nullptr;
    if (command.contains(QStringLiteral("find"))) {
        QQuickItem* item = find(command.value(QStringLiteral("find")).toString(), &window);
        return done({{QStringLiteral("visible"), item != nullptr}, {QStringLiteral("enabled"), item && item->isEnabled()}});
    }
    if (command.contains(QStringLiteral("click"))) {
        QQuickItem* item = find(command.value(QStringLiteral("click")).toString(), &window);
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
        if (!item->isEnabled())
            return failed(QStringLiteral("the item is disabled"));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!QRectF(QPointF(0, 0), window->size()).contains(centre))
            return failed(QStringLiteral("the item lies outside the window"));
        const QPointF global = window->mapToGlobal(centre.toPoint());
        // Clicks far apart in time, so that two never make a double click.
        static int timestamp = 0;
        timestamp += 1000;
        qt_handleMouseEvent(window, centre, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier,
                            timestamp);
        qt_handleMouseEvent(window, centre, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, timestamp + 1);
        qt_handleMouseEvent(window, centre, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, timestamp + 2);
        return done();
    }
    if (command.contains(QStringLiteral("type"))) {
        QQuickItem* item = find(command.value(QStringLiteral("type")).toString(), &window);
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
        item->forceActiveFocus(Qt::OtherFocusReason);
        for (const QChar c : command.value(QStringLiteral("text")).toString())
            sendKey(window, c.isLetterOrNumber() ? c.toUpper().unicode() : Qt::Key_unknown, QString(c));
        return done();
    }
    if (command.contains(QStringLiteral("key"))) {
        static const QHash<QString, int> keys{{QStringLiteral("Return"), Qt::Key_Return},
                                              {QStringLiteral("Tab"), Qt::Key_Tab},
                                              {QStringLiteral("Escape"), Qt::Key_Escape},
                                              {QStringLiteral("Backspace"), Qt::Key_Backspace}};
        const int key = keys.value(command.value(QStringLiteral("key")).toString(), 0);
        QQuickWindow* focused = nullptr;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* q = qobject_cast<QQuickWindow*>(w); q && q->isVisible() && !focused)
                focused = q;
        if (!key || !focused)
            return failed(QStringLiteral("unknown key or no window"));
        sendKey(focused, key, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        return done();
    }
    if (command.contains(QStringLiteral("get"))) {
        QQuickItem* item = find(command.value(QStringLiteral("get")).toString());
        if (!item)
            return failed(QStringLiteral("no visible item of that name"));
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
            auto matches = [&](QQuickItem* item) {
                return item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == wanted;
            };
            shown = shown || findIn(q->contentItem(), matches);
        }
        return done({{QStringLiteral("shown"), shown}});
    }
    if (command.contains(QStringLiteral("singleton"))) {
        // "Qel.Router/Navigation": a QML singleton of the window's engine.
        const QStringList parts = command.value(QStringLiteral("singleton")).toString().split(u'/');
        QQmlEngine* engine = nullptr;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (!engine)
                engine = qmlEngine(w);
        const int typeId = engine && parts.size() == 2 ? qmlTypeId(parts[0].toUtf8(), 1, 0, parts[1].toUtf8()) : -1;
        QObject* object = typeId >= 0 ? engine->singletonInstance<QObject*>(typeId) : nullptr;
        if (!object)
            return failed(QStringLiteral("no such singleton"));
        if (command.contains(QStringLiteral("prop")))
            return done({{QStringLiteral("value"),
                          QJsonValue::fromVariant(object->property(command.value(QStringLiteral("prop")).toString().toUtf8()))}});
        const QByteArray method = command.value(QStringLiteral("call")).toString().toUtf8();
        const QString argument = command.value(QStringLiteral("arg")).toString();
        if (!QMetaObject::invokeMethod(object, method.constData(), Q_ARG(QString, argument)))
            return failed(QStringLiteral("no such method"));
        return done();
    }
    return failed(QStringLiteral("unknown command"));
}

}  // namespace qel
