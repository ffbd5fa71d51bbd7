#include "core/webview_bridge/web_view_controller.h"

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

bool QuickWebViewController::addUserScript(const QWebEngineScript& script)
{
    if (!m_view)
        return false;
    QObject* scripts = m_view->property("userScripts").value<QObject*>();
    return scripts && QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, script));
}

bool QuickWebViewController::publishObject(const QString& name, QObject* object)
{
    if (!m_view)
        return false;
    if (!m_channel) {
        m_channel = new QQmlWebChannel(this);
        if (!m_view->setProperty("webChannel", QVariant::fromValue<QQmlWebChannel*>(m_channel)))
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
