#pragma once
// Tests of screens: a page loaded into a real window over fixture holders.
//
//   UiHarness ui;                                   // own container, fake clock, reduce motion
//   ui.container().overrideWith(historyProvider, ...);   // fixtures first
//   QVERIFY(ui.load("qrc:/qt/qml/Qel/History/HistoryPage.qml"));
//   QVERIFY(ui.click("clearButton"));
//   QTRY_COMPARE(ui.find("emptyNote")->isVisible(), true);
//
// Every QML warning or error while the harness lives (binding errors, type
// errors, console.warn, failed loads) is recorded, and a harness that goes
// out of scope with warnings recorded fails the running test.

#include "foundation/preferences/theme_mode_provider.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/clock.h"

#include <QByteArray>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace qel::test {

class UiHarness {
public:
    explicit UiHarness(QSize windowSize = QSize(400, 740));
    // Over a container the test wired itself (a whole client end to end):
    // the process clock stays the real one, and theme and motion are what
    // the container holds. clock() is not there.
    explicit UiHarness(ProviderContainer& container, QSize windowSize = QSize(400, 740));
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    ProviderContainer& container() { return *m_containerRef; }
    FakeClock& clock() { return *m_clock; }
    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow* window() const { return m_window; }
    QQuickItem* root() const { return m_root; }

    // Theme of the fixture (light unless set); set it before loading or at any time.
    void setTheme(ThemeMode mode);
    void resize(QSize size);

    // Loads a page or component by URL (or QML text) into the window and
    // waits until it shows. A root that is itself a window becomes the
    // harness's window. Null when loading failed (recorded as a warning).
    QQuickItem* load(const QString& url, const QVariantMap& properties = {});
    QQuickItem* loadQml(const QByteArray& qml, const QVariantMap& properties = {});

    // The item (or any object) with this objectName under the root; null
    // when there is none.
    QQuickItem* find(const QString& objectName) const;
    QObject* findObject(const QString& objectName) const;

    // Clicks the middle of a visible, enabled item; false (with the reason
    // on the test log) when it cannot be clicked.
    bool click(const QString& objectName);
    // Gives the item focus and types text into the window.
    bool type(const QString& objectName, const QString& text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Makes the window the one that takes keys. Each UI test has a display of
    // its own, so the activation always comes; only a busy machine delays
    // it, and the bound is there to catch a window that never shows.
    bool activate();

    // Lets pending events, bindings and deferred deletions run and a frame render.
    void settle();
    // Waits (on the real event loop) until condition holds; false on time-out.
    // The bound only catches a condition that never comes: a loaded machine
    // may take seconds for what is instant when quiet.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
    // Renders the window as it shows now.
    QImage grab();

    // The QML warnings recorded so far; take them to declare them expected.
    QStringList warnings() const { return m_warnings; }
    QStringList takeWarnings();

    // Destroys the loaded page now (its view-models release their watches).
    void unload();

private:
    void start(QSize windowSize);
    QQuickItem* finishLoad(class QQmlComponent& component, const QVariantMap& properties);
    void record(const QString& warning);
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ProviderContainer> m_container;
    ProviderContainer* m_containerRef = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_rootObject;
    QPointer<QQuickItem> m_root;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

}  // namespace qel::test
