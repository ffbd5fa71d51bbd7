// The service's base address after a start with the service unreachable:
// the first candidate is kept, a request that fails for the network has
// the candidates probed again (one round at a time) and the first to
// answer, over real loopback HTTP, becomes the base; once one answered,
// failures probe nothing more.

#include "core/domain_check/domain_check_notifier.h"
#include "service/operator_service.h"

#include <QTcpServer>
#include <QtTest>

using namespace qel;

namespace {

// A loopback port nobody listens on (taken and given back).
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

QString base(quint16 port) { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

}  // namespace

class TestPathsApiBase : public QObject {
    Q_OBJECT
private slots:
    void serviceBackAfterAnOfflineStart()
    {
        const quint16 dead = freePort();
        const quint16 later = freePort();
        DomainCheckNotifier check({base(dead), base(later)});
        QTRY_VERIFY(!check.probing());
        QCOMPARE(check.state().value(), base(dead));

        // Still nobody answers: the first stays.
        check.requestFailedForNetwork();
        QVERIFY(check.probing());
        QTRY_VERIFY(!check.probing());
        QCOMPARE(check.state().value(), base(dead));

        service::OperatorService service;
        QVERIFY(service.start(later));
        check.requestFailedForNetwork();
        check.requestFailedForNetwork();  // joins the round that runs
        QTRY_COMPARE(check.state().value(), base(later));
        QTRY_VERIFY(!check.probing());
        QCOMPARE(service.requestCount(QStringLiteral("/api/ping")), 1);

        // A base answered: a later network failure is not the base's fault.
        check.requestFailedForNetwork();
        QVERIFY(!check.probing());
        QCOMPARE(service.requestCount(QStringLiteral("/api/ping")), 1);
    }
};

QTEST_GUILESS_MAIN(TestPathsApiBase)
#include "tst_paths_api_base.moc"
