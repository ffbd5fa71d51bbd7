// Opening links: the schemes handed on, the in-app page that completes when
// closed, service redirects with the signed customer-service query (checked
// against the openssl command), agreements and the product configuration.
// The platform opener and the calling view are recording stand-ins; the
// service is the local operator service over loopback.

#include "core/api/build_settings.h"
#include "core/links/app_links.h"
#include "core/links/link_providers.h"
#include "core/localization/locale_preferences.h"
#include "foundation/preferences/api_config.h"
#include "foundation/utils/clock.h"
#include "notices/service_fixture.h"

#include <QCoro/QCoroSignal>
#include <QProcess>
#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

namespace {

// Single quotes stand for double ones to keep the test data readable. Each one is replaced, so a
// text passed here cannot contain an apostrophe. The parameter is a copy because replace changes
// it in place.
Json js(QByteArray text)
{
    return Json::parse(text.replace('\'', '"').toStdString());
}

// Stands in for the platform opener and can succeed, refuse or throw. The address is noted before
// the outcome is chosen, so opened also lists calls that failed; throws takes precedence over
// answer.
class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened.append(url.toString());
        if (throws)
            throw QelError(QStringLiteral("no handler"));
        co_return answer;
    }
    QStringList opened;
    bool answer = true;
    bool throws = false;
};

// Stands in for the calling view. An open page is a coroutine suspended on closed(), so a test
// decides when the page goes away by emitting that signal.
class RecordingContext : public LinkContext {
    Q_OBJECT
public:
    bool isShown() const override { return shown; }
    // The page is noted before the wait begins. A signal emitted before the wait would be missed
    // and the task would hang, which is why tests wait for pages to fill before they emit
    // closed().
    QCoro::Task<void> pushWebPage(WebPageRequest page) override
    {
        pages.append(page);
        co_await qCoro(this, &RecordingContext::closed);
    }
    void showToast(const QString& message) override { toasts.append(message); }

    bool shown = true;
    QList<WebPageRequest> pages;
    QStringList toasts;
signals:
    void closed();
};

// Runs a link task and keeps its answer for later inspection.
struct Pending {
    // The optional is empty while the task runs and holds its answer afterwards, which keeps "not
    // finished" apart from "finished with false". It is declared before runner because members are
    // initialised in declaration order and the runner's initialiser copies this pointer.
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    QCoro::Task<void> runner;
    // A QCoro task starts at once, so the link code has already run up to its first suspension
    // when the constructor returns.
    explicit Pending(QCoro::Task<bool> task) : runner(capture(std::move(task), result)) {}
    // Static, with the task and the pointer as parameters, so that the coroutine keeps its own
    // copies and never reaches through a Pending object.
    static QCoro::Task<void> capture(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out)
    {
        *out = co_await std::move(task);
    }
    // Runs the event loop while waiting, so replies and signals can arrive; true means the task
    // ended within 15 seconds, not that its answer was true.
    bool waitDone() { return QTest::qWaitFor([this] { return result->has_value(); }, 15000); }
};

// For tasks that end on their own. One that opens a page would wait for a closed() that nobody
// emits and hit the time limit. A timeout aborts the whole test program, since this helper has to
// return a value and cannot fail a single case.
bool finish(QCoro::Task<bool> task)
{
    Pending p(std::move(task));
    if (!p.waitDone())
        qFatal("the link task did not finish");
    return **p.result;
}

// Computes the digest outside the application, so the signature is not compared with the code that
// made it. With -r the digest comes first on the output line, and its 16 bytes take 32 hexadecimal
// characters. The openssl command must be on the search path.
QString md5ByOpenssl(const QByteArray& input)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-r")});
    p.write(input);  // through stdin: the signing constant stays off the command line
    // openssl reads until its input ends; with the channel left open the wait below would time
    // out.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("openssl failed");
    return QString::fromLatin1(p.readAllStandardOutput().left(32));
}

}  // namespace

// Drives the link functions against a local service, with a recording opener and view at the two
// ends. Tests prepare replies through the service world, a switch, or the fixture's answer and
// fail calls, then look at three places: the result, what reached the opener or the view, and the
// request the service received. Most calls end in finish; those that open a page need Pending, or
// a task of their own, plus an emitted closed().
class LinksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ServiceFixture> m_fx;
    // Shared with the container, which is handed the same object in init, while the tests keep
    // this pointer to read what was recorded.
    std::shared_ptr<RecordingOpener> m_opener;
    std::unique_ptr<RecordingContext> m_context;

    // Usable only between init and cleanup, as it reaches into the fixture of the running test.
    QPointer<ProviderContainer> ref() { return &m_fx->container; }

private slots:
    // Qt Test calls this before each data row as well, so the recorded addresses, pages and toasts
    // start empty every time.
    void init()
    {
        m_fx = std::make_unique<test::ServiceFixture>();
        m_opener = std::make_shared<RecordingOpener>();
        // The recorder is set before any link code runs, so no test address is opened on the
        // desktop.
        m_fx->container.read(systemUrlOpenerProvider)->set(m_opener);
        m_context = std::make_unique<RecordingContext>();
    }
    void cleanup()
    {
        m_context.reset();
        m_fx.reset();
    }

    // Web addresses, mailto and tel are handed on, whatever the case of the scheme. Other schemes,
    // addresses without one and text that does not parse are refused.
    void externalSchemes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedOn");
        QTest::newRow("https") << QStringLiteral("https://pay.test/order?id=1") << true;
        QTest::newRow("http") << QStringLiteral("http://a.test/") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:help@qel.test") << true;
        QTest::newRow("tel") << QStringLiteral("tel:+861012345678") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://a.test/") << true;
        QTest::newRow("bare host name") << QStringLiteral("qel.test") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("unparsable") << QStringLiteral("http://[::1") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("application scheme") << QStringLiteral("qelapp://open") << false;
        QTest::newRow("store") << QStringLiteral("itms-apps://apps.apple.com/app/1") << false;
    }
    void externalSchemes()
    {
        QFETCH(QString, address);
        QFETCH(bool, handedOn);
        QCOMPARE(finish(app_links::openExternalUrl(ref(), address)), handedOn);
        // The count shows that a refused address never got as far as the opener, which the false
        // result alone would not prove.
        QCOMPARE(m_opener->opened.size(), handedOn ? 1 : 0);
        // openUrl sends everything but web pages the same way.
        m_context->shown = true;
        const bool web = address.startsWith(u"http", Qt::CaseInsensitive) && handedOn;
        if (!web) {
            QCOMPARE(finish(app_links::openUrl(m_context.get(), ref(), address, QStringLiteral("T"))), handedOn);
            QVERIFY(m_context->pages.isEmpty());
        }
    }

    // A refusal, an exception and a missing opener all reach the caller as false; the exception
    // does not pass through the link function.
    void openerFailuresAreFalse()
    {
        m_opener->answer = false;
        QVERIFY(!finish(app_links::openExternalUrl(ref(), QStringLiteral("https://a.test"))));
        m_opener->throws = true;
        QVERIFY(!finish(app_links::openExternalUrl(ref(), QStringLiteral("https://a.test"))));
        m_fx->container.read(systemUrlOpenerProvider)->set(nullptr);
        QVERIFY(!finish(app_links::openExternalUrl(ref(), QStringLiteral("https://a.test"))));
    }

    void webPageCompletesWhenClosed()
    {
        // Held as Pending because the task cannot end before the page is closed further down.
        Pending pending(app_links::openUrl(m_context.get(), ref(), QStringLiteral("https://help.test/faq"),
                                           QStringLiteral("Help")));
        QTRY_COMPARE(m_context->pages.size(), 1);
        QCOMPARE(m_context->pages.first(),
                 (WebPageRequest{.title = QStringLiteral("Help"), .url = QStringLiteral("https://help.test/faq")}));
        // The page is open at this point, so there must be no answer yet, and the system opener
        // must not have been used.
        QVERIFY(!pending.result->has_value());
        QVERIFY(m_opener->opened.isEmpty());
        emit m_context->closed();
        QVERIFY(pending.waitDone());
        QCOMPARE(**pending.result, true);

        // With the view gone the call answers false at once and adds no page, so finish can be
        // used here.
        m_context->shown = false;
        QVERIFY(!finish(app_links::openUrl(m_context.get(), ref(), QStringLiteral("https://help.test/faq"), {})));
        QCOMPARE(m_context->pages.size(), 1);
    }

    void mailGoesToTheMailClient()
    {
        QVERIFY(finish(app_links::openMail(ref(), QStringLiteral("help@qel.test"))));
        // The subject is added by openMail; the caller passes only the address.
        QCOMPARE(m_opener->opened, QStringList{QStringLiteral("mailto:help@qel.test?subject=QEL")});
    }

    // The service is told only zh or en. Any Chinese tag gives zh, whatever its script or letter
    // case, and every other language listed, Japanese and German included, gives en. A guest sends
    // an empty uid instead of leaving the key out.
    void customerServiceQuery_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("lang");
        QTest::newRow("Simplified Chinese") << languageCode(AppLocale::zh) << QStringLiteral("1001") << QStringLiteral("zh");
        QTest::newRow("Traditional Chinese") << languageCode(AppLocale::zhTw) << QStringLiteral("1001") << QStringLiteral("zh");
        QTest::newRow("upper-case tag") << QStringLiteral("ZH-Hant") << QStringLiteral("1001") << QStringLiteral("zh");
        QTest::newRow("Japanese") << languageCode(AppLocale::ja) << QStringLiteral("1001") << QStringLiteral("en");
        QTest::newRow("English") << languageCode(AppLocale::en) << QStringLiteral("1001") << QStringLiteral("en");
        QTest::newRow("guest without user id") << languageCode(AppLocale::de) << QString() << QStringLiteral("en");
    }
    void customerServiceQuery()
    {
        QFETCH(QString, language);
        QFETCH(QString, uid);
        QFETCH(QString, lang);
        // The clock gives milliseconds and ts is in whole seconds, cut and not rounded:
        // 1700000000999 becomes 1700000000, where rounding would give 1700000001.
        ScopedFakeClock clock(1700000000999LL);
        const Json query = app_links::customerServiceQuery(language, uid);
        QStringList keys;
        for (const auto& [k, v] : query.items())
            keys << QString::fromStdString(k);
        // The order of the keys is compared too, and the real request is held to the same order in
        // customerServiceRedirectOpensInApp.
        QCOMPARE(keys, (QStringList{QStringLiteral("uid"), QStringLiteral("ts"), QStringLiteral("sign"), QStringLiteral("lang")}));
        QCOMPARE(QString::fromStdString(query["uid"].get<std::string>()), uid);
        QCOMPARE(QString::fromStdString(query["ts"].get<std::string>()), QStringLiteral("1700000000"));
        // The signature covers uid, ts and the signing key joined in that order without
        // separators. For a guest the joined text simply starts with ts.
        QCOMPARE(QString::fromStdString(query["sign"].get<std::string>()),
                 md5ByOpenssl((uid + QStringLiteral("1700000000") + build::signKey()).toUtf8()));
        QCOMPARE(QString::fromStdString(query["lang"].get<std::string>()), lang);
    }

    void customerServiceRedirectOpensInApp()
    {
        const PreferencesStorePtr store = m_fx->preferences();
        // The query is built from the stored user id and the current locale, so both must be in
        // place before the redirect is requested.
        QVERIFY(QCoro::waitFor(store->setString(ApiConfig::key(QStringLiteral("user_id")), QStringLiteral("1001"))));
        QCoro::waitFor(m_fx->container.read(localePreferencesProvider)->changeLocale(AppLocale::zhTw));
        m_fx->service.world().data()["redirects"]["customer-service"] = "https://cs.test/chat?room=7";

        Pending pending(app_links::openAppRedirect(m_context.get(), ref(), AppRedirect::customerService,
                                                   QStringLiteral("Support")));
        QTRY_COMPARE(m_context->pages.size(), 1);
        // The target has a query of its own, which must arrive in the page address unchanged.
        QCOMPARE(m_context->pages.first().url, std::optional<QString>(QStringLiteral("https://cs.test/chat?room=7")));
        emit m_context->closed();
        QVERIFY(pending.waitDone());
        QCOMPARE(**pending.result, true);

        const auto& request = m_fx->service.requests().last();
        QCOMPARE(request.path, QStringLiteral("/api/redirect/customer-service"));
        // This request is made as the current user, unlike the agreement request below, which
        // carries no authorization header.
        QVERIFY(request.header("authorization").startsWith("Bearer "));
        QStringList keys;
        for (const auto& [k, v] : request.query)
            keys << k;
        QCOMPARE(keys, (QStringList{QStringLiteral("uid"), QStringLiteral("ts"), QStringLiteral("sign"), QStringLiteral("lang")}));
        QCOMPARE(request.queryValue(QStringLiteral("uid")), QStringLiteral("1001"));
        QCOMPARE(request.queryValue(QStringLiteral("lang")), QStringLiteral("zh"));
        // No fake clock is set here, so the expected signature is worked out from the ts that was
        // actually sent.
        QCOMPARE(request.queryValue(QStringLiteral("sign")),
                 md5ByOpenssl((QStringLiteral("1001") + request.queryValue(QStringLiteral("ts")) + build::signKey()).toUtf8()));
    }

    void redirectsThatGiveNothing()
    {
        // The built-in world sends quick start to a service path.
        const auto quick = QCoro::waitFor(app_links::resolveAppRedirect(ref(), AppRedirect::quickStart));
        QVERIFY(quick.has_value());
        QVERIFY(quick->endsWith(u"/hop/0"));
        // Only customer service needs the signed query; quick start is requested without one.
        QVERIFY(m_fx->service.requests().last().query.isEmpty());

        // No target for customer service in the world: 404.
        QVERIFY(!finish(app_links::openAppRedirect(m_context.get(), ref(), AppRedirect::customerService, {})));
        // A redirect without a Location, and an answer without "url".
        service::ServiceSwitch noLocation;
        noLocation.httpStatus = 302;
        m_fx->service.setSwitch(QStringLiteral("/api/redirect/quick-start"), noLocation);
        QVERIFY(!QCoro::waitFor(app_links::resolveAppRedirect(ref(), AppRedirect::quickStart)));
        // The address may also come from the url field of the answer. An empty text there counts
        // as no address, while the one in the next answer is returned as it stands.
        m_fx->answer(QStringLiteral("/api/redirect/quick-start"), js("{'url':''}"));
        QVERIFY(!QCoro::waitFor(app_links::resolveAppRedirect(ref(), AppRedirect::quickStart)));
        m_fx->answer(QStringLiteral("/api/redirect/quick-start"), js("{'url':'https://guide.test/'}"));
        QCOMPARE(QCoro::waitFor(app_links::resolveAppRedirect(ref(), AppRedirect::quickStart)),
                 std::optional<QString>(QStringLiteral("https://guide.test/")));

        // A view that left while the redirect resolved opens nothing.
        m_context->shown = false;
        // The service still answers with the guide address set above, so the false result comes
        // from the hidden view alone.
        QVERIFY(!finish(app_links::openAppRedirect(m_context.get(), ref(), AppRedirect::quickStart, {})));
        QVERIFY(m_context->pages.isEmpty());
        // A redirect to another scheme never reaches the platform.
        m_context->shown = true;
        // The view is shown again, so that this refusal can only come from the scheme.
        m_fx->answer(QStringLiteral("/api/redirect/quick-start"), js("{'url':'javascript:alert(1)'}"));
        QVERIFY(!finish(app_links::openAppRedirect(m_context.get(), ref(), AppRedirect::quickStart, {})));
        // Nothing in the whole test should have reached the opener, so one check at the end covers
        // all the steps.
        QVERIFY(m_opener->opened.isEmpty());
    }

    // Text fields are tried before url, and the first one that is a text and not blank wins. That
    // text is kept as sent, outer spaces included, whereas a url is trimmed and must be http or
    // https. Data that is neither a text nor an object gives no document.
    void agreementDocuments_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");  // html:..., url:... or none
        QTest::newRow("plain text") << QByteArray("'<p>Terms</p>'") << QStringLiteral("html:<p>Terms</p>");
        // The doubled backslash reaches the parser as a JSON escape for a line break, so the text
        // consists of white space only.
        QTest::newRow("blank text") << QByteArray("'  \\n '") << QStringLiteral("none");
        QTest::newRow("content_html first") << QByteArray("{'html':'<b>h</b>','content_html':' <i>c</i> '}")
                                            << QStringLiteral("html: <i>c</i> ");
        QTest::newRow("blank content, html used") << QByteArray("{'content':'   ','html':'<p>H</p>'}")
                                                  << QStringLiteral("html:<p>H</p>");
        // An object and a number are passed over instead of being converted or ending the search,
        // so body is still found.
        QTest::newRow("non-text skipped") << QByteArray("{'content':{'a':1},'value':5,'body':'B'}") << QStringLiteral("html:B");
        QTest::newRow("redirect url") << QByteArray("{'url':' https://docs.test/terms '}") << QStringLiteral("url:https://docs.test/terms");
        // The scheme and host are put in lower case, but the path keeps its letters because it can
        // be case-sensitive.
        QTest::newRow("http url in normal form") << QByteArray("{'url':'HTTP://Docs.Test/Terms'}") << QStringLiteral("url:http://docs.test/Terms");
        QTest::newRow("html wins over url") << QByteArray("{'url':'https://docs.test/','body':'x'}") << QStringLiteral("html:x");
        QTest::newRow("ftp url") << QByteArray("{'url':'ftp://docs.test/terms'}") << QStringLiteral("none");
        // The scheme is accepted by openExternalUrl, but it cannot be shown as a document.
        QTest::newRow("mailto url") << QByteArray("{'url':'mailto:a@b.test'}") << QStringLiteral("none");
        QTest::newRow("url without scheme") << QByteArray("{'url':'docs.test/terms'}") << QStringLiteral("none");
        QTest::newRow("url not a text") << QByteArray("{'url':7}") << QStringLiteral("none");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("none");
        QTest::newRow("list") << QByteArray("['<p>x</p>']") << QStringLiteral("none");
    }
    void agreementDocuments()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        const auto doc = app_links::agreementDoc(js(data));
        // Folds the three outcomes into one text so that a single column can state the expected
        // result; "?" would show up if a document had neither part.
        const QString got = !doc ? QStringLiteral("none")
                            : doc->html ? QStringLiteral("html:") + *doc->html
                                        : QStringLiteral("url:") + doc->url.value_or(QStringLiteral("?"));
        QCOMPARE(got, expected);
        if (doc)
            QVERIFY(doc->html.has_value() != doc->url.has_value());
    }

    void agreementFromTheService()
    {
        QCOMPARE(ApiPaths::agreement(QStringLiteral("privacy-policy"), QStringLiteral("k")),
                 QStringLiteral("/api/agreement/privacy-policy/k"));
        m_fx->service.world().data()["agreements"]["user-agreement"] = "https://docs.test/terms";
        // Each check in this test settles a provider with a different agreement name, so none can
        // see the result of an earlier one.
        const auto state = m_fx->settle(agreementProvider(QStringLiteral("user-agreement")));
        QCOMPARE(state.value(), std::optional<AgreementDocument>(AgreementDocument{.url = QStringLiteral("https://docs.test/terms")}));
        const auto& request = m_fx->service.requests().last();
        QCOMPARE(request.path, ApiPaths::agreement(QStringLiteral("user-agreement"), build::appKey()));
        // Agreements are fetched without authorization; the application key is part of the path
        // instead.
        QVERIFY(request.header("authorization").isEmpty());

        m_fx->answer(ApiPaths::agreement(QStringLiteral("privacy-policy"), build::appKey()),
                     js("{'content':'  ','html':'<p>Privacy</p>'}"));
        QCOMPARE(m_fx->settle(agreementProvider(QStringLiteral("privacy-policy"))).value(),
                 std::optional<AgreementDocument>(AgreementDocument{.html = QStringLiteral("<p>Privacy</p>")}));

        // Unknown to the service (404) and a scheme that is not a web page.
        m_fx->service.world().data()["agreements"].erase("account-cancellation-agreement");
        QCOMPARE(m_fx->settle(agreementProvider(QStringLiteral("account-cancellation-agreement"))).value(), std::nullopt);
        m_fx->answer(ApiPaths::agreement(QStringLiteral("membership-service-agreement"), build::appKey()),
                     js("{'url':'ftp://docs.test/m'}"));
        QCOMPARE(m_fx->settle(agreementProvider(QStringLiteral("membership-service-agreement"))).value(), std::nullopt);
    }

    void agreementLink()
    {
        m_fx->answer(ApiPaths::agreement(QStringLiteral("privacy-policy"), build::appKey()), js("{'body':'<p>P</p>'}"));
        const AgreementLink privacy(QStringLiteral("privacy-policy"), QStringLiteral("Privacy Policy"));
        bool done = false;
        // tap gives no answer, so Pending cannot hold it and a flag marks the end. The lambda
        // captures by reference and its coroutine is suspended while the page is open, so run must
        // be a named variable that outlives the task.
        auto run = [&]() -> QCoro::Task<void> {
            co_await privacy.tap(m_context.get(), ref());
            done = true;
        };
        auto tapped = run();
        // The document has to be fetched before the page appears, so the test waits for the page
        // and only then emits closed().
        QTRY_COMPARE(m_context->pages.size(), 1);
        // The page title is the link's own label; the document supplies only the content.
        QCOMPARE(m_context->pages.first(),
                 (WebPageRequest{.title = QStringLiteral("Privacy Policy"), .html = QStringLiteral("<p>P</p>")}));
        emit m_context->closed();
        QTRY_VERIFY(done);
        QVERIFY(m_context->toasts.isEmpty());

        // Missing on the service: the link says so while its view is shown.
        m_fx->service.world().data()["agreements"].erase("auto-renewal-service-agreement");
        const AgreementLink missing(QStringLiteral("auto-renewal-service-agreement"), QStringLiteral("Auto-Renewal"));
        QCoro::waitFor(missing.tap(m_context.get(), ref()));
        QCOMPARE(m_context->toasts, QStringList{QStringLiteral("This link is not available yet. Please try again later.")});
        m_context->shown = false;
        // The same missing document with the view hidden: the earlier toast stays the only one,
        // and the page count still stands at the one opened above.
        QCoro::waitFor(missing.tap(m_context.get(), ref()));
        QCOMPARE(m_context->toasts.size(), 1);
        QCOMPARE(m_context->pages.size(), 1);
    }

    void productConfig()
    {
        // Three ways a field can arrive: blank and null both read as not set, and a filled text is
        // trimmed.
        m_fx->answer(QStringLiteral("/api/product_config"),
                     js("{'customer_email':'   ','company_email':' biz@qel.test ','official_address':null}"));
        QCOMPARE(m_fx->settle(productConfigProvider).value(),
                 (ProductConfig{std::nullopt, QStringLiteral("biz@qel.test"), std::nullopt}));
        // A number is turned into text here, unlike in the line and node records, where it would
        // throw. A key that is absent reads as not set.
        QCOMPARE(ProductConfig::fromJson(js("{'official_address':'https://qel.test','customer_email':12}")),
                 (ProductConfig{QStringLiteral("12"), std::nullopt, QStringLiteral("https://qel.test")}));

        m_fx->fail(QStringLiteral("/api/product_config"), 0, 503);
        // The provider still holds the configuration settled above; without this call the failing
        // reply would not be requested.
        m_fx->container.invalidate(productConfigProvider);
        const auto failed = m_fx->settle(productConfigProvider);
        // A failed request ends as an empty configuration and not as an error, so readers of this
        // provider see unset fields when the service is down.
        QVERIFY(!failed.hasError());
        QCOMPARE(failed.value(), ProductConfig{});
    }
};

QTEST_GUILESS_MAIN(LinksTest)
#include "tst_links.moc"
