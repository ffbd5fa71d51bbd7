#pragma once
// What the gallery entries of web pages share: the local operator service
// whose pages they show (started once per gallery run, with user 1001's
// token), a container wired to it, and waits for what a real web view shows.
// Built into the gallery program only.

#include "core/account/stored_credentials.h"
#include "core/app_info/app_info_entity.h"
#include "core/network/http_client_provider.h"
#include "core/network/preferences_session_store.h"
#include "core/session/qel_session_provider.h"
#include "foundation/preferences/preferences_provider.h"
#include "service/operator_service.h"
#include "support/memory_secure_store.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace qel::gallery {

struct WebGalleryWorld {
    service::OperatorService service;
    QTemporaryDir dir;
    QString token;
    int files = 0;
};

inline WebGalleryWorld& webGalleryWorld()
{
    static WebGalleryWorld* world = [] {
        auto* w = new WebGalleryWorld;
        if (!w->service.start())
            qFatal("the gallery's local service did not start");
        w->token = w->service.world().issueToken(QStringLiteral("1001"));
        return w;
    }();
    return *world;
}

// Lets the window present `frames` more frames (a web view's content
// reaches the window a frame or two after its document changed).
inline void awaitFrames(QQuickItem* item, int frames = 3)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return;
    int seen = 0;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++seen; });
    for (int i = 0; i < frames * 50 && seen < frames; ++i) {
        window->update();
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
}

// Runs the event loop until the condition holds or ms pass.
inline bool spinUntil(const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The text of an expression in the document a WebEngineView shows ("" for
// undefined, or when the view does not answer).
inline QString evaluateIn(QObject* webView, const QString& expression)
{
    QQmlEngine* engine = webView ? qmlEngine(webView) : nullptr;
    if (!engine)
        return {};
    QQmlComponent component(engine);
    component.setData("import QtQml\nQtObject { property string result; property bool done: false\n"
                      "function run(view, script) { view.runJavaScript(script, function (v) {"
                      " result = v === undefined || v === null ? '' : String(v); done = true; }); } }",
                      QUrl());
    std::unique_ptr<QObject> runner(component.create());
    if (!runner)
        return {};
    const QString guarded = QStringLiteral("(function () { try { return (") + expression +
                            QStringLiteral("); } catch (e) { return undefined; } })()");
    QMetaObject::invokeMethod(runner.get(), "run", Q_ARG(QVariant, QVariant::fromValue(webView)),
                              Q_ARG(QVariant, guarded));
    spinUntil([&] { return runner->property("done").toBool(); }, 10000);
    return runner->property("result").toString();
}

// Wires the container to the gallery's service; signed in as user 1001
// with the account read.
inline void connectToWebGalleryService(ProviderContainer& c, bool signedIn)
{
    WebGalleryWorld& w = webGalleryWorld();
    const QString base = w.service.baseUrl();
    c.overrideWith(apiEnvironmentProvider, [base](Ref&) {
        ApiEnvironment env;
        env.baseAddress = base;
        env.deviceId = QStringLiteral("gallery");
        env.deviceName = QStringLiteral("Gallery");
        env.userAgent = QStringLiteral("MacOs14.0");
        env.version = QStringLiteral("1.0.0");
        return new ValueHolder<ApiEnvironment>(env);
    });
    const QString file = w.dir.filePath(QStringLiteral("prefs-%1.json").arg(++w.files));
    c.overrideWith(preferencesConfigProvider, [file](Ref&) {
        PreferencesConfig config;
        config.filePath = file;
        config.secureStore = std::make_shared<test::MemorySecureStore>();
        return new ValueHolder<PreferencesConfig>(config);
    });
    c.overrideWith(apiSessionStoreProvider,
                   [](Ref& ref) -> ApiSessionStore* { return new PreferencesSessionStore(ref.container()); });
    c.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
    QCoro::waitFor(awaitSharedPreferences(c));
    if (!signedIn)
        return;
    QCoro::waitFor(storeOptionalText(c, Preferences::userId, QStringLiteral("1001")));
    QCoro::waitFor(storeOptionalText(c, Preferences::accessToken, w.token));
    auto refresh = [](ProviderContainer* container) -> QCoro::Task<void> {
        try {
            co_await container->read(qelSessionProvider)->refreshAccount();
        } catch (...) {
        }
    };
    QCoro::waitFor(refresh(&c));
}

}  // namespace qel::gallery
