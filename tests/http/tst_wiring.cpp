// The two HTTP clients on their real sources: the preferences in a temporary
// folder, the domain check probing the local service, the application and
// engine information, and the stored device id.

#include "support/memory_secure_store.h"
#include "../api/api_test_support.h"
#include "core/app_info/app_info_entity.h"
#include "core/domain_check/domain_check_notifier.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/preferences/secure_store.h"
#include "service/counting_proxy.h"
#include "service/operator_service.h"
#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/core/device_id_provider.h"
#include "vpn_core/core/http_client/core_http_client_provider.h"
#include "vpn_core/features/config_option/config_options.h"

#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace qel;

namespace {

using MemorySecureStoreStandIn = qel::test::MemorySecureStore;

// A loopback base address nothing listens on.
QString closedBase()
{
    // Listening on port 0 makes the system pick a free port, and closing the probe frees it again.
    // A connection to that port is then refused for as long as no other process takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Runs the event loop until the coroutine has finished and hands back its result, so that plain
// test slots can use asynchronous calls. A task can only be moved, hence the move into waitFor.
template <class T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

}  // namespace

class WiringTest : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;
    // cleanup() leaves the folder in place, so it outlives the container that works in it; the
    // next init() replaces it with an empty one.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProviderContainer> m_container;
    // Shared with the overridden toast sink, so a test can count the errors that reached the user.
    std::shared_ptr<test::RecordingToasts> m_toasts;
    QString m_closed;

    // Reads the provider anew on each call because a changed token replaces the client. Call it
    // again after a credential change instead of keeping the reference.
    ApiHttpClient& client() { return *m_container->read(httpClientProvider)->client(); }

private slots:
    // Qt Test calls this before each test function, so none of them sees another's service, folder
    // or providers. The overrides come before the first read, since a provider built earlier would
    // have used its real source.
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        QVERIFY(m_service->start());
        m_dir = std::make_unique<QTemporaryDir>();
        m_container = std::make_unique<ProviderContainer>();
        m_toasts = std::make_shared<test::RecordingToasts>();
        m_closed = closedBase();
        auto& c = *m_container;

        PreferencesConfig config;
        config.filePath = m_dir->filePath(QStringLiteral("preferences.json"));
        config.secureStore = std::make_shared<MemorySecureStoreStandIn>();
        // The factory runs later, when the local config may be gone, so the lambda keeps a copy of
        // it.
        c.overrideWith(preferencesConfigProvider, [config](Ref&) { return new ValueHolder<PreferencesConfig>(config); });
        c.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        // The engine side has an environment provider of its own; both get the same value.
        c.overrideWith(vpn::environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        // The order matters: the dead address comes first, so a client that ends up on the service
        // shows that the check passed over a candidate.
        const QStringList candidates{m_closed, m_service->baseUrl()};
        c.overrideWith(apiBaseCandidatesProvider, [candidates](Ref&) { return new ValueHolder<QStringList>(candidates); });
        auto toasts = m_toasts;
        c.overrideWith(toastSinkProvider,
                       [toasts](Ref&) { return new ValueHolder<std::shared_ptr<ToastSink>>(toasts); });

        // What the start-up has done before the first service call.
        const PreferencesStorePtr store = wait(awaitSharedPreferences(c));
        // The id is stored before a client is first read, so the header checks can expect a known
        // value.
        QVERIFY(wait(store->setString(QString::fromLatin1(kDeviceIdKey), QStringLiteral("device-7"))));
        wait(c.read(Preferences::accessToken)->update(QStringLiteral("tok-1")));
        wait(c.read(Preferences::userId)->update(QStringLiteral("1001")));
        QCOMPARE(c.read(Preferences::accessToken)->state(), std::optional(QStringLiteral("tok-1")));
        // Both information entities load asynchronously. The tests later call value() on these
        // states without checking, so init() has to wait until they are filled.
        QTRY_VERIFY(c.read(appInfoProvider)->state().hasValue());
        QTRY_VERIFY(c.read(vpn::appInfoProvider)->state().hasValue());
    }

    void cleanup()
    {
        // The container goes first, so the clients it holds are gone before the service they talk
        // to.
        m_container.reset();
        m_service.reset();
    }

    void firstCandidateUntilTheDomainCheckChooses()
    {
        // Compared once, without returning to the event loop in between, so it sees the base
        // address before the check has answered. The next line retries until the answer has
        // arrived.
        QCOMPARE(client().api()->engine()->options().baseUrl, QUrl(m_closed));
        QTRY_COMPARE(client().api()->engine()->options().baseUrl, QUrl(m_service->baseUrl()));
    }

    void requestsCarryTheStoredIdentity()
    {
        // The base address and the device id both arrive asynchronously. A request sent earlier
        // could go to the closed port or carry no id.
        QTRY_COMPARE(client().api()->engine()->options().baseUrl, QUrl(m_service->baseUrl()));
        QTRY_COMPARE(client().api()->deviceId(), QStringLiteral("device-7"));
        const AppInfoEntity info = m_container->read(appInfoProvider)->state().value();

        QVERIFY(wait(client().request(QStringLiteral("/api/vip_types"), HttpMethod::get)).has_value());
        const auto& sent = m_service->requests().last();
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(sent.header("x-app-device-id"), QByteArray("device-7"));
        QCOMPARE(sent.header("user-agent"), info.userAgent().toUtf8());
        QCOMPARE(sent.header("x-app-version"), info.version.toUtf8());
        // The device name is the system and its version joined by one space: "Windows" and "11"
        // would give "Windows 11".
        QCOMPARE(sent.header("x-app-device-name"),
                 (info.operatingSystem + u' ' + info.operatingSystemVersion).toUtf8());

        // A new stored token builds a new client that sends it.
        const auto before = m_container->read(httpClientProvider)->client();
        wait(m_container->read(Preferences::accessToken)->update(QStringLiteral("tok-2")));
        // Checked without a retry: once the update has been awaited, the next read of the provider
        // must already give the new client.
        QVERIFY(m_container->read(httpClientProvider)->client() != before);
        QVERIFY(wait(client().request(QStringLiteral("/api/vip_types"), HttpMethod::get)).has_value());
        QCOMPARE(m_service->requests().last().header("authorization"), QByteArray("Bearer tok-2"));
    }

    void sessionExpiryClearsTheStoredCredentials()
    {
        QTRY_COMPARE(client().api()->engine()->options().baseUrl, QUrl(m_service->baseUrl()));
        // The switch answers one request with business code 3 and is then used up, which is why
        // the same path succeeds further down.
        m_service->setSwitch(QStringLiteral("/api/vip_types"), {.businessCode = 3, .times = 1});
        const auto answer = wait(client().request(QStringLiteral("/api/vip_types"), HttpMethod::get));
        QVERIFY(!answer.has_value());
        // The credentials are cleared asynchronously after the failed answer, so both values are
        // polled. The toast count comes afterwards and must be exactly one for the one expiry.
        QTRY_COMPARE(m_container->read(Preferences::accessToken)->state(), std::nullopt);
        QTRY_COMPARE(m_container->read(Preferences::userId)->state(), std::nullopt);
        QCOMPARE(m_toasts->errors.size(), 1);

        QCOMPARE(client().api()->token, std::nullopt);
        QVERIFY(wait(client().request(QStringLiteral("/api/vip_types"), HttpMethod::get)).has_value());
        // A null and an empty byte array compare equal, so this holds when the header is absent as
        // well as when it is empty.
        QCOMPARE(m_service->requests().last().header("authorization"), QByteArray());
    }

    void engineClientFollowsTheMixedPort()
    {
        // Two proxies are needed to see which port a request used; each start(0) takes a free port
        // that serverPort() then reports.
        service::CountingProxy first;
        service::CountingProxy second;
        QVERIFY(first.start(0));
        QVERIFY(second.start(0));
        auto* port = m_container->read(ConfigOptions::mixedPort);
        // Set before the engine client is first read, so the first download already has a proxy to
        // go through.
        wait(port->update(first.serverPort()));

        CoreHttpClient& engineClient = m_container->read(vpn::httpClientProvider)->client();
        const QUrl hop(m_service->baseUrl() + QStringLiteral("/hop/0"));
        const auto viaFirst = wait(engineClient.download(hop, m_dir->filePath(QStringLiteral("a"))));
        QCOMPARE(viaFirst.status, 200);
        // Status 200 would also come back over a direct connection; only the count proves that the
        // proxy was used.
        QCOMPARE(first.count(), 1);
        QCOMPARE(m_service->requests().last().header("user-agent"),
                 m_container->read(vpn::appInfoProvider)->state().value().userAgent().toUtf8());

        wait(port->update(second.serverPort()));
        // Unlike a new token, which replaces the API client, a new port must reach the engine
        // client that already exists, so the reference taken above stays usable.
        QCOMPARE(&m_container->read(vpn::httpClientProvider)->client(), &engineClient);
        QCOMPARE(wait(engineClient.download(hop, m_dir->filePath(QStringLiteral("b")))).status, 200);
        // The second download must leave the first proxy at 1 and bring the second to 1. A client
        // stuck on the old port would give 2 and 0.
        QCOMPARE(first.count(), 1);
        QCOMPARE(second.count(), 1);
    }
};

QTEST_GUILESS_MAIN(WiringTest)
#include "tst_wiring.moc"
