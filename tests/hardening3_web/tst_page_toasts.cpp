// Toasts a web page raises through the bridge in the real client program
// (an untrusted activity, signed in as a guest, against the local service):
// - one asked to stay for ever leaves by itself;
// - a page that raises forty at once gets only a few on screen;
// - when the page goes, its toasts go with it: home and the pages after it
//   are not covered by what a page that is gone asked for.

#include "hardening3_web/hostile_pages.h"
#include "paths/paths_client.h"

using namespace qel;
using namespace qel::test;

namespace {

// Raises `count` error toasts of the longest duration a page can give,
// then reports "raised".
QByteArray toastPage(int count)
{
    return page(QByteArray(R"(
<script>
whenBridge(function () {
  var calls = [];
  for (var i = 0; i < COUNT; i++)
    calls.push(JSBridge.call('ui.showToast', { message: 'page toast ' + i, type: 'error', duration: 2147483647 }));
  Promise.all(calls).then(function () { report('raised', PAGE); }, function (e) { report('raised', 'failed ' + e.code); });
});
</script>
)").replace("COUNT", QByteArray::number(count)));
}

}  // namespace

class PageToastsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PathsClient> m_paths;
    std::unique_ptr<PageHost> m_host;
    ClientProcess& client() { return m_paths->client; }

    int toastsListed()
    {
        return client()
            .send({{QStringLiteral("get"), QStringLiteral("toastList")},
                   {QStringLiteral("prop"), QStringLiteral("count")},
                   {QStringLiteral("hidden"), true}})
            .value(QStringLiteral("value"))
            .toInt();
    }
    // Opens the page as an activity no one vouches for, and waits until it
    // raised its toasts.
    bool openAndRaise(const QString& path)
    {
        const QString url = m_host->url(path);
        return m_paths->navigate(QStringLiteral("push"), QStringLiteral("/activity?bizCode=demo&url=") +
                                                             QString::fromLatin1(QUrl::toPercentEncoding(url))) &&
               m_paths->reaches(QStringLiteral("/activity"), 60'000) &&
               client().waitUntil([&] { return m_host->reports(QStringLiteral("raised")).contains(path); }, 180'000);
    }

private slots:
    void init()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        m_host = std::make_unique<PageHost>();
        m_paths = std::make_unique<PathsClient>();
        QVERIFY(m_paths->start());
    }
    void cleanup()
    {
        m_paths.reset();
        m_host.reset();
    }

    // The page stays open; its toast does not.
    void toastAskedToStayForEverLeaves()
    {
        m_host->page(QStringLiteral("/one"), toastPage(1));
        QVERIFY2(openAndRaise(QStringLiteral("/one")), m_paths->log());
        QVERIFY2(client().waitUntil([&] { return toastsListed() == 1; }, 20'000), m_paths->log());
        // Generous for a loaded machine; without a ceiling it stays 24 days.
        QVERIFY2(client().waitUntil([&] { return toastsListed() == 0; }, 120'000), m_paths->log());
        QCOMPARE(client().routePath(), QStringLiteral("/activity"));
        static const QRegularExpression left(QStringLiteral("error toast \\d+ left the screen after (\\d+) ms on it"));
        const auto match = left.match(QString::fromUtf8(client().output()));
        QVERIFY2(match.hasMatch(), m_paths->log());
        qInfo("a page's toast asked to stay 2147483647 ms stayed %s ms", qPrintable(match.captured(1)));
    }

    void manyToastsOfAPageThatIsGone()
    {
        m_host->page(QStringLiteral("/many"), toastPage(40));
        QVERIFY2(openAndRaise(QStringLiteral("/many")), m_paths->log());
        const int listed = toastsListed();
        qInfo("forty toasts raised by a page: %d listed", listed);
        QVERIFY2(listed >= 1 && listed <= 4, qPrintable(QString::number(listed)));
        // The newest stay, the oldest made room.
        QVERIFY(client().showsText(QStringLiteral("page toast 39")));
        QVERIFY(!client().showsText(QStringLiteral("page toast 0")));

        QVERIFY(m_paths->tap(QStringLiteral("headerBack")));
        QVERIFY2(m_paths->reaches(QStringLiteral("/")), m_paths->log());
        QVERIFY2(client().waitUntil([&] { return toastsListed() == 0; }, 20'000), m_paths->log());
        QVERIFY(client().output().contains("taken down before its time"));
        QVERIFY(m_paths->tap(QStringLiteral("settingsButton")));
        QVERIFY2(m_paths->reaches(QStringLiteral("/settings")), m_paths->log());
        QCOMPARE(toastsListed(), 0);
    }
};

QTEST_MAIN(PageToastsTest)
#include "tst_page_toasts.moc"
