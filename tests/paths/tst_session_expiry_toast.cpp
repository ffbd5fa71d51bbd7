// A session the service ended, met by the real client program on home: the
// next requests all come back expired, and the user is told once. No toast
// shows while one with the same text and kind is still on screen.

#include "paths/paths_client.h"

using namespace qel;
using namespace qel::test;

namespace {

const QString kExpired = QStringLiteral("Session expired, please login again");

}  // namespace

class TestSessionExpiryToast : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    ClientProcess& client() { return m_paths.client; }

    // The texts of the toast cards on screen now.
    QStringList toastTexts()
    {
        QStringList out;
        const QJsonObject answer = client().send({{QStringLiteral("texts"), QStringLiteral("toastList")}});
        for (const QJsonValue& v : answer.value(QStringLiteral("texts")).toArray())
            if (v.toObject().value(QStringLiteral("name")).toString() == u"toastMessage")
                out << v.toObject().value(QStringLiteral("text")).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        QVERIFY(m_paths.start());
    }

    void cleanupTestCase() { client().stop(); }

    void expiredSessionIsToldOnce()
    {
        const QByteArray before = client().output();
        const std::string guest = m_paths.service.world().data()["accounts"].back()["uid"].get<std::string>();
        m_paths.service.world().revokeSessions(QString::fromStdString(guest));
        // Settings asks the service about the account; home's holders ask
        // again as the sign-out rebuilds them.
        QVERIFY(m_paths.tap(QStringLiteral("settingsButton")));
        QVERIFY2(m_paths.reaches(QStringLiteral("/auth"), 60'000), m_paths.log());

        // Watched until every toast has left the screen.
        QStringList seenAtOnce;
        QStringList texts;
        int expiredAtOnce = 0;
        QVERIFY2(client().waitUntil(
                     [&] {
                         const QStringList shown = toastTexts();
                         expiredAtOnce = std::max(expiredAtOnce, int(shown.count(kExpired)));
                         for (const QString& text : shown) {
                             if (shown.count(text) > 1 && !seenAtOnce.contains(text))
                                 seenAtOnce << text;
                             if (!texts.contains(text))
                                 texts << text;
                         }
                         const QByteArray log = client().output().mid(before.size());
                         return expiredAtOnce > 0 && shown.isEmpty() && log.contains("left the screen");
                     },
                     60'000),
                 m_paths.log());
        qInfo("toasts seen after the session ended: %s", qPrintable(texts.join(u'|')));
        QVERIFY2(seenAtOnce.isEmpty(), qPrintable(seenAtOnce.join(u'|')));
        QCOMPARE(expiredAtOnce, 1);
        // Counted by the client itself: as many toasts reached the screen
        // as there were texts to tell.
        static const QRegularExpression onScreen(QStringLiteral("toast \\d+ on screen"));
        int shownCount = 0;
        for (auto it = onScreen.globalMatch(QString::fromUtf8(client().output().mid(before.size()))); it.hasNext(); it.next())
            ++shownCount;
        QCOMPARE(shownCount, int(texts.size()));
    }
};

QTEST_MAIN(TestSessionExpiryToast)
#include "tst_session_expiry_toast.moc"
