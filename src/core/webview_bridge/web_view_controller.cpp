#include "core/webview_bridge/web_view_controller.h"

#include <QMetaMethod>
#include <QQmlWebChannel>

namespace qel {

QuickWebViewController::QuickWebViewController(QObject* webEngineView, QObject* parent)
    : WebViewController(parent), m_view(webEngineView)
{
    if (!m_view)
        return;
    // Unheard, the view prints the page's console errors as critical
    // messages, which reach app.log uncut and unmasked; heard, it prints
    // nothing and the bridge notes them as page text. The signal's level is a
    // private enumeration, so the connection is made by index (the level
    // arrives as its integer value).
    const QMetaObject* mo = m_view->metaObject();
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == "javaScriptConsoleMessage" &&
            m.parameterCount() == 4) {
            const int slot = staticMetaObject.indexOfSlot("relayConsoleMessage(int,QString,int,QString)");
            QMetaObject::connect(m_view, i, this, slot);
            break;
        }
    }
}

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
