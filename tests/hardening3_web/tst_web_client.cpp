// Hostile pages in the real client program's web views, driven through its
// window against the local service (signed in as a guest):
// - a page floods its console (and a trusted one prints the token it was
//   handed): app.log gets none of it, and the console notes are cut, masked
//   and few, in a trusted activity, an untrusted one and the in-app page;
// - a page that opens itself as an activity over and over opens nothing
//   without a click, one page per click, and never more than a bounded
//   stack of activity pages;
// - a page that asks for a signed activity address gets none of the client's
//   values in it;
// - a download link is refused and the page stays, in an activity and in the
//   in-app page.

#include "core/webview_bridge/handlers/nav_handlers.h"
#include "hardening3_web/hostile_pages.h"
#include "paths/paths_client.h"

#include <QDirIterator>
#include <QStandardPaths>

using namespace qel;
using namespace qel::test;

namespace {

// A QtTest column holds it as an int.
enum class View { trustedActivity, untrustedActivity, inAppPage };

}  // namespace

class WebClientHardeningTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PathsClient> m_paths;
    std::unique_ptr<PageHost> m_host;

    ClientProcess& client() { return m_paths->client; }
    QString appLog() const { return QDir(m_paths->client.supportDir()).filePath(QStringLiteral("app.log")); }
    QString outputFile() const { return QDir(m_paths->client.supportDir()).filePath(QStringLiteral("../output")); }

    // Generous: a loaded machine takes long for a page (and its flood).
    bool waitForReport(const QString& kind, const QString& value, int ms = 180'000)
    {
        return client().waitUntil([&] { return m_host->reports(kind).contains(value); }, ms);
    }

    // The way a user opens each: the drawer's invite entry (the client's own
    // launch, its redirect leading to the page), a location a link or page
    // pushes, and Help's live chat (its redirect leading to the page).
    bool open(View view, const QString& path)
    {
        const QString url = m_host->url(path);
        switch (view) {
        case View::trustedActivity: {
            service::ServiceSwitch redirect;
            redirect.httpStatus = 302;
            redirect.location = url;
            m_paths->service.setSwitch(QStringLiteral("/api/redirect/activity/invite"), redirect);
            return m_paths->openDrawer() && m_paths->tap(QStringLiteral("drawer_invite")) &&
                   m_paths->reaches(QStringLiteral("/activity"), 60'000);
        }
        case View::untrustedActivity:
            return m_paths->navigate(QStringLiteral("push"), QStringLiteral("/activity?bizCode=demo&url=") +
                                                                 QString::fromLatin1(QUrl::toPercentEncoding(url))) &&
                   m_paths->reaches(QStringLiteral("/activity"), 60'000);
        case View::inAppPage:
            m_paths->service.world().data()["redirects"]["customer-service"] = url.toStdString();
            return m_paths->openDrawer() && m_paths->tap(QStringLiteral("drawer_help")) &&
                   m_paths->reaches(QStringLiteral("/help")) && m_paths->tap(QStringLiteral("liveChatButton")) &&
                   m_paths->reaches(QStringLiteral("/web"), 60'000);
        }
        return false;
    }
    static QString webViewOf(View view)
    {
        return view == View::inAppPage ? QStringLiteral("webPageView") : QStringLiteral("activityWebView");
    }

    // Clicks the shown page until it says it is armed (see kCommon).
    bool arm(View view, const QString& page) { return clickUntil(view, QStringLiteral("armed"), page); }
    // Clicks the shown page until one click reaches it.
    bool clickOnce(View view, const QString& page) { return clickUntil(view, QStringLiteral("clicked"), page); }
    bool clickUntil(View view, const QString& kind, const QString& page)
    {
        const auto seen = [&] { return m_host->reports(kind).count(page); };
        const qsizetype before = seen();
        for (int attempt = 0; attempt < 30; ++attempt) {
            // On the top page only, not one sliding away beneath it.
            m_paths->settled();
            client().waitUntil([&] { return !client().visible(QStringLiteral("activityLoading")); }, 20'000);
            client().click(webViewOf(view));
            if (client().waitUntil([&] { return seen() > before; }, 5000))
                return true;
        }
        return false;
    }

    int depth()
    {
        return client()
            .send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                   {QStringLiteral("prop"), QStringLiteral("depth")}})
            .value(QStringLiteral("value"))
            .toInt();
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

    void consoleFloodStaysOutOfTheLog_data()
    {
        QTest::addColumn<int>("viewValue");
        QTest::newRow("trusted activity") << int(View::trustedActivity);
        QTest::newRow("untrusted activity") << int(View::untrustedActivity);
        QTest::newRow("in-app page") << int(View::inAppPage);
    }
    void consoleFloodStaysOutOfTheLog()
    {
        QFETCH(int, viewValue);
        const View view = View(viewValue);
        m_host->page(QStringLiteral("/flood"), page(kFlood));
        const qint64 logBefore = fileSize(appLog());
        const qint64 outputBefore = fileSize(outputFile());
        FileTail output(outputFile());
        output.next();
        QVERIFY2(open(view, QStringLiteral("/flood")), m_paths->log());
        QVERIFY2(waitForReport(QStringLiteral("flooded"), QStringLiteral("/flood")), m_paths->log());
        QByteArray printed;
        QVERIFY2(client().waitUntil(
                     [&] {
                         printed += output.next();
                         return printed.contains("FLOOD-MARK");
                     },
                     180'000),
                 m_paths->log());
        const qint64 logGrowth = fileSize(appLog()) - logBefore;
        const qint64 outputGrowth = fileSize(outputFile()) - outputBefore;
        qInfo("about 40 MB written to the console: app.log grew %lld bytes, the client's output %lld bytes",
              logGrowth, outputGrowth);

        QFile file(appLog());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray appLogText = file.readAll();
        // No console text in app.log at all, and every console line noted cut.
        QVERIFY2(!appLogText.contains("EEEEEEEEEE") && !appLogText.contains("WWWWWWWWWW") &&
                     !appLogText.contains("line 19999") && !appLogText.contains("FLOOD-MARK"),
                 qPrintable(QStringLiteral("app.log grew %1 bytes").arg(logGrowth)));
        QVERIFY2(longestLine(printed) < 4 * 1024, qPrintable(QString::number(longestLine(printed))));
        QVERIFY2(outputGrowth < 8 * 1024 * 1024, qPrintable(QString::number(outputGrowth)));
        const QByteArray source = view == View::inAppPage ? "[WebPage.console]" : "[JSBridge.console]";
        QVERIFY(printed.contains(source + " console warning: FLOOD-MARK"));
        QVERIFY(printed.contains(source + " console: "));  // the count of messages not noted
        if (view == View::trustedActivity) {
            // The token it was handed, masked.
            QVERIFY(printed.contains(source + " console error: token=********"));
        }
        // Nowhere in clear: the stored token is the guest's bearer token.
        for (const service::ServiceRequest& r : m_paths->service.requests()) {
            const QByteArray bearer = r.header("Authorization").mid(7);
            if (!bearer.isEmpty()) {
                QVERIFY(!appLogText.contains(bearer));
                QVERIFY(!printed.contains(bearer));
                break;
            }
        }
    }

    // A trusted activity that opens itself again without end.
    void selfOpeningPageOpensOnlyOnAClick()
    {
        m_host->page(QStringLiteral("/self"), page(kSelfOpener));
        QVERIFY2(open(View::trustedActivity, QStringLiteral("/self?n=0")), m_paths->log());
        QVERIFY2(waitForReport(QStringLiteral("open"), QStringLiteral("0:auto:1004")), m_paths->log());
        // Without a click: refused, whatever the page's trust.
        QCOMPARE(m_host->reports(QStringLiteral("open")).first(), QStringLiteral("0:auto:1004"));
        QCOMPARE(depth(), 2);

        // One page per click, the stack of activity pages bounded: past the
        // bound a click's page takes the clicked page's place.
        constexpr int kMax = OpenNativeHandler::kMaxActivityPages;
        for (int n = 0; n <= kMax; ++n) {
            QVERIFY2(clickOnce(View::trustedActivity, QStringLiteral("/self?n=%1").arg(n)), m_paths->log());
            // The page it opened is up and refused its own opening.
            QVERIFY2(waitForReport(QStringLiteral("open"), QStringLiteral("%1:auto:1004").arg(n + 1)), m_paths->log());
            QVERIFY(client().waitUntil([&] { return depth() == std::min(3 + n, 1 + kMax); }, 60'000));
        }
        // Each clicked page opened one page, the last one none.
        const QStringList opens = m_host->reports(QStringLiteral("open"));
        for (int n = 0; n <= kMax + 1; ++n) {
            const auto opened = std::count_if(opens.begin(), opens.end(), [&](const QString& r) {
                return r.startsWith(QStringLiteral("%1:").arg(n)) && r.endsWith(u":ok");
            });
            QCOMPARE(int(opened), n <= kMax ? 1 : 0);
        }
        QCOMPARE(depth(), 1 + kMax);
        const ProcessFigures figures = processFigures(client().pid());
        qInfo("%d activity pages open: %d renderer processes, %lld MB resident", kMax, figures.renderers,
              figures.rssKb / 1024);
    }

    // needSignature in a page's route query: the foreign page is loaded
    // without the user id, time stamp, signature or application key.
    void pageCannotAskForASignedAddress()
    {
        m_host->page(QStringLiteral("/asker"), page(kAsker));
        m_host->page(QStringLiteral("/foreign"), page("<p>foreign</p>"));
        QVERIFY2(open(View::trustedActivity, QStringLiteral("/asker")), m_paths->log());
        QVERIFY2(waitForReport(QStringLiteral("asked"), QStringLiteral("ok")), m_paths->log());
        QVERIFY2(client().waitUntil([&] { return !m_host->requests(QStringLiteral("/foreign")).isEmpty(); }, 120'000),
                 m_paths->log());
        const QUrlQuery query = m_host->requests(QStringLiteral("/foreign")).last().query;
        for (const char* key : {"uid", "ts", "sign", "app_key"})
            QVERIFY2(!query.hasQueryItem(QLatin1String(key)), qPrintable(query.toString()));
        QCOMPARE(query.queryItemValue(QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("bizCode")), QStringLiteral("foreign"));
    }

    void downloadIsRefusedAndThePageStays_data()
    {
        QTest::addColumn<int>("viewValue");
        QTest::newRow("activity") << int(View::untrustedActivity);
        QTest::newRow("in-app page") << int(View::inAppPage);
    }
    void downloadIsRefusedAndThePageStays()
    {
        QFETCH(int, viewValue);
        const View view = View(viewValue);
        m_host->page(QStringLiteral("/download"), page(kDownloadLink));
        m_host->download(QStringLiteral("/report.bin"), QByteArray(64 * 1024, 'z'));
        QVERIFY2(open(view, QStringLiteral("/download")), m_paths->log());
        QVERIFY2(arm(view, QStringLiteral("/download")), m_paths->log());
        QVERIFY(client().click(webViewOf(view)));
        QVERIFY2(client().waitUntil([&] { return !m_host->requests(QStringLiteral("/report.bin")).isEmpty(); }, 90'000),
                 m_paths->log());
        const QByteArray note = (view == View::inAppPage ? "[WebPage] " : "[ActivityWebView] ") +
                                QByteArray("download refused: ") + m_host->url(QStringLiteral("/report.bin")).toUtf8();
        QVERIFY2(client().waitUntil([&] { return client().output().contains(note); }, 90'000), m_paths->log());
        // Loaded, on its own document, no error in its place.
        const bool activity = view != View::inAppPage;
        QVERIFY2(client().waitUntil(
                     [&] {
                         return !client().visible(activity ? QStringLiteral("activityLoading")
                                                           : QStringLiteral("webPageProgress"));
                     },
                     90'000),
                 m_paths->log());
        QVERIFY(client().visible(webViewOf(view)));
        QVERIFY(!client().visible(activity ? QStringLiteral("activityWebError") : QStringLiteral("webPageError")));
        QCOMPARE(QUrl(client().get(webViewOf(view), QStringLiteral("url")).toString()).path(), QStringLiteral("/download"));
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(!QDirIterator(downloads, {QStringLiteral("report*")}, QDir::Files, QDirIterator::Subdirectories).hasNext());
    }
};

QTEST_MAIN(WebClientHardeningTest)
#include "tst_web_client.moc"
