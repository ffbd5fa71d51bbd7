// Our tunnel helper's service beside careless local neighbours: connections
// that say nothing, or send their line one byte at a time, or come by the
// hundred, must not keep a good client from its answer. The good client is
// answered while every slow one is still waiting (their time limit is raised
// for this test, so a busy machine cannot blur the order).

#include "helper_support.h"

#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

using namespace qel::test;

namespace {

const QByteArray kToken = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde";

}  // namespace

class HelperClientsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_work;

private slots:
    void initTestCase()
    {
        if (helperPortOpen())
            QSKIP("something else already listens on 127.0.0.1:18020");
        m_work = m_dir.path() + "/work";
        QVERIFY(QDir().mkpath(m_work));
        QFile token(m_work + "/tunnel-auth-token");
        QVERIFY(token.open(QIODevice::WriteOnly));
        token.write(kToken + "\n");
        token.close();
        QVERIFY(token.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const HelperOutcome r = runHelper(helperInstall(m_work, token.fileName()), {{"QELCLI_TEST_LINE_MS", "60000"}});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(helperPortOpen());
    }

    void cleanupTestCase()
    {
        if (!m_work.isEmpty())
            stopHelperService(m_work);
    }

    void slowClientsHoldUpNobody_data()
    {
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("dribbling");
        QTest::newRow("one idle") << 1 << false;
        QTest::newRow("four idle") << 4 << false;
        QTest::newRow("one byte at a time") << 0 << true;
        QTest::newRow("four idle and one byte at a time") << 4 << true;
        QTest::newRow("two hundred idle") << 200 << false;
    }
    void slowClientsHoldUpNobody()
    {
        QFETCH(int, idle);
        QFETCH(bool, dribbling);
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < idle + (dribbling ? 1 : 0); ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, 18020);
            QVERIFY(s->waitForConnected(5000));
            slow.push_back(std::move(s));
        }
        QTimer drip;
        if (dribbling) {
            QTcpSocket* dribbler = slow.back().get();
            int sent = 0;
            dribbler->write(kToken.left(1));
            connect(&drip, &QTimer::timeout, dribbler, [dribbler, &sent] {
                if (++sent < kToken.size())
                    dribbler->write(kToken.mid(sent, 1));
            });
            drip.start(200);
        }

        QTcpSocket good;
        good.connectToHost(QHostAddress::LocalHost, 18020);
        QVERIFY(good.waitForConnected(5000));
        good.write(kToken + "\n");
        QByteArray reply;
        QTRY_VERIFY_WITH_TIMEOUT((reply += good.readAll()).endsWith('\n'), 20'000);
        QCOMPARE(reply, QByteArray("OK QelCli\n"));

        // None of the slow ones has had its answer yet. Beyond what the
        // service keeps at once, the longest-waiting ones were let go.
        int waiting = 0;
        for (auto& s : slow) {
            s->waitForReadyRead(0);
            QCOMPARE(s->bytesAvailable(), 0);
            waiting += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        }
        if (slow.size() <= 64)
            QCOMPARE(waiting, int(slow.size()));
        QVERIFY(waiting >= std::min<int>(int(slow.size()), 60));
    }

    void answersStillFollowTheToken()
    {
        QCOMPARE(askHelper(kToken), QByteArray("OK QelCli\n"));
        QCOMPARE(askHelper(kToken.left(42)), QByteArray("DENIED\n"));
        QCOMPARE(askHelper(QByteArray(100, 'x')), QByteArray("DENIED\n"));
    }
};

QTEST_GUILESS_MAIN(HelperClientsTest)
#include "tst_helper_clients.moc"
