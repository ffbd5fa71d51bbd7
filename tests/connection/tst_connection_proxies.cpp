/*
 * Checks how the core's outbound groups become proxy entities and how the active proxy follows the
 * connection. The first test maps a hand-written report, without a running core. The second goes
 * through a whole connection and then swaps in a fake clock to watch the unused provider being
 * released. The last calls the repository on a service whose core was not started.
 */
#include "connection/engine_fixture.h"
#include "vpn_core/features/connection/connection_notifier.h"
#include "vpn_core/features/proxy/active_proxy_notifier.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {
SingboxOutboundGroupItem item(const QString& tag, ProxyType type, qint64 delay)
{
    return SingboxOutboundGroupItem{tag, type, delay};
}
}  // namespace

class TstConnectionProxies : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<EngineFixture>();
        QCoro::waitFor(f->start());
    }
    void cleanup()
    {
        if (f->service)
            QCoro::waitFor(f->service->stop());
        f.reset();
    }

    void memberThatIsAGroupCarriesItsSelection()
    {
        // The member "auto" is itself the second group, so its selectedTag is that group's
        // selection, "us-1". The member "us-1" has no group of its own and gets none.
        const QList<SingboxOutboundGroup> report{
            {QStringLiteral("select"), ProxyType::selector, QStringLiteral("auto"),
             {item(QStringLiteral("auto"), ProxyType::urltest, 0), item(QStringLiteral("us-1"), ProxyType::vless, 120)}},
            {QStringLiteral("auto"), ProxyType::urltest, QStringLiteral("us-1"),
             {item(QStringLiteral("us-1"), ProxyType::vless, 120)}},
        };
        const auto groups = ProxyRepositoryImpl::toEntities(report);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].items()[0].selectedTag, QStringLiteral("us-1"));
        QCOMPARE(groups[0].items()[1].selectedTag, std::nullopt);
        QCOMPARE(groups[0].items()[1].toString(),
                 QStringLiteral("ProxyItemEntity(tag: us-1, type: ProxyType.vless, urlTestDelay: 120, selectedTag: null)"));
        // Only the beginning is compared, enough to fix the field order and the nesting of items.
        QVERIFY(groups[0].toString().startsWith(QStringLiteral("ProxyGroupEntity(tag: select, type: ProxyType.selector, "
                                                               "selected: auto, items: [ProxyItemEntity(tag: auto")));
    }

    void followsTheConnectionAndIsReleasedAfterTheGrace()
    {
        auto* proxy = f->container->read(activeProxyNotifierProvider);
        // Before any connection the notifier already holds an error, not a loading state.
        QVERIFY(proxy->state().hasError());
        QCOMPARE(proxy->failure(), ProxyFailure::serviceNotRunning());

        QVERIFY(QCoro::waitFor(
            f->store()->repository->addByContent(minimalConfig(freeLoopbackPort(), QStringLiteral("us-1")), "p", true)));
        // The toggle needs an active profile; without one it would succeed but start nothing.
        QTRY_VERIFY(f->container->read(engineActiveProfileProvider)->state().hasValue() &&
                    f->container->read(engineActiveProfileProvider)->state().value().has_value());
        // This subscription keeps the provider in use until it is cancelled below, which is what
        // starts the grace period.
        auto sub = f->container->listen(activeProxyNotifierProvider, [](ActiveProxyNotifier*) {});
        QVERIFY(QCoro::waitFor(f->container->read(connectionNotifierProvider)->toggleConnection()).has_value());
        QTRY_VERIFY(f->container->read(activeProxyNotifierProvider)->state().hasValue() &&
                    !f->container->read(activeProxyNotifierProvider)->state().hasError());
        const ProxyItemEntity active = f->container->read(activeProxyNotifierProvider)->state().value();
        // "us-1" is the node tag given to minimalConfig, the selector's default. It is a plain
        // outbound and not a group, so it has no selection.
        QCOMPARE(active.tag, QStringLiteral("us-1"));
        QCOMPARE(active.selectedTag, std::nullopt);

        QCoro::waitFor(f->container->read(connectionNotifierProvider)->abortConnection());
        QTRY_COMPARE(f->container->read(activeProxyNotifierProvider)->failure(), ProxyFailure::serviceNotRunning());

        // Installed after the last polling wait, which needs real time, and before the cancel, so
        // that the release timer runs on the fake clock.
        ScopedFakeClock clock;
        sub.cancel();
        // The limit is exact: at 19'999 the provider still exists, and one more step, 20'000 in
        // total, removes it.
        clock->advance(19'999);
        QVERIFY(f->container->exists(activeProxyNotifierProvider));
        clock->advance(1);
        QVERIFY(!f->container->exists(activeProxyNotifierProvider));
    }

    void urlTestOnlyOnGroupsAndReportsTheCoreText()
    {
        // The core is not running: its refusal arrives as the failure's error.
        ProxyRepositoryImpl repo(*f->service);
        const auto result = QCoro::waitFor(repo.urlTest(QStringLiteral("us-1")));
        QVERIFY(!result);
        QCOMPARE(result.error().kind(), ProxyFailure::Kind::unexpected);
        // The wording belongs to the core, so the test only asks that there is some; a missing
        // error counts as empty and fails.
        QVERIFY(!result.error().error().value_or(QString()).isEmpty());
        QCOMPARE(result.error().stackTrace(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstConnectionProxies)
#include "tst_connection_proxies.moc"
