// The server list in a client signed in to the local service and connecting
// through our core library and our tunnel helper (as root): a line searched
// for and chosen on the page is the one the next connect asks nodes for, and
// a choice made while connected reconnects through the new line.

#include "core/connect/connected_node_provider.h"
#include "core/localization/locale_settings.h"
#include "e2e/connect_world.h"
#include "feature/servers/line_group.h"
#include "feature/servers/overview/servers_view_model.h"
#include "support/screen_harness.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::e2e;

namespace {

const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Servers/ServersPage.qml");

// The line ids the service was asked for nodes of, in order.
QStringList nodeListLines(const ConnectWorld& w)
{
    QStringList ids;
    for (const auto& r : w.requestsTo(QStringLiteral("/api/node_list")))
        ids << QString::fromStdString(api::Json::parse(r.body.toStdString()).value("line_id", std::string()));
    return ids;
}

// The node ids of the connection reports.
QList<qint64> reportedNodes(const ConnectWorld& w)
{
    QList<qint64> ids;
    for (const auto& r : w.requestsTo(QStringLiteral("/api/start_connect")))
        ids << api::Json::parse(r.body.toStdString()).value("id", qint64(0));
    return ids;
}

}  // namespace

class TstServersConnected : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectWorld> m_world;

    std::optional<CountryModel> chosenLine() const
    {
        return m_world->container->read(serverSelectionNotifierProvider)->value()->country();
    }
    std::optional<CountryModel> storedLine() const
    {
        return m_world->container->read(countryNotifierProvider)->selectedCountry();
    }

    // Opens the page as the route shows it and waits for the lines.
    void openPage(test::UiHarness& ui)
    {
        QVERIFY(ui.load(kPage));
        QTRY_VERIFY_WITH_TIMEOUT(ui.find(QStringLiteral("lineRow_0")) && ui.find(QStringLiteral("lineRow_0"))->isVisible(),
                                 20000);
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the tunnel helper is started with root rights");
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        LocaleSettings::instance().setLocale(AppLocale::en);
        m_world = std::make_unique<ConnectWorld>();
        const auto failed = m_world->setUp();
        QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
    }

    void cleanupTestCase()
    {
        if (m_world && !m_world->state().isDisconnected()) {
            auto stopping = m_world->press();
            QTRY_VERIFY_WITH_TIMEOUT(stopping->done, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(m_world->state().isDisconnected(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!portListening(kMixedPort), 10000);
        }
        m_world.reset();
    }

    void chosenLineIsTheOneConnected()
    {
        ConnectWorld& w = *m_world;
        {
            // The home screen's route row pushes this page; it is opened as
            // the route shows it.
            test::UiHarness ui(*w.container);
            openPage(ui);
            QSignalSpy closed(ui.root()->findChild<ServersViewModel*>(), &ServersViewModel::closeRequested);
            QVERIFY(!ui.find(QStringLiteral("connectedNote"))->isVisible());

            // The VIP group, then the search.
            QVERIFY(ui.click(QStringLiteral("segment_1")));
            QVERIFY(ui.type(QStringLiteral("searchField"), QStringLiteral("  GERM")));
            QTRY_VERIFY(!ui.find(QStringLiteral("lineRow_1")));
            QCOMPARE(ui.find(QStringLiteral("lineRow_0"))->property("name").toString(), QStringLiteral("Germany"));

            QVERIFY(ui.click(QStringLiteral("lineRow_0")));
            QCOMPARE(closed.size(), 1);
        }
        QVERIFY(chosenLine() && chosenLine()->lineId == u"22");
        QTRY_VERIFY(storedLine() && storedLine()->lineId == u"22");
        // A choice while disconnected never connects.
        QVERIFY(w.state().isDisconnected());

        const int asked = int(nodeListLines(w).size());
        auto connecting = w.press();
        QTRY_VERIFY_WITH_TIMEOUT(connecting->done, 90000);
        QVERIFY2(!connecting->code, qPrintable(connecting->message));
        QTRY_VERIFY_WITH_TIMEOUT(w.state().isConnected(), 30000);
        QCOMPARE(nodeListLines(w).mid(asked), QStringList{QStringLiteral("22")});
        QTRY_VERIFY_WITH_TIMEOUT(reportedNodes(w).contains(602), 20000);
        const auto node = w.container->read(connectedNodeProvider)->value();
        QVERIFY(node);
        QCOMPARE(node->isoCode, QStringLiteral("DE"));
        QCOMPARE(node->nodeId, 602);
    }

    void choiceWhileConnectedReconnects()
    {
        ConnectWorld& w = *m_world;
        QVERIFY(w.state().isConnected());
        const int asked = int(nodeListLines(w).size());
        {
            test::UiHarness ui(*w.container);
            openPage(ui);
            QVERIFY(ui.find(QStringLiteral("connectedNote"))->isVisible());
            // The page opens on the chosen line's group, the line marked.
            QCOMPARE(ui.find(QStringLiteral("lineRow_1"))->property("selected").toBool(), true);
            QVERIFY(ui.click(QStringLiteral("segment_2")));
            QTRY_COMPARE(ui.find(QStringLiteral("lineRow_0"))->property("name").toString(),
                         QStringLiteral("United Kingdom"));
            QVERIFY(ui.click(QStringLiteral("lineRow_0")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(nodeListLines(w).mid(asked) == QStringList{QStringLiteral("31")}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(w.state().isConnected() && w.container->read(connectedNodeProvider)->value() &&
                                     w.container->read(connectedNodeProvider)->value()->nodeId == 701,
                                 60000);
        QTRY_VERIFY_WITH_TIMEOUT(reportedNodes(w).contains(701), 20000);
    }
};

QTEST_MAIN(TstServersConnected)
#include "tst_connected.moc"
