// The in-app web page's rules: the wrapped document of a server-given HTML
// text, the background-colour test, and the page's loading, error and 45 s
// limit over a web view stand-in on the fake clock.

#include "core/ui/theme.h"
#include "core/web_page/web_page_model.h"
#include "core/web_page/web_page_support.h"
#include "page_fakes.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Ends right after "color:", so every expected text goes on with the text colour of its theme.
const QString kHead = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<style>body{font-family:-apple-system,Roboto,sans-serif;font-size:15px;line-height:1.6;color:");

}  // namespace

// The model is tested with a bare container and no HTTP service: show() gives it a source and a
// fake web view, and the tests then play the navigation and move the clock.
class WebPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakeClock> m_clock;
    // Made anew for each test, so the dark theme set in one does not reach the next.
    std::unique_ptr<ProviderContainer> m_container;

    struct Shown {
        std::unique_ptr<WebPageModel> model;
        // Borrowed: the model is given the view, so this must not be used once the model is reset.
        FakePageView* view = nullptr;
    };
    // Sets the source before the web view, so that loading starts as soon as the view arrives.
    // With both texts empty the model waits for a source.
    Shown show(const QString& url, const QString& html = {})
    {
        Shown s;
        s.model = std::make_unique<WebPageModel>();
        s.model->attach(*m_container);
        s.model->setUrl(url);
        s.model->setHtml(html);
        auto view = std::make_unique<FakePageView>();
        s.view = view.get();
        s.model->setWebView(std::move(view));
        return s;
    }

private slots:
    void init()
    {
        // Installed before the container and removed after it, so no timer of a test is set on
        // real time.
        m_clock = std::make_unique<ScopedFakeClock>();
        m_container = std::make_unique<ProviderContainer>();
    }
    void cleanup()
    {
        m_container.reset();
        m_clock.reset();
    }

    void wrapHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("expected");
        QTest::newRow("light fragment")
            << "<p>Hi <a href='x'>there</a></p>" << false
            << kHead + "#1F2937;background:#FFFFFF;margin:16px;word-wrap:break-word}img{max-width:100%;height:auto}"
                       "a{color:#4338CA}</style></head><body><p>Hi <a href='x'>there</a></p></body></html>";
        // Differs from the light fragment only in its three colours: text, background and links.
        QTest::newRow("dark fragment")
            << "<p>x</p>" << true
            << kHead + "#E5E7EB;background:#0B1020;margin:16px;word-wrap:break-word}img{max-width:100%;height:auto}"
                       "a{color:#818CF8}</style></head><body><p>x</p></body></html>";
        // A text that is already a document comes back unchanged, without the dark colours
        // although dark is asked for.
        QTest::newRow("whole document") << "<!doctype html><html lang=en><body>x</body></html>" << true
                                        << "<!doctype html><html lang=en><body>x</body></html>";
        // Empty text still gives a complete document with an empty body.
        QTest::newRow("empty") << "" << false
                               << kHead + "#1F2937;background:#FFFFFF;margin:16px;word-wrap:break-word}"
                                          "img{max-width:100%;height:auto}a{color:#4338CA}</style></head><body></body></html>";
    }
    void wrapHtml()
    {
        QFETCH(QString, html);
        QFETCH(bool, dark);
        // The qualifier is needed because this test method has the same name and would hide the
        // free function.
        QTEST(qel::wrapHtml(html, dark), "expected");
    }

    // Tags in upper case do not count: such a document is wrapped again.
    void upperCaseDocumentWrappedAgain()
    {
        const QString doc = QStringLiteral("<HTML><BODY>x</BODY></HTML>");
        const QString wrapped = qel::wrapHtml(doc, false);
        QVERIFY(wrapped.startsWith(QStringLiteral("<!DOCTYPE html><html><head>")));
        // The whole text, its own HTML tags included, ends up inside the new body.
        QVERIFY(wrapped.endsWith(QStringLiteral("<body>") + doc + QStringLiteral("</body></html>")));
    }

    void backgroundColour_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("supported");
        QTest::newRow("macos") << "macos" << false;
        // Both spellings of the name have to be recognised, so the comparison must not depend on
        // this capital letter.
        QTest::newRow("macOS") << "macOS" << false;
        QTest::newRow("linux") << "debian" << true;
        QTest::newRow("windows") << "windows" << true;
    }
    void backgroundColour()
    {
        QFETCH(QString, system);
        QTEST(supportsWebViewBackgroundColor(system), "supported");
    }

    void loadsAddressOrWrappedHtml()
    {
        // With both given, the address wins and the HTML is not used.
        Shown a = show(QStringLiteral("https://a.test/terms"), QStringLiteral("<p>ignored</p>"));
        QCOMPARE(a.view->log->loads, QStringList{QStringLiteral("https://a.test/terms")});
        QVERIFY(a.view->log->htmls.isEmpty());
        QCOMPARE(a.model->rememberedAddress(), QStringLiteral("https://a.test/terms"));

        // Given its source after the start (as a page made by a loader
        // is): it loads it then.
        Shown late = show(QString());
        QVERIFY(late.view->log->loads.isEmpty() && late.view->log->htmls.isEmpty());
        late.model->setUrl(QStringLiteral("https://a.test/privacy"));
        late.model->setHtml(QStringLiteral("<p>ignored</p>"));
        // Setting the address is enough to start the load, and the HTML set after it must not
        // cause a second one.
        QCOMPARE(late.view->log->loads, QStringList{QStringLiteral("https://a.test/privacy")});
        QVERIFY(late.view->log->htmls.isEmpty());

        // Set before the page is shown, because the wrapped text has the theme's colours written
        // into it.
        setThemeMode(*m_container, ThemeMode::dark);
        Shown h = show(QString(), QStringLiteral("<p>Terms</p>"));
        QCOMPARE(h.view->log->htmls, QStringList{qel::wrapHtml(QStringLiteral("<p>Terms</p>"), true)});
        // HTML text goes through the same loading state as an address.
        QVERIFY(h.model->loading());
    }

    void loadLimitAndRetry()
    {
        Shown s = show(QStringLiteral("https://a.test/"));
        // The limit counts from the load itself; the web view has reported no start yet. It ends
        // at 45,000 ms, so 44,999 still shows no error.
        QVERIFY(s.model->loading());
        (*m_clock)->advance(44'999);
        QCOMPARE(s.model->errorKey(), QString());
        (*m_clock)->advance(1);
        QCOMPARE(s.model->errorKey(), QStringLiteral("errors.pageLoadTimeout"));
        QVERIFY(!s.model->loading());
        // A finish after the limit ends nothing more: the text stays.
        s.view->finish();
        QCOMPARE(s.model->errorKey(), QStringLiteral("errors.pageLoadTimeout"));
        // Retry: reload with a fresh 45 s.
        s.model->retry();
        QCOMPARE(s.view->log->reloads, 1);
        QCOMPARE(s.model->errorKey(), QString());
        QVERIFY(s.model->loading());
        // A full 45,000 ms again, with nothing left over from the first attempt.
        QCOMPARE((*m_clock)->msUntilNextTimer(), 45'000);
        s.view->finish();
        QVERIFY(!s.model->loading());
        // The finish stops the limit, so no time-out can appear on a page that has loaded.
        QCOMPARE((*m_clock)->msUntilNextTimer(), std::nullopt);
    }

    void navigationReports()
    {
        Shown s = show(QStringLiteral("https://a.test/"));
        s.view->fail(QStringLiteral("net::ERR_NAME_NOT_RESOLVED"));
        QCOMPARE(s.model->errorKey(), QStringLiteral("errors.pageLoadFailed"));
        // A failure ends the loading as well, so the error is not hidden behind a loading view.
        QVERIFY(!s.model->loading());
        // A link that starts a new document clears the error and loads again.
        s.view->start(QUrl(QStringLiteral("https://a.test/next")));
        QCOMPARE(s.model->errorKey(), QString());
        QVERIFY(s.model->loading());
        // The remembered address follows the document being shown, not the one the page was opened
        // with.
        QCOMPARE(s.model->rememberedAddress(), QStringLiteral("https://a.test/next"));
        QCOMPARE((*m_clock)->msUntilNextTimer(), 45'000);
        // Nothing runs once the page is gone.
        s.model.reset();
        // The new navigation had just started a 45 s limit, so this proves that closing the page
        // cancels a running timer.
        QCOMPARE((*m_clock)->pendingTimers(), 0);
    }
};

// Runs every private slot, calling init() and cleanup() around each data row, so each row of a
// table gets its own clock and container.
QTEST_MAIN(WebPageTest)
#include "tst_web_page.moc"
