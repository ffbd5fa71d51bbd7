/*
 * Reaches the web view through its meta-object: properties by name, methods by name or index,
 * signals by index. Messages go from the view's console signal to relayConsoleMessage() and out as
 * consoleMessage(); scripts, the published object and page calls go the other way. The view is
 * held by a QPointer, so once it is destroyed the calls report false or an empty address. The
 * first publishObject() creates the channel, and the destructor takes it off the view.
 */
#include "core/webview_bridge/web_view_controller.h"

#include "core/webview_bridge/page_console.h"

#include <QMetaMethod>
#include <QQmlWebChannel>

namespace qel {

bool connectEngineSignal(QObject* sender, const char* name, int arguments, QObject* receiver, const char* slot)
{
    if (!sender || !receiver)
        return false;
    // indexOfSlot() compares the normalized signature text, so a type spelled differently ends
    // here with false.
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    if (slotIndex < 0)
        return false;
    // From the first method on: past its method offset, a type declared in
    // QML has only what its file declares.
    const QMetaObject* mo = sender->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // Overloads are told apart by parameter count alone and the first match wins. Connecting
        // by index checks no argument types, so the slot's parameters must fit the signal's.
        if (m.methodType() == QMetaMethod::Signal && m.name() == name && m.parameterCount() == arguments)
            return QMetaObject::connect(sender, i, receiver, slotIndex);
    }
    return false;
}

QuickWebViewController::QuickWebViewController(QObject* webEngineView, QObject* parent)
    : WebViewController(parent), m_view(webEngineView)
{
    // Unheard, the view would print the page's console itself, whole.
    connectWebConsole(m_view, this, "relayConsoleMessage(int,QString,int,QString)");
}

// The constructor names this slot by its signature as text; a change of name or parameters has to
// be made there too, as the compiler won't notice.
void QuickWebViewController::relayConsoleMessage(int level, const QString& message, int line, const QString& source)
{
    emit consoleMessage(level, message, line, source);
}

QuickWebViewController::~QuickWebViewController()
{
    // The view may outlive this controller; it must not keep a channel whose
    // objects are gone.
    if (m_view && m_channel && m_view->property("webChannel").value<QQmlWebChannel*>() == m_channel)
        m_view->setProperty("webChannel", QVariant::fromValue<QQmlWebChannel*>(nullptr));
}

bool QuickWebViewController::addUserScript(const WebUserScript& script)
{
    if (!m_view)
        return false;
    QObject* scripts = m_view->property("userScripts").value<QObject*>();
    if (!scripts)
        return false;
    // The collection's insert(script) names the engine's script type; the
    // engine's own value is built through that type's meta-object, found on
    // the method itself.
    const QMetaObject* mo = scripts->metaObject();
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod insert = mo->method(i);
        if (insert.name() != "insert" || insert.parameterCount() != 1)
            continue;
        const QMetaType type = insert.parameterMetaType(0);
        const QMetaObject* gadget = type.metaObject();
        if (!gadget || !(type.flags() & QMetaType::IsGadget))
            continue;
        QVariant value(type);
        const auto set = [&](const char* name, const QVariant& v) {
            const int p = gadget->indexOfProperty(name);
            return p >= 0 && gadget->property(p).writeOnGadget(value.data(), v);
        };
        // One property that is missing or refuses its value ends the call before insert, so no
        // half-filled script is installed. The world is 1 for a bridge script and 0, the page's,
        // otherwise.
        if (!set("name", script.name) || !set("sourceCode", script.sourceCode) ||
            !set("injectionPoint", QStringLiteral("DocumentCreation")) || !set("worldId", script.bridgeWorld ? kBridgeWorldId : 0u) ||
            !set("runsOnSubFrames", script.runsOnSubFrames))
            return false;
        return insert.invoke(scripts, QGenericArgument(type.name(), value.constData()));
    }
    return false;
}

bool QuickWebViewController::publishObject(const QString& name, QObject* object)
{
    if (!m_view)
        return false;
    if (!m_channel) {
        m_channel = new QQmlWebChannel(this);
        // The world is set before the channel, so the channel isn't attached while the view still
        // names another world.
        if (!m_view->setProperty("webChannelWorld", kBridgeWorldId) ||
            !m_view->setProperty("webChannel", QVariant::fromValue<QQmlWebChannel*>(m_channel)))
            return false;
    }
    m_channel->registerObject(name, object);
    return true;
}

bool QuickWebViewController::runJavaScript(const QString& script)
{
    return m_view && QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script));
}

QUrl QuickWebViewController::url() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

}  // namespace qel

#include "moc_web_view_controller.cpp"
