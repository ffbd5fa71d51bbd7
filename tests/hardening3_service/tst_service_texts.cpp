// The real client program (signed in as a guest) against a local service
// that answers what the test wants:
// - the error states of the feedback, announcements and orders pages, with
//   a message of 2 MB: each shows it cut like any message;
// - every text of every answer 200,000 characters long, the screens toured:
//   no shown text is longer than an answer may hold;
// - 20,000 announcements: the list is cut, and the log says so.
// Nothing here measures time: a screen that lays out a text of megabytes
// holds the window for a minute, but the check is the length it was given.

#include "core/api/qel_api.h"
#include "hardening3_web/hostile_pages.h"
#include "paths/paths_client.h"
#include "support/client_liveness.h"

using namespace qel;
using namespace qel::test;

namespace {

// Every text in it made `length` characters long (what it held, then "W"s).
void stretch(service::Json& value, size_t length)
{
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        text.resize(std::max(length, text.size()), 'W');
    } else if (value.is_structured()) {
        for (auto& item : value)
            stretch(item, length);
    }
}

// Every outermost list in it made up to `count` items long, copies of its
// first, as many as an answer of the service can carry (8 MB).
void grow(service::Json& value, size_t count)
{
    if (value.is_array() && !value.empty()) {
        const service::Json first = value.front();
        const size_t fit = std::max<size_t>(1, 6'000'000 / (first.dump().size() + 1));
        while (value.size() < std::min(count, fit))
            value.push_back(first);
    } else if (value.is_object()) {
        for (auto& item : value)
            grow(item, count);
    }
}

}  // namespace

class ServiceTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PathsClient> m_paths;
    ClientProcess& client() { return m_paths->client; }
    service::OperatorService& service() { return m_paths->service; }

    // The length of the longest text shown, or -1 when the client did not
    // answer.
    qsizetype longestShownText()
    {
        const QJsonObject answer = client().send({{QStringLiteral("texts"), QString()}});
        if (!answer.value(QStringLiteral("ok")).toBool())
            return -1;
        return qsizetype(answer.value(QStringLiteral("longest")).toDouble());
    }
    // The shown texts longer than `bound`, as "name: length".
    QString longerThan(qsizetype bound)
    {
        QStringList out;
        const QJsonObject answer = client().send({{QStringLiteral("texts"), QString()}});
        for (const QJsonValue& v : answer.value(QStringLiteral("texts")).toArray()) {
            const QJsonObject t = v.toObject();
            if (t.value(QStringLiteral("length")).toDouble() > double(bound))
                out << t.value(QStringLiteral("name")).toString() + u':' +
                           QString::number(t.value(QStringLiteral("length")).toDouble());
        }
        return out.join(u' ');
    }
    bool show(const QString& route)
    {
        if (client().routePath() != u"/" && !(m_paths->navigate(QStringLiteral("go"), QStringLiteral("/")) &&
                                               m_paths->reaches(QStringLiteral("/"), 60'000)))
            return false;
        return m_paths->navigate(QStringLiteral("push"), route) && m_paths->reaches(route, 60'000);
    }

private slots:
    void init()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        m_paths = std::make_unique<PathsClient>();
        QVERIFY(m_paths->start());
    }
    void cleanup() { m_paths.reset(); }

    void errorStateShowsABoundedMessage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::newRow("feedback") << "/feedback" << "/api/feedback_list";
        QTest::newRow("announcements") << "/announcements" << "/api/bulletin_list";
        QTest::newRow("orders") << "/orders" << "/api/order_list";
    }
    void errorStateShowsABoundedMessage()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        service::ServiceSwitch refusal;
        refusal.businessCode = 500;
        refusal.message = QString(2 * 1024 * 1024, u'M');
        service().setSwitch(path, refusal);
        QElapsedTimer took;  // printed for the record, never asserted
        took.start();
        QVERIFY2(show(route), m_paths->log());
        // Generous: a client that lays out the whole message takes a minute.
        QVERIFY2(client().waitUntil(
                     [&] {
                         const QJsonArray texts =
                             client().send({{QStringLiteral("texts"), QString()}}).value(QStringLiteral("texts")).toArray();
                         return std::any_of(texts.begin(), texts.end(), [](const QJsonValue& t) {
                             return t.toObject().value(QStringLiteral("text")).toString().startsWith(u"MMMM");
                         });
                     },
                     180'000),
                 m_paths->log());
        const qsizetype longest = longestShownText();
        qInfo("%s: a 2 MB message shown after %lld ms, %lld MB resident", qPrintable(route), took.elapsed(),
              processFigures(client().pid()).rssKb / 1024);
        QVERIFY2(longest >= 0, qPrintable(client().lastError()));
        QVERIFY2(longest <= kReadableTextLength + 1, qPrintable(longerThan(kReadableTextLength + 1)));
    }

    // Home, then every page a user reaches, each with what the service
    // answered it.
    void everyTextOfEveryAnswerIsBounded()
    {
        service().setAnswerRewrite([](const QString&, service::Json& envelope) { stretch(envelope, 200'000); });
        // Home built again over the stretched answers.
        client().stop();
        QVERIFY2(client().start(QStringLiteral(QEL_BIN_DIR "/qel")) && client().waitFor(QStringLiteral("homePage"), 60'000) &&
                     m_paths->settled(),
                 m_paths->log());
        // One text of an answer, cut, within a label of the client's own.
        const qsizetype bound = QelApi::kMaxAnswerText + 1 + 100;
        QElapsedTimer took;  // printed for the record, never asserted
        took.start();
        for (const char* route : {"/", "/servers", "/announcements", "/settings", "/profile", "/vip", "/orders",
                                  "/rewards", "/feedback", "/devices", "/help", "/about", "/history"}) {
            const QString path = QString::fromLatin1(route);
            if (path != u"/")
                QVERIFY2(show(path), qPrintable(path + QString::fromLatin1(m_paths->log())));
            // A page that shows what the service said shows a long text
            // once its answer is in.
            client().waitUntil([&] { return longestShownText() > 1000; }, 20'000);
            const qsizetype longest = longestShownText();
            qInfo("%s: the longest text shown holds %lld characters (%lld ms into the tour)", route, qlonglong(longest),
                  took.elapsed());
            QVERIFY2(longest >= 0, qPrintable(path + u' ' + client().lastError()));
            QVERIFY2(longest <= bound, qPrintable(path + u' ' + longerThan(bound)));
        }
    }

    void longListsAreCut()
    {
        service().setAnswerRewrite([](const QString& path, service::Json& envelope) {
            if (path != u"/api/bulletin_list")
                return;
            service::Json list = service::Json::array();
            for (int i = 0; i < 20'000; ++i)
                list.push_back({{"id", i + 1}, {"title", "bulletin " + std::to_string(i)}, {"content", "text"},
                                {"publish_time", "2026-01-01 10:00"}});
            envelope["data"] = std::move(list);
        });
        QVERIFY2(show(QStringLiteral("/announcements")), m_paths->log());
        QVERIFY2(client().waitForText(QStringLiteral("bulletin 0"), 120'000), m_paths->log());
        const QByteArray note = "/api/bulletin_list: the list at data holds 20000 items; the first " +
                                QByteArray::number(QelApi::kMaxAnswerList) + " are kept";
        qInfo("20,000 announcements shown: %lld MB resident", processFigures(client().pid()).rssKb / 1024);
        QVERIFY2(client().output().contains(note), m_paths->log());
    }

    // Every list of every answer 100,000 items long (copies of its first
    // item, as many as fit an answer): home and the pages with lists come
    // up, and every list past the ceiling is cut to it.
    void everyListOfEveryAnswerIsCut()
    {
        service().setAnswerRewrite([](const QString&, service::Json& envelope) { grow(envelope, 100'000); });
        client().stop();
        QVERIFY2(client().start(QStringLiteral(QEL_BIN_DIR "/qel")) && client().waitFor(QStringLiteral("homePage"), 120'000) &&
                     m_paths->settled(),
                 m_paths->log());
        for (const char* route : {"/servers", "/announcements", "/orders", "/devices", "/feedback", "/rewards"}) {
            const QString path = QString::fromLatin1(route);
            QVERIFY2(show(path), qPrintable(path + QString::fromLatin1(m_paths->log())));
            QVERIFY2(m_paths->settled(), m_paths->log());
            QVERIFY2(clientNotLive(client(), ClientPlace::windowShown).isEmpty(), m_paths->log());
            qInfo("%s with every list 100,000 items long: %lld MB resident", route,
                  processFigures(client().pid()).rssKb / 1024);
        }
        static const QRegularExpression kept(QStringLiteral("holds (\\d+) items; the first (\\d+) are kept"));
        int cut = 0;
        for (auto it = kept.globalMatch(QString::fromUtf8(client().output())); it.hasNext(); ++cut) {
            const auto m = it.next();
            QCOMPARE(m.captured(2).toInt(), QelApi::kMaxAnswerList);
        }
        QVERIFY(cut > 0);
    }
};

QTEST_MAIN(ServiceTextsTest)
#include "tst_service_texts.moc"
