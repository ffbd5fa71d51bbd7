/*
 * Loads QML into a real window, drives it with simulated input and turns QML complaints into test
 * failures. Both constructors end in start(), which hooks the message handler, prepares the engine
 * over the container and makes an empty window. load() and loadQml() each build a component and
 * hand it to finishLoad(), which drops the previous page before it creates the next. Input helpers
 * find items by objectName in whichever window is current and settle afterwards, so a test sees
 * the outcome. Warnings reach one list through the engine's signal and the message handler, and
 * the destructor checks that list.
 */
#include "support/screen_harness.h"

#include "core/ui/qml_binding.h"
#include "core/ui/theme.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QSignalSpy>
#include <QtTest>

namespace qel::test {

namespace {

// A Qt message handler is a bare function pointer without user data, so the static handler finds
// its harness here. It holds one harness at a time, from start() to the destructor.
UiHarness* g_active = nullptr;

bool isQmlCategory(const char* category)
{
    // A null category counts as empty and is refused. The prefixes take in subcategories, so
    // "qt.quick.layouts" matches while the "default" of a plain qWarning does not.
    const QByteArray c(category ? category : "");
    return c == "qml" || c == "js" || c.startsWith("qt.qml") || c.startsWith("qt.quick");
}

}  // namespace

UiHarness::UiHarness(QSize windowSize)
    : m_clock(std::make_unique<FakeClock>()), m_container(std::make_unique<ProviderContainer>())
{
    m_containerRef = m_container.get();
    Clock::setInstance(m_clock.get());
    m_container->overrideWith(themeModeProvider, [](Ref&) { return new ValueHolder<ThemeMode>(ThemeMode::light); });
    m_container->overrideWith(reduceMotionProvider, [](Ref&) { return new ValueHolder<bool>(true); });
    start(windowSize);
}

// m_clock and m_container stay empty, which makes the destructor leave the process clock and the
// caller's container alone. That container has to outlive the harness.
UiHarness::UiHarness(ProviderContainer& container, QSize windowSize) : m_containerRef(&container)
{
    start(windowSize);
}

void UiHarness::start(QSize windowSize)
{
    // Set before the handler is installed, because the handler looks here from its first message
    // on.
    g_active = this;
    m_previousHandler = qInstallMessageHandler(&UiHarness::messageHandler);

    m_engine = std::make_unique<QQmlEngine>();
    prepareQmlEngine(*m_engine, *m_containerRef);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list)
            record(e.toString());
    });
    // Reported through the signal above; printing them too would report each twice.
    m_engine->setOutputWarningsToStandardError(false);

    m_ownWindow = std::make_unique<QQuickWindow>();
    m_window = m_ownWindow.get();
    m_window->resize(windowSize);
}

UiHarness::~UiHarness()
{
    // The page goes while its window, engine and container still exist, and the container only
    // after the QML that reads from it. The message handler stays in until the engine is gone, so
    // warnings raised during teardown count too.
    unload();
    m_ownWindow.reset();
    m_engine.reset();
    qInstallMessageHandler(m_previousHandler);
    g_active = nullptr;
    m_container.reset();
    if (m_clock)
        Clock::setInstance(nullptr);
    // A destructor cannot report through a return value, so it marks the running test as failed
    // directly. Outside a test function there is nothing to fail.
    if (!m_warnings.isEmpty() && QTest::currentTestFunction()) {
        const QString text = QStringLiteral("QML warnings:\n  ") + m_warnings.join(QStringLiteral("\n  "));
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    }
}

void UiHarness::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // console.log arrives as a debug message and is left out, whereas console.warn is recorded.
    if (g_active && type != QtDebugMsg && type != QtInfoMsg && isQmlCategory(context.category))
        g_active->m_warnings << message;
    if (g_active && g_active->m_previousHandler)
        g_active->m_previousHandler(type, context, message);
}

void UiHarness::record(const QString& warning)
{
    // The qWarning below carries the "default" category, which isQmlCategory() refuses, so the
    // handler does not add the same text a second time.
    m_warnings << warning;
    qWarning("QML: %s", qPrintable(warning));
}

QStringList UiHarness::takeWarnings() { return std::exchange(m_warnings, {}); }

void UiHarness::setTheme(ThemeMode mode) { m_containerRef->read(themeModeProvider)->set(mode); }

void UiHarness::resize(QSize size)
{
    if (m_window)
        m_window->resize(size);
    settle();
}

QQuickItem* UiHarness::load(const QString& url, const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get(), QUrl(url));
    return finishLoad(component, properties);
}

QQuickItem* UiHarness::loadQml(const QByteArray& qml, const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
    return finishLoad(component, properties);
}

QQuickItem* UiHarness::finishLoad(QQmlComponent& component, const QVariantMap& properties)
{
    // The old page goes even if the new one then fails, so after a failed load root() is null.
    unload();
    if (component.isError()) {
        for (const QQmlError& e : component.errors())
            record(e.toString());
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties, m_engine->rootContext());
    if (!object) {
        for (const QQmlError& e : component.errors())
            record(e.toString());
        // Creation can yield nothing without listing an error, for example when the component is
        // not ready yet; this keeps such a load from failing silently.
        if (component.errors().isEmpty())
            record(QStringLiteral("%1: nothing was created").arg(component.url().toString()));
        return nullptr;
    }
    m_rootObject = object;
    // A window root takes over the size of the harness's own window, which is hidden meanwhile and
    // comes back with the next item root.
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
        m_ownWindow->hide();
        QSize size = m_ownWindow->size();
        m_window = window;
        window->resize(size);
        m_root = window->contentItem();
    } else if (auto* item = qobject_cast<QQuickItem*>(object)) {
        m_window = m_ownWindow.get();
        // This sets only the visual parent; the harness still owns the page and deletes it in
        // unload(). The item is the context of both connections, so they end with it.
        item->setParentItem(m_window->contentItem());
        item->setSize(m_window->size());
        QObject::connect(m_window.data(), &QWindow::widthChanged, item, [item](int w) { item->setWidth(w); });
        QObject::connect(m_window.data(), &QWindow::heightChanged, item, [item](int h) { item->setHeight(h); });
        m_root = item;
    } else {
        record(QStringLiteral("%1: the root is neither an item nor a window").arg(component.url().toString()));
        delete object;
        return nullptr;
    }
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        record(QStringLiteral("the window was never shown"));
    settle();
    return m_root;
}

void UiHarness::unload()
{
    if (m_rootObject) {
        // Deleting the page clears the QPointers to it. If the page was itself the window,
        // m_window turns null as well, hence the null checks elsewhere.
        delete m_rootObject.data();
        settle();
    }
    m_root = nullptr;
}

// Tries the root, then its QObject descendants, then the window's visual tree depth first; with
// duplicate names the first match wins.
QObject* UiHarness::findObject(const QString& objectName) const
{
    QObject* base = m_rootObject ? m_rootObject.data() : nullptr;
    if (!base)
        return nullptr;
    if (base->objectName() == objectName)
        return base;
    if (QObject* o = base->findChild<QObject*>(objectName))
        return o;
    // Items that sit in another item's visual tree (delegates, loaded
    // content) are not always its QObject children.
    std::function<QObject*(QQuickItem*)> walk = [&](QQuickItem* item) -> QObject* {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == objectName)
                return child;
            if (QObject* o = walk(child))
                return o;
        }
        return nullptr;
    };
    return m_window ? walk(m_window->contentItem()) : nullptr;
}

QQuickItem* UiHarness::find(const QString& objectName) const { return qobject_cast<QQuickItem*>(findObject(objectName)); }

bool UiHarness::click(const QString& objectName)
{
    settle();
    QQuickItem* item = find(objectName);
    if (!item) {
        qInfo("click: no item named %s", qPrintable(objectName));
        return false;
    }
    if (!item->isVisible() || !item->isEnabled()) {
        qInfo("click: %s is %s", qPrintable(objectName), item->isVisible() ? "disabled" : "hidden");
        return false;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // The centre must fall inside the window: in a 400 wide window, a 100 wide item at x 380 has
    // its centre at 430 and is refused. True means the click was sent, not that this item took it,
    // since another may lie on top.
    if (!QRectF(QPointF(0, 0), m_window->size()).contains(centre)) {
        qInfo("click: %s lies outside the window", qPrintable(objectName));
        return false;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    return true;
}

bool UiHarness::type(const QString& objectName, const QString& text)
{
    QQuickItem* item = find(objectName);
    if (!item || !item->isVisible() || !item->isEnabled()) {
        qInfo("type: %s cannot take text", qPrintable(objectName));
        return false;
    }
    // Another test's window on the shared display can take the activation
    // (and with it the active focus) between two keys; take it back first.
    const auto focus = [&] {
        if (!m_window->isActive())
            activate();
        if (!item->hasActiveFocus())
            item->forceActiveFocus(Qt::OtherFocusReason);
        return item->hasActiveFocus();
    };
    for (const QChar c : text) {
        if (!focus()) {
            qInfo("type: %s lost the keyboard", qPrintable(objectName));
            return false;
        }
        // Each character travels as text with an unknown key code, so text fields accept it but
        // handlers waiting for a particular key do not fire; use key() for those.
        QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    settle();
    return true;
}

void UiHarness::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
    settle();
}

bool UiHarness::activate()
{
    if (!m_window)
        return false;
    if (QGuiApplication::focusWindow() != m_window.data())
        m_window->requestActivate();
    return QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == m_window.data(); }, 60000);
}

void UiHarness::settle()
{
    // processEvents() alone does not reliably carry out deleteLater(), so deferred deletions are
    // sent explicitly, and again after the frame, which may have caused more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Views (lists, loaders, layouts) catch up on changes when the window
    // polishes before a frame: wait for one.
    if (m_window && m_window->isExposed()) {
        QSignalSpy frame(m_window.data(), &QQuickWindow::frameSwapped);
        // An unchanged scene would not draw by itself, so a frame is requested, with the spy
        // already listening. A frame that fails to come costs two seconds but is no error.
        m_window->update();
        frame.wait(2000);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool UiHarness::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

QImage UiHarness::grab()
{
    settle();
    return m_window ? m_window->grabWindow() : QImage();
}

}  // namespace qel::test
