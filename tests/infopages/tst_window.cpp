// The information pages in the real client program against the local
// service, our core library and our tunnel helper (started by the client,
// as root): a guest connects and disconnects once from home and the usage
// history shows that one connection with its line and duration; a feedback
// report reaches the service with its kind; German and back re-renders the
// settings page without a restart.

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/guest_session.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>
#include <csignal>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

namespace {

// What the in-process service logs.
QStringList g_serviceLog;
QtMessageHandler g_previous = nullptr;
void recordLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_serviceLog << message;
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

class TestInfoWindow : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;

    QString text(const QString& item, const QString& prop = QStringLiteral("text"))
    {
        return m_client.get(item, prop).toString();
    }
    QByteArray tail() const { return m_client.output().right(4000); }
    bool pillReads(const QString& wanted, int ms)
    {
        return m_client.waitUntil([&] { return text(QStringLiteral("statusPill")) == wanted; }, ms);
    }
    // Other tests' windows share the display and may take the activation;
    // a page still sliding in takes no clicks either.
    bool settled()
    {
        return m_client.waitUntil(
            [&] { return !m_client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool(); }, 10'000);
    }
    bool go(const QString& path, const QString& page)
    {
        m_client.send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                       {QStringLiteral("call"), QStringLiteral("go")},
                       {QStringLiteral("arg"), path}});
        return m_client.waitFor(page) && settled();
    }

    // The choice sheet slides up from below the window: its options take
    // clicks once they are inside it.
    bool choose(const QString& option)
    {
        return m_client.waitUntil([&] { return m_client.click(option); }, 10'000);
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the client starts its tunnel helper with root rights");
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        g_previous = qInstallMessageHandler(recordLog);
        QVERIFY2(m_service.start(kServicePort), "the local service cannot listen on 127.0.0.1:18080");
        QVERIFY(storeGuestSession(m_client.supportDir(), m_service.baseUrl()));
        QProcessEnvironment env;
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        QVERIFY2(m_client.start(QStringLiteral(QEL_BIN_DIR "/qel"), env), m_client.output().constData());
        QVERIFY2(m_client.waitFor(QStringLiteral("homePage"), 60'000), tail().constData());
        QVERIFY(settled());
    }

    void cleanupTestCase()
    {
        m_client.stop();
        // The helper the client started keeps running as a service.
        QVERIFY(m_client.stopStartedHelper(kHelperPort));
        qInstallMessageHandler(g_previous);
    }

    // One connection from home's button, then today's history: one day, one
    // card with the line the home card showed and a duration.
    void historyShowsTheConnection()
    {
        QVERIFY(pillReads(QStringLiteral("Not Protected"), 20'000));
        QVERIFY(m_client.click(QStringLiteral("connectButton")));
        QVERIFY2(pillReads(QStringLiteral("Protected"), 60'000), tail().constData());
        const QString line = text(QStringLiteral("routeRow"), QStringLiteral("title"));
        QVERIFY(!line.isEmpty());
        // A connection shorter than a second is not recorded: let the card's
        // clock pass a few.
        QVERIFY(m_client.waitUntil(
            [&] {
                const QString t = text(QStringLiteral("timeTile"), QStringLiteral("value"));
                return t.startsWith(QStringLiteral("00:")) && t.mid(3).toInt() >= 3;
            },
            20'000));
        QVERIFY(m_client.click(QStringLiteral("connectButton")));
        QVERIFY2(pillReads(QStringLiteral("Not Protected"), 30'000), tail().constData());

        QVERIFY(go(QStringLiteral("/history"), QStringLiteral("historyPage")));
        QVERIFY2(m_client.waitFor(QStringLiteral("recordName")),
                 qPrintable(QStringLiteral("empty note shown: %1, sessions: %2")
                                .arg(m_client.visible(QStringLiteral("emptyState")))
                                .arg(text(QStringLiteral("statSessions")))));
        QVERIFY(!m_client.visible(QStringLiteral("emptyState")));
        QCOMPARE(text(QStringLiteral("statSessions")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("dayLabel")), QStringLiteral("Today"));
        const QString name = text(QStringLiteral("recordName"));
        const QString shownLine = text(QStringLiteral("recordLine"));
        QVERIFY2(!name.isEmpty() && (line.contains(name) || line.contains(shownLine)),
                 qPrintable(QStringLiteral("%1 | %2 | %3").arg(line, name, shownLine)));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ s$")).match(text(QStringLiteral("recordDuration"))).hasMatch(),
                 qPrintable(text(QStringLiteral("recordDuration"))));
    }

    void feedbackReachesTheService()
    {
        QVERIFY(go(QStringLiteral("/feedback"), QStringLiteral("feedbackPage")));
        QVERIFY(m_client.click(QStringLiteral("kind_bug")));
        QVERIFY(m_client.type(QStringLiteral("contentInput"), QStringLiteral("The history page needs a search")));
        QVERIFY(m_client.enabled(QStringLiteral("submitButton")));
        QVERIFY(m_client.click(QStringLiteral("submitButton")));
        // A sent report empties the form and shows among the earlier ones.
        QVERIFY(m_client.waitUntil([&] { return text(QStringLiteral("contentInput")).isEmpty(); }, 10'000));
        QVERIFY(m_client.waitFor(QStringLiteral("feedback_0")));
        QCOMPARE(text(QStringLiteral("feedbackContent")), QStringLiteral("The history page needs a search"));
        const QStringList logged = g_serviceLog.filter(QRegularExpression(QStringLiteral("^feedback \\d+ from user")));
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(QStringLiteral("type 1,")), qPrintable(logged.first()));
    }

    void languageSwitchRerendersThePage()
    {
        QVERIFY(go(QStringLiteral("/settings"), QStringLiteral("settingsPage")));
        QCOMPARE(text(QStringLiteral("headerTitle")), QStringLiteral("Settings"));
        QCOMPARE(text(QStringLiteral("languageRow"), QStringLiteral("subtitle")), QStringLiteral("English"));
        QVERIFY(m_client.click(QStringLiteral("languageRow")));
        QVERIFY2(choose(QStringLiteral("choice_de")), qPrintable(m_client.lastError()));
        QVERIFY(m_client.waitUntil([&] { return text(QStringLiteral("headerTitle")) == u"Einstellungen"; }, 10'000));
        QCOMPARE(text(QStringLiteral("languageRow"), QStringLiteral("title")), QStringLiteral("Sprache"));
        QVERIFY(m_client.waitUntil([&] { return !m_client.visible(QStringLiteral("choiceSheet")); }, 10'000));

        QVERIFY(m_client.click(QStringLiteral("languageRow")));
        QVERIFY2(choose(QStringLiteral("choice_en")), qPrintable(m_client.lastError()));
        QVERIFY(m_client.waitUntil([&] { return text(QStringLiteral("headerTitle")) == u"Settings"; }, 10'000));
        QCOMPARE(text(QStringLiteral("languageRow"), QStringLiteral("title")), QStringLiteral("Language"));
    }
};

QTEST_MAIN(TestInfoWindow)
#include "tst_window.moc"
