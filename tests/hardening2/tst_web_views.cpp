// The web views against hostile pages, each in a real web view:
// - a user's click on a link to a file share, a remote shell or desktop, a
//   telephone, an unknown scheme, a mail address with an attachment or an
//   address with a user name and password reaches no handler of the system
//   (and is noted without its query), in the activity view, the in-app page
//   and the home notice alike; in the first two a plain mail address goes to
//   the client's opener and a web link stays, the notice hands both to the
//   client's link handling;
// - a call of 1 MB is refused with 1001, a long toast is cut, and 100 MB
//   posted past the runtime never reach the client: the window's thread is
//   never busy for long (its longest busy stretch is measured);
// - markup in a toast loads nothing;
// - an untrusted activity gets no device id and no clipboard, opens an
//   address only once per click of the user, never one with credentials;
// - the agreements' document runs no script.

#include "core/links/link_providers.h"
#include "core/links/agreement_document.h"
#include "core/network/http_client_provider.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"
#include "core/webview_bridge/handlers/activity_bridge_handlers.h"
#include "engine/log_capture.h"
#include "feature/activity_webview/activity_args.h"
#include "support/screen_harness.h"
#include "webview_bridge/bridge_fakes.h"
#include "webview_bridge/busy_meter.h"
#include "webview_bridge/web_view_harness.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtWebEngineQuick>

using namespace qel;
using namespace qel::test;

namespace {

// Whatever reaches the desktop's own URL handling.
class DesktopRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url.toString(); }

public:
    QStringList opened;
};

// Whether an item of that name under `item` shows the text (list delegates
// are items, not children, of their list).
bool shownText(QQuickItem* item, const QString& name, const QString& text)
{
    if (item->objectName() == name && item->isVisible() && item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem* child) { return shownText(child, name, text); });
}

// A page that is one big button: a click anywhere runs `onclick`.
QByteArray buttonPage(const QByteArray& onclick)
{
    return testPage("<button id='b' style='position:fixed;left:0;top:0;width:100%;height:100%' onclick=\"" +
                    onclick + "\">go</button>");
}

// A document with one link at a known place, taller than any view.
constexpr int kLinkPageHeight = 1357;
const QRect kLinkRect(40, 60, 200, 50);
QByteArray linkPage(const QString& href)
{
    const auto px = [](int n) { return QByteArray::number(n) + "px"; };
    return "<!doctype html><html style='margin:0'><body style='margin:0;height:" + px(kLinkPageHeight) +
           "'><a href='" + href.toUtf8() + "' style='position:absolute;display:block;left:" + px(kLinkRect.x()) +
           ";top:" + px(kLinkRect.y()) + ";width:" + px(kLinkRect.width()) + ";height:" + px(kLinkRect.height()) +
           "'>link</a></body></html>";
}

}  // namespace

class WebViewsHardeningTest : public QObject {
    Q_OBJECT

    PageServer m_server;
    ProviderContainer m_container;
    FakeHost m_host;
    DesktopRecorder m_desktop;
    std::shared_ptr<RecordingOpener> m_opener;

    // One click in the middle of the item, for a page whose every point is
    // its button (buttonPage()).
    bool clickMiddle(QQuickWindow* window, QQuickItem* item)
    {
        if (!waitForInput(item, 0))
            return false;
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, middle.toPoint());
        return true;
    }
    // One click on the link of linkPage().
    static bool clickLink(QQuickWindow* window, QQuickItem* view)
    {
        if (!waitForInput(view, kLinkPageHeight))
            return false;
        QTest::mouseClick(window, Qt::LeftButton, {}, view->mapToScene(QPointF(kLinkRect.center())).toPoint());
        return true;
    }
    // The view takes input once it has shown a frame of its document: its
    // contents have a size (at least `height`) only from then on.
    static bool waitForInput(QQuickItem* view, int height)
    {
        return WebViewHarness::waitUntil(
            [&] {
                const QSizeF size = view->property("contentsSize").toSizeF();
                return !size.isEmpty() && size.height() >= height;
            },
            60000);
    }

    std::unique_ptr<WebViewHarness> openBridgePage(BridgeTrust trust, const QByteArray& html)
    {
        auto web = std::make_unique<WebViewHarness>(&m_container, &m_host,
                                                    buildActivityBridgeHandlers(ActivityBridgeCallbacks{}), trust);
        const QString path = QStringLiteral("/bridge%1").arg(++m_pageCount);
        m_server.page(path, html);
        if (!web->load(m_server.url(path)))
            qFatal("the page did not load");
        return web;
    }
    int m_pageCount = 0;

    static Json code(int c, const QString& msg) { return Json{{"code", c}, {"msg", msg.toStdString()}}; }

private slots:
    void initTestCase()
    {
        for (const char* scheme : {"smb", "ssh", "vnc", "tel", "mailto", "qel-unknown", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
        m_opener = std::make_shared<RecordingOpener>();
        m_container.read(systemUrlOpenerProvider)->set(m_opener);
        m_container.read(toastSinkProvider)->set(std::make_shared<UiToastSink>(m_container));
    }
    void cleanupTestCase()
    {
        for (const char* scheme : {"smb", "ssh", "vnc", "tel", "mailto", "qel-unknown", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void init()
    {
        m_opener->opened.clear();
        m_desktop.opened.clear();
    }

    // A user's click on a link of the activity view and of the in-app page.
    void linkClicks_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("href");
        // What the log notes of a refused address; "" where it is not refused.
        QTest::addColumn<QString>("refusedAs");
        QTest::addColumn<QString>("toOpener");
        const QString second = m_server.url(QStringLiteral("/second")).toString();
        const QString credentials = QString(second).replace(QStringLiteral("//"), QStringLiteral("//user:secret@"));
        for (const char* view : {"activity", "page"}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", view, name) << QString::fromLatin1(view);
            };
            row("file share") << "smb://files.example/share?x=1" << "smb://files.example/share" << "";
            row("remote shell") << "ssh://root@host.example" << "ssh://host.example" << "";
            row("remote desktop") << "vnc://host.example:5900" << "vnc://host.example:5900" << "";
            row("telephone") << "tel:+15550100" << "tel:+15550100" << "";
            row("mail with attachment") << "mailto:a@example.com?attach=/etc/passwd" << "mailto:a@example.com" << "";
            row("unknown scheme") << "qel-unknown://run?cmd=x" << "qel-unknown://run" << "";
            row("web page with credentials") << credentials << second << "";
            row("plain mail") << "mailto:a@example.com?subject=Hi" << "" << "mailto:a@example.com?subject=Hi";
            row("web page") << "/second" << "" << "";
        }
    }
    void linkClicks()
    {
        QFETCH(QString, view);
        QFETCH(QString, href);
        QFETCH(QString, refusedAs);
        QFETCH(QString, toOpener);
        const QString path = QStringLiteral("/links%1").arg(++m_pageCount);
        m_server.page(path, linkPage(href));
        m_server.page(QStringLiteral("/second"), "<!doctype html><p>second</p>");
        UiHarness ui(m_container, QSize(400, 600));
        const bool activity = view == u"activity";
        if (activity) {
            const ActivityArgs args({.bizCode = "demo", .url = m_server.url(path).toString()});
            QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/ActivityWebview/ActivityWebViewPage.qml"),
                            {{QStringLiteral("args"), QVariant::fromValue(args)}}));
        } else {
            QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/WebPage/QelWebPage.qml"),
                            {{QStringLiteral("title"), QStringLiteral("Links")},
                             {QStringLiteral("url"), m_server.url(path).toString()}}));
        }
        QQuickItem* web = ui.find(activity ? QStringLiteral("activityWebView") : QStringLiteral("webPageView"));
        QVERIFY(web);
        auto capture = LogCapture::install();
        QVERIFY(clickLink(ui.window(), web));
        if (!refusedAs.isEmpty()) {
            const QString note = QStringLiteral("app: ") +
                                 (activity ? QStringLiteral("[ActivityWebView] ") : QStringLiteral("[WebPage] ")) +
                                 QStringLiteral("navigation refused: ") + refusedAs;
            QVERIFY2(WebViewHarness::waitUntil([&] { return capture->lines().contains(note); }),
                     qPrintable(capture->lines().join(u'\n')));
            QVERIFY(m_opener->opened.isEmpty());
        } else if (!toOpener.isEmpty()) {
            QVERIFY(WebViewHarness::waitUntil([&] { return !m_opener->opened.isEmpty(); }));
            QCOMPARE(m_opener->opened, QStringList{toOpener});
        } else {
            QVERIFY(WebViewHarness::waitUntil([&] {
                return web->property("url").toUrl().path() == u"/second" && !web->property("loading").toBool();
            }));
            QVERIFY(m_opener->opened.isEmpty());
        }
        LogCapture::uninstall();
        QCOMPARE(m_desktop.opened, QStringList());
        ui.takeWarnings();
    }

    // The home notice's view follows no link itself: a click hands a web
    // page or a plain mail address to the client's link handling, and
    // refuses everything else by the rule of the other views.
    void noticeLinkClicks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("refusedAs");
        QTest::newRow("file share") << "smb://files.example/share?x=1" << "smb://files.example/share";
        QTest::newRow("remote shell") << "ssh://root@host.example" << "ssh://host.example";
        QTest::newRow("telephone") << "tel:+15550100" << "tel:+15550100";
        QTest::newRow("mail with attachment") << "mailto:a@example.com?attach=/etc/passwd" << "mailto:a@example.com";
        QTest::newRow("web page with credentials") << "https://bank.example@evil.example/login?next=1"
                                                   << "https://evil.example/login";
        QTest::newRow("plain mail") << "mailto:a@example.com?subject=Hi" << "";
        QTest::newRow("web page") << "https://example.com/news?id=7" << "";
    }
    void noticeLinkClicks()
    {
        QFETCH(QString, href);
        QFETCH(QString, refusedAs);
        UiHarness ui(m_container, QSize(400, 600));
        QQuickItem* notice = ui.loadQml(R"(
import QtQuick
import Qel.Home
HtmlView { width: 400; height: 600 }
)",
                                        {{QStringLiteral("html"), QString::fromUtf8(linkPage(href))}});
        QVERIFY(notice);
        QSignalSpy activated(notice, SIGNAL(linkActivated(QUrl)));
        QQuickItem* web = nullptr;
        QVERIFY(WebViewHarness::waitUntil([&] { return (web = ui.find(QStringLiteral("noticeWebView"))); }));
        auto capture = LogCapture::install();
        QVERIFY(clickLink(ui.window(), web));
        if (!refusedAs.isEmpty()) {
            const QString note = QStringLiteral("app: [HomeNotice] navigation refused: ") + refusedAs;
            QVERIFY2(WebViewHarness::waitUntil([&] { return capture->lines().contains(note); }),
                     qPrintable(capture->lines().join(u'\n')));
            QCOMPARE(activated.count(), 0);
        } else {
            QVERIFY(WebViewHarness::waitUntil([&] { return activated.count() > 0; }));
            QCOMPARE(activated.count(), 1);
            QCOMPARE(activated.first().first().toUrl().toString(), href);
        }
        LogCapture::uninstall();
        // The view is still on its own document.
        QCOMPARE(web->property("url").toUrl().scheme(), QStringLiteral("data"));
        QCOMPARE(m_desktop.opened, QStringList());
        QVERIFY(m_opener->opened.isEmpty());
        ui.takeWarnings();
    }

    // 1 MB in one call, a long toast, and 100 MB posted past the runtime.
    void bigMessagesLeaveTheWindowAnswering()
    {
        UiHarness ui(m_container, QSize(480, 400));
        QVERIFY(ui.loadQml(kToastWindow));
        auto web = openBridgePage(BridgeTrust::trusted, testPage());
        // What a first toast costs once (its card's code, the glyphs) is not
        // the message's.
        m_container.read(toastProvider)->info(QString(300, u'y'));
        ui.settle();
        m_container.read(toastProvider)->hide();
        ui.settle();
        BusyMeter meter;
        meter.watchFrames(ui.window());
        meter.watchFrames(web->window());
        meter.step("a call of 1 MB");
        QCOMPARE_JSON(rejection(web->callAndWait(QStringLiteral("ui.showToast"),
                                                 QStringLiteral("{message: 'x'.repeat(1 << 20)}"))),
                      code(1001, "message too large"));
        meter.step("a toast of 200,000 characters");
        QCOMPARE_JSON(resolved(web->callAndWait(QStringLiteral("ui.showToast"),
                                                QStringLiteral("{message: 'y'.repeat(200000)}"))),
                      "<undefined>");
        ToastList* toasts = m_container.read(toastProvider)->active();
        QVERIFY(WebViewHarness::waitUntil([&] { return !toasts->items().empty(); }));
        QCOMPARE(toasts->items().back().message, QString(200, u'y') + u'…');
        // The page's scripts cannot reach the transport, only the bridge's
        // own end, which drops the text.
        meter.step("100 MB posted");
        web->evaluate(QStringLiteral("QuintrelBridge.postMessage('z'.repeat(100 * 1024 * 1024)); "
                                     "R.raw = typeof window.qt; true"));
        QCOMPARE_JSON(web->waitFor(QStringLiteral("R.raw")), "undefined");
        // Answered as before.
        meter.step("the next call");
        QCOMPARE_JSON(resolved(web->callAndWait(QStringLiteral("app.getInfo")))["platform"], "macos");
        meter.step("the window's next frame");
        ui.settle();
        qInfo("longest busy stretch of the window's thread, drawing aside: %.1f ms, at %s; longest frame "
              "drawn: %.1f ms; longest wall-clock gap: %lld ms",
              meter.maxHandlingMs(), meter.maxHandlingStep(), meter.maxFrameMs(), meter.maxWallMs());
        // About 10 ms, also with six of these tests at once on this machine.
        QVERIFY2(meter.maxHandlingMs() < 500, qPrintable(QString::number(meter.maxHandlingMs())));
        m_container.read(toastProvider)->hide();
    }

    void markupInAToastLoadsNothing()
    {
        UiHarness ui(m_container, QSize(480, 400));
        QVERIFY(ui.loadQml(kToastWindow));
        auto web = openBridgePage(BridgeTrust::trusted, testPage());
        const QString markup = QStringLiteral("<img src='%1'>").arg(m_server.url(QStringLiteral("/toast.png")).toString());
        web->callAndWait(QStringLiteral("ui.showToast"), QStringLiteral("{message: %1}").arg(WebViewHarness::quoted(markup)));
        QVERIFY(ui.waitFor([&] {
            return shownText(ui.root(), QStringLiteral("toastMessage"), markup);
        }));
        ui.settle();
        ui.settle();
        QCOMPARE(m_server.requests(QStringLiteral("/toast.png")), 0);
        m_container.read(toastProvider)->hide();
    }

    void untrustedActivityGetsAPlainPagesRights()
    {
        auto web = openBridgePage(
            BridgeTrust::untrusted,
            buttonPage("track('first', JSBridge.call('nav.openUrl', {url: 'https://example.com/a'}));"
                       "track('second', JSBridge.call('nav.openUrl', {url: 'https://example.com/b'}));"));
        for (const char* method : {"device.getInfo", "clipboard.copy", "share.invoke"})
            QCOMPARE_JSON(rejection(web->callAndWait(QString::fromLatin1(method), QStringLiteral("{text: 'x'}"))),
                          code(401, "login required"));
        const Json refused = code(1004, "a user gesture is required");
        QCOMPARE_JSON(rejection(web->callAndWait(QStringLiteral("nav.openUrl"),
                                                 QStringLiteral("{url: 'https://example.com/x'}"))),
                      refused);
        QVERIFY(m_opener->opened.isEmpty());

        // One click opens one address.
        QVERIFY(clickMiddle(web->window(), qobject_cast<QQuickItem*>(web->view())));
        QVERIFY(WebViewHarness::waitUntil([&] { return !web->json(QStringLiteral("R.second")).is_null(); }));
        QCOMPARE_JSON(resolved(web->outcome(QStringLiteral("first"))), "<undefined>");
        QCOMPARE_JSON(rejection(web->outcome(QStringLiteral("second"))), refused);
        QCOMPARE(m_opener->opened, QStringList{QStringLiteral("https://example.com/a")});
        QCOMPARE(m_desktop.opened, QStringList());
    }

    // No page, trusted or not, opens an address with a name and password.
    void credentialsInAnAddressAreRefused()
    {
        auto web = openBridgePage(BridgeTrust::trusted, testPage());
        for (const char* address : {"https://user:secret@example.com/", "https://bank.example@evil.example/"})
            QCOMPARE_JSON(rejection(web->callAndWait(QStringLiteral("nav.openUrl"),
                                                     QStringLiteral("{url: '%1'}").arg(QLatin1String(address)))),
                          code(1001, "url 不能包含用户信息"));
        QVERIFY(m_opener->opened.isEmpty());
    }

    // The terms and privacy pages show the service's document with scripts
    // off (the in-app page keeps them for other pages); its own markup
    // still loads.
    void agreementDocumentRunsNoScript_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("agreementType");
        QTest::addColumn<bool>("scripts");
        QTest::newRow("terms") << "qrc:/qt/qml/Qel/Terms/TermsPage.qml" << "user-agreement" << false;
        QTest::newRow("privacy") << "qrc:/qt/qml/Qel/Privacy/PrivacyPage.qml" << "privacy-policy" << false;
        QTest::newRow("other page") << "qrc:/qt/qml/Qel/WebPage/QelWebPage.qml" << "" << true;
    }
    void agreementDocumentRunsNoScript()
    {
        QFETCH(QString, page);
        QFETCH(QString, agreementType);
        QFETCH(bool, scripts);
        const QString suffix = QString::number(++m_pageCount);
        const QString path = QStringLiteral("/document") + suffix;
        m_server.page(path, "<!doctype html><body><img src='/static" + suffix.toUtf8() +
                                ".png'><script>new Image().src = '/beacon" + suffix.toUtf8() +
                                "'; var f = document.createElement('iframe'); f.src = '/frame" + suffix.toUtf8() +
                                "'; document.body.appendChild(f);</script></body>");
        const QString url = m_server.url(path).toString();
        UiHarness ui(m_container, QSize(400, 600));
        QVariantMap properties{{QStringLiteral("title"), QStringLiteral("Document")}};
        if (agreementType.isEmpty()) {
            properties[QStringLiteral("url")] = url;
        } else {
            ui.container().overrideWith(agreementProvider(agreementType), [url](Ref&) {
                auto* holder = new AgreementHolder();
                AgreementDocument document;
                document.url = url;
                holder->setState(AsyncValue<std::optional<AgreementDocument>>::data(document));
                return holder;
            });
        }
        QVERIFY(ui.load(page, properties));
        const QString image = QStringLiteral("/static") + suffix + QStringLiteral(".png");
        QVERIFY(WebViewHarness::waitUntil([&] {
            QObject* model = ui.findObject(QStringLiteral("webPageModel"));
            return model && !model->property("loading").toBool() && m_server.requests(image) == 1;
        }, 60000));
        if (scripts)
            QVERIFY(WebViewHarness::waitUntil([&] {
                return m_server.requests(QStringLiteral("/beacon") + suffix) == 1 &&
                       m_server.requests(QStringLiteral("/frame") + suffix) == 1;
            }));
        QCOMPARE(m_server.requests(QStringLiteral("/beacon") + suffix), scripts ? 1 : 0);
        QCOMPARE(m_server.requests(QStringLiteral("/frame") + suffix), scripts ? 1 : 0);
        ui.takeWarnings();
    }
};

int main(int argc, char** argv)
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    WebViewsHardeningTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_views.moc"
