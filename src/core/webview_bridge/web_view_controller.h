#pragma once
// The embedded web view as the bridge drives it: scripts installed in every
// new document, an object published to the page over the web channel, script
// runs in the page and the address of the document shown. One controller
// per web view; QuickWebViewController drives a QML WebEngineView.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QQmlWebChannel;

namespace qel {

// A script a web view runs as each new document is created, before the
// page's own scripts, in the page's script world.
struct WebUserScript {
    QString name;
    QString sourceCode;
    // Subframes too, not only the main frame.
    bool runsOnSubFrames = false;
    // In the bridge's own script world, which shares the document but none
    // of the page's script objects, instead of the page's.
    bool bridgeWorld = false;
};

class WebViewController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The engine's first isolated script world.
    static constexpr unsigned kBridgeWorldId = 1;

    // Runs `script` at the start of every document from now on (the main
    // frame's only unless the script says it runs on subframes). False when
    // the view is gone.
    virtual bool addUserScript(const WebUserScript& script) = 0;
    // Publishes `object` as the web channel object `name` to the main
    // frame's scripts of the bridge's own world (qt.webChannelTransport is
    // there only): the page's scripts cannot reach the transport and so
    // cannot bypass the checks the bridge world makes. Subframes never see it.
    virtual bool publishObject(const QString& name, QObject* object) = 0;
    // Starts `script` in the main frame of the current document. False when
    // it could not be started (the view is gone).
    virtual bool runJavaScript(const QString& script) = 0;
    // The address of the document shown; empty when the view is gone.
    virtual QUrl url() const = 0;

signals:
    // A message the page wrote to its console (level 0 info, 1 warning,
    // 2 error). It is page text: see DiagnosticLog.
    void consoleMessage(int level, const QString& message, int line, const QString& source);
};

// Connects the signal `name` with `arguments` parameters of a web engine
// object (a WebEngineView or its profile; looked up on its C++ class too,
// whatever QML type is made from it) to `receiver`'s slot of the signature
// `slot`. The signal's parameters are engine types and private enumerations,
// so the connection is made by index: the slot takes an engine object as
// QObject* and an enumeration as int. False when either end is missing.
bool connectEngineSignal(QObject* sender, const char* name, int arguments, QObject* receiver, const char* slot);

// Drives a QML WebEngineView item through its meta-object (its C++ class is
// not public API). Nothing here names a web engine type: the client links no
// web engine, which is loaded with its QML module when a web view is made.
class QuickWebViewController final : public WebViewController {
    Q_OBJECT
public:
    explicit QuickWebViewController(QObject* webEngineView, QObject* parent = nullptr);
    ~QuickWebViewController() override;

    bool addUserScript(const WebUserScript& script) override;
    bool publishObject(const QString& name, QObject* object) override;
    bool runJavaScript(const QString& script) override;
    QUrl url() const override;

    QObject* view() const { return m_view; }

private slots:
    void relayConsoleMessage(int level, const QString& message, int line, const QString& source);

private:
    QPointer<QObject> m_view;
    QQmlWebChannel* m_channel = nullptr;
};

}  // namespace qel
