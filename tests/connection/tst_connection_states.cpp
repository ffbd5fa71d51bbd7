/*
 * Checks the pure conversion from the core's status to the connection status, with no engine or
 * event loop involved. A table feeds each core status through fromSingbox and compares two texts:
 * toString, which shows the nested values, and format, the short form that the engine tests
 * compare in their logs. The second test covers equality and hashing of the same value types, on
 * which comparisons elsewhere rely.
 */
#include "vpn_core/features/connection/connection_status.h"

#include <QtTest>

// Lets the type be stored in a test data column. The macro has to stand at global scope, outside
// the namespace, and before the first use.
Q_DECLARE_METATYPE(qel::SingboxStatus)

using namespace qel;

class TstConnectionStates : public QObject {
    Q_OBJECT
private slots:
    void fromCore_data()
    {
        QTest::addColumn<SingboxStatus>("core");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("formatted");

        QTest::newRow("stopped") << SingboxStatus::stopped() << "ConnectionStatus.disconnected(connectionFailure: null)"
                                 << "DISCONNECTED";
        // Without an alert a stop is an ordinary disconnect, so the message "bye" appears in
        // neither text.
        QTest::newRow("stopped with message only")
            << SingboxStatus::stopped(std::nullopt, QStringLiteral("bye"))
            << "ConnectionStatus.disconnected(connectionFailure: null)" << "DISCONNECTED";
        QTest::newRow("starting") << SingboxStatus::starting() << "ConnectionStatus.connecting()" << "CONNECTING";
        QTest::newRow("started") << SingboxStatus::started() << "ConnectionStatus.connected()" << "CONNECTED";
        QTest::newRow("stopping") << SingboxStatus::stopping() << "ConnectionStatus.disconnecting()"
                                  << "DISCONNECTING";
        // The alert alone makes it a failure; the absent message is printed as null.
        QTest::newRow("empty configuration")
            << SingboxStatus::stopped(SingboxAlert::emptyConfiguration)
            << "ConnectionStatus.disconnected(connectionFailure: ConnectionFailure.invalidConfig(message: null))"
            << "CONNECTION FAILURE: ConnectionFailure.invalidConfig(message: null)";
        QTest::newRow("vpn permission without message")
            << SingboxStatus::stopped(SingboxAlert::requestVPNPermission)
            << "ConnectionStatus.disconnected(connectionFailure: ConnectionFailure.missingVpnPermission(message: null))"
            << "CONNECTION FAILURE: ConnectionFailure.missingVpnPermission(message: null)";
        // Here the message is kept: "allow" shows up inside the failure in both texts.
        QTest::newRow("notification permission")
            << SingboxStatus::stopped(SingboxAlert::requestNotificationPermission, QStringLiteral("allow"))
            << "ConnectionStatus.disconnected(connectionFailure: "
               "ConnectionFailure.missingNotificationPermission(message: allow))"
            << "CONNECTION FAILURE: ConnectionFailure.missingNotificationPermission(message: allow)";
        // These three alerts have no failure kind of their own and share unexpected, where the
        // message "boom" lands in the error field and the stack trace stays null.
        for (auto alert : {SingboxAlert::startCommandServer, SingboxAlert::createService, SingboxAlert::startService}) {
            // Each row is named after its alert, so a failing row tells which of the three broke.
            QTest::addRow("%s", qPrintable(enumName(alert)))
                << SingboxStatus::stopped(alert, QStringLiteral("boom"))
                << "ConnectionStatus.disconnected(connectionFailure: "
                   "ConnectionFailure.unexpected(error: boom, stackTrace: null))"
                << "CONNECTION FAILURE: ConnectionFailure.unexpected(error: boom, stackTrace: null)";
        }
    }
    void fromCore()
    {
        QFETCH(SingboxStatus, core);
        QFETCH(QString, printed);
        QFETCH(QString, formatted);
        // The status is converted once and both texts are taken from the same value.
        const ConnectionStatus status = ConnectionStatus::fromSingbox(core);
        QCOMPARE(status.toString(), printed);
        QCOMPARE(status.format(), formatted);
    }

    void valuesCompareByMemberAndFields()
    {
        QCOMPARE(ConnectionFailure::invalidConfigOption(), ConnectionFailure::invalidConfigOption());
        // Neither carries a message, so only the kind of failure tells them apart.
        QVERIFY(ConnectionFailure::invalidConfigOption() != ConnectionFailure::invalidConfig());
        // The kind is the same here, and the differing text alone must make them unequal.
        QVERIFY(ConnectionFailure::unexpected(QStringLiteral("a")) != ConnectionFailure::unexpected(QStringLiteral("b")));
        // Two separately built but equal values must give the same hash, or lookups in hashed
        // containers would miss.
        QCOMPARE(qHash(ConnectionStatus::disconnected(ConnectionFailure::invalidConfig(QStringLiteral("x")))),
                 qHash(ConnectionStatus::disconnected(ConnectionFailure::invalidConfig(QStringLiteral("x")))));
        // A disconnect with a failure is not equal to a plain one, even when that failure has no
        // message.
        QVERIFY(ConnectionStatus::disconnected() != ConnectionStatus::disconnected(ConnectionFailure::invalidConfig()));
        QCOMPARE(ConnectionFailure::invalidConfigOption(QStringLiteral("bad port")).toString(),
                 QStringLiteral("ConnectionFailure.invalidConfigOption(message: bad port)"));
    }
};


QTEST_GUILESS_MAIN(TstConnectionStates)
#include "tst_connection_states.moc"

