// The server list in the real client program, signed in to the local
// service and connecting through our core library and our tunnel helper (as
// root): home's route row opens the list, a line searched for and picked
// there is the one home names and the one the next connect asks nodes for.
// The window is driven through the development build's test driver.

#include "core/api/api_readers.h"
#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/guest_session.h"

#include <QTcpSocket>
#include <QtTest>
#include <unistd.h>

using namespace qel;
using test::kHelperPort;
using test::kMixedPort;
using test::portListening;

class TstServersClient : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    test::ClientProcess m_client;

    // The line ids the service was asked for nodes of, in order.
    QStringList nodeListLines() const
    {
        QStringList ids;
        for (const auto& r : m_service.requests())
            if (r.path == u"/api/node_list")
                ids << QString::fromStdString(api::Json::parse(r.body.toStdString()).value("line_id", std::string()));
        return ids;
    }
    // The node ids of the connection reports.
    QList<qint64> reportedNodes() const
    {
        QList<qint64> ids;
        for (const auto& r : m_service.requests())
            if (r.path == u"/api/start_connect")
                ids << api::Json::parse(r.body.toStdString()).value("id", qint64(0));
        return ids;
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the tunnel helper is started with root rights");
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        QVERIFY2(m_service.start(18080), "the local service cannot listen on 127.0.0.1:18080");
    }

    void cleanupTestCase()
    {
        // The client stops its connection on the way out; the helper it
        // started keeps running as a service.
        m_client.stop();
        QVERIFY(m_client.stopStartedHelper(kHelperPort));
    }

    void pickedLineIsTheOneConnected()
    {
        test::ClientProcess& client = m_client;
        QDir().mkpath(client.supportDir());
        QVERIFY(test::storeGuestSession(client.supportDir(), m_service.baseUrl()));
        QVERIFY2(client.start(QStringLiteral(QEL_CLIENT)), client.output().constData());
        QVERIFY2(client.waitFor(QStringLiteral("route_home"), 60'000), client.output().constData());
        // The stored session carries the accepted agreement: no start dialog.
        QVERIFY(!client.visible(QStringLiteral("firstUseDialog")));

        // Home's route row opens the list.
        QVERIFY(client.waitFor(QStringLiteral("routeRow")));
        QVERIFY(client.settled());
        QVERIFY(client.click(QStringLiteral("routeRow")));
        QVERIFY2(client.waitFor(QStringLiteral("lineRow_0")), client.output().constData());
        QVERIFY(client.visible(QStringLiteral("route_servers")));
        QVERIFY(client.settled());

        // The VIP group (segments in a narrow window, cards beside the lines
        // in a wide one), then a search with blanks and capitals.
        const QString group = client.visible(QStringLiteral("segment_1")) ? QStringLiteral("segment_1")
                                                                          : QStringLiteral("groupCard_1");
        QVERIFY(client.click(group));
        QVERIFY(client.type(QStringLiteral("searchField"), QStringLiteral(" GERM")));
        QVERIFY(client.waitUntil(
            [&] {
                return client.get(QStringLiteral("lineRow_0"), QStringLiteral("name")).toString() == u"Germany" &&
                       !client.visible(QStringLiteral("lineRow_1"));
            },
            10'000));

        // The choice takes the page off: home names the line.
        QVERIFY(client.click(QStringLiteral("lineRow_0")));
        QVERIFY(client.waitFor(QStringLiteral("route_home")));
        QVERIFY(!client.visible(QStringLiteral("route_servers")));
        QVERIFY(client.waitUntil(
            [&] { return client.get(QStringLiteral("routeRow"), QStringLiteral("title")).toString() == u"Germany"; },
            10'000));
        // Choosing while disconnected never connects.
        QVERIFY(nodeListLines().isEmpty());
        QVERIFY(client.settled());

        // Connect: the service is asked for that line's nodes, and the
        // connection is reported with its node.
        QVERIFY(client.click(QStringLiteral("connectButton")));
        QVERIFY2(client.waitUntil(
                     [&] { return client.get(QStringLiteral("statusPill"), QStringLiteral("text")).toString() == u"Protected"; },
                     90'000),
                 client.output().right(4000).constData());
        QVERIFY(client.waitUntil([&] { return !reportedNodes().isEmpty(); }, 20'000));
        QCOMPARE(nodeListLines(), QStringList{QStringLiteral("22")});
        QCOMPARE(reportedNodes(), QList<qint64>{602});

        QVERIFY(client.click(QStringLiteral("connectButton")));
        QVERIFY(client.waitUntil(
            [&] { return client.get(QStringLiteral("statusPill"), QStringLiteral("text")).toString() == u"Not Protected"; },
            30'000));
    }
};

QTEST_MAIN(TstServersClient)
#include "tst_client.moc"
