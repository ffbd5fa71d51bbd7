// The desktop redirect resolver against the local service: chains, the hop
// limit, missing locations, error statuses, unsupported targets, time-outs
// on the fake clock and the local-proxy transport.

#include "core/network/desktop_redirect_resolver.h"
#include "core/network/desktop_transport.h"
#include "foundation/utils/clock.h"
#include "service/counting_proxy.h"
#include "service/operator_service.h"

#include <QTest>

using namespace qel;
// Lets the switch travel through a test table column as a variant. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(qel::service::ServiceSwitch)

namespace {

// Filled by a running resolution and polled by the test. On success the error stays unset.
struct Resolution {
    bool done = false;
    QString url;
    std::optional<QString> error;
    QUrl errorUri;
};

// All parameters are taken by value because the coroutine goes on after its caller has returned.
// The shared pointer keeps the result alive even when a test gives up early.
QCoro::Task<void> resolveInto(QString url, bool viaProxy, std::shared_ptr<Resolution> out)
{
    // Only the resolver's own exception is turned into a result. With any other, "done" stays
    // false and the waiting test fails.
    try {
        out->url = co_await resolveDesktopRedirectUrl(url, viaProxy);
    } catch (const DesktopRedirectException& e) {
        out->error = e.message();
        out->errorUri = e.uri();
    }
    // Set last, so whoever sees it true can read the other fields.
    out->done = true;
}

// The task object is dropped on purpose: the coroutine has already started and runs on by itself,
// driven by the test's event loop.
std::shared_ptr<Resolution> resolve(const QString& url, bool viaProxy = false)
{
    auto out = std::make_shared<Resolution>();
    resolveInto(url, viaProxy, out);
    return out;
}

}  // namespace

// Each test and each table row gets a new service, so switches and counted requests do not carry
// over.
class RedirectTest : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;
    QString base() const { return m_service->baseUrl(); }

private slots:
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        QVERIFY(m_service->start());
    }
    void cleanup() { m_service.reset(); }

    void shouldResolve_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("resolve");
        QTest::newRow("redirect path") << "https://127.0.0.1/api/redirect/quick-start" << true;
        QTest::newRow("agreement path") << "https://127.0.0.1/api/agreement/x" << false;
        // The bracket is never closed, so this is no valid address; the answer is false, not an
        // error.
        QTest::newRow("unparsable") << "http://[::1" << false;
    }
    void shouldResolve()
    {
        QFETCH(QString, url);
        QFETCH(bool, resolve);
        QCOMPARE(shouldResolveDesktopRedirect(url), resolve);
    }

    void chains_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("switchPath");
        QTest::addColumn<service::ServiceSwitch>("sw");
        QTest::addColumn<QString>("finalPath");   // empty: fails
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("errorPath");
        QTest::addColumn<int>("requests");
        using S = service::ServiceSwitch;
        // The page /hop/N redirects to the next lower number and /hop/0 answers for good. The
        // query of the start address is not carried over to the target.
        QTest::newRow("relative location") << "/hop/1?k=v" << "" << S{} << "/hop/0" << "" << "" << 2;
        // The limit itself still passes: pages 5 down to 0 make six requests.
        QTest::newRow("five redirects") << "/hop/5" << "" << S{} << "/hop/0" << "" << "" << 6;
        // Pages 6 down to 1 are requested, and the sixth redirect is refused before /hop/0 is
        // asked. The error names the start address, not the page where it stopped.
        QTest::newRow("six redirects") << "/hop/6" << "" << S{} << "" << "桌面页面重定向次数超过限制" << "/hop/6" << 6;
        // The switch turns the last page into a redirect without a target. Here the error names
        // the page that gave the bad answer.
        QTest::newRow("missing location") << "/hop/1" << "/hop/0" << S{.httpStatus = 302} << ""
                                          << "桌面页面重定向缺少 Location" << "/hop/0" << 2;
        QTest::newRow("blank location") << "/hop/0" << "/hop/0" << S{.httpStatus = 302, .location = QStringLiteral("  ")} << ""
                                        << "桌面页面重定向缺少 Location" << "/hop/0" << 1;
        QTest::newRow("404") << "/hop/2" << "/hop/1" << S{.httpStatus = 404} << "" << "桌面页面返回 HTTP 404" << "/hop/1" << 2;
        // In the 3xx range but no redirect, so the page's address is taken as the result.
        QTest::newRow("304 is final") << "/hop/1" << "/hop/0" << S{.httpStatus = 304} << "/hop/0" << "" << "" << 2;
        // The one request is for the page itself; the target is refused without another. With no
        // error path given, the reported address is not compared.
        QTest::newRow("mailto target") << "/hop/0" << "/hop/0" << S{.httpStatus = 302, .location = QStringLiteral("mailto:a@b.c")} << ""
                                       << "Unsupported redirect URL" << "" << 1;
    }
    void chains()
    {
        QFETCH(QString, path);
        QFETCH(QString, switchPath);
        QFETCH(service::ServiceSwitch, sw);
        QFETCH(QString, finalPath);
        QFETCH(QString, error);
        QFETCH(QString, errorPath);
        QFETCH(int, requests);
        if (!switchPath.isEmpty())
            m_service->setSwitch(switchPath, sw);
        auto out = resolve(base() + path);
        QTRY_VERIFY(out->done);
        // Checked for failures too, which shows that a refused redirect sent nothing further.
        QCOMPARE(m_service->requests().size(), requests);
        if (finalPath.isEmpty()) {
            QCOMPARE(out->error.value_or(QString()), error);
            if (!errorPath.isEmpty())
                QCOMPARE(out->errorUri, QUrl(base() + errorPath));
        } else {
            QVERIFY2(!out->error, qPrintable(out->error.value_or(QString())));
            QCOMPARE(out->url, base() + finalPath);
        }
    }

    void finalAddressKeepsItsQuery()
    {
        // The target's own query must survive, while "x=1" from the start address is gone.
        m_service->setSwitch(QStringLiteral("/api/redirect/q"), {.httpStatus = 302, .location = QStringLiteral("/hop/0?token=abc")});
        auto out = resolve(base() + QStringLiteral("/api/redirect/q?x=1"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->url, base() + QStringLiteral("/hop/0?token=abc"));
    }

    void timeoutOnFakeClock()
    {
        // In place before the request is made, so that the time-out's timer is set on this clock.
        ScopedFakeClock clock;
        m_service->setSwitch(QStringLiteral("/hop/0"), {.delayMs = 60000});
        auto out = resolve(base() + QStringLiteral("/hop/0"));
        // Time may move only after the request has arrived, otherwise it could pass before the
        // time-out is running.
        QTRY_COMPARE(m_service->requests().size(), 1);
        // The time-out runs from the send, and nothing else is waiting before it.
        QCOMPARE(clock->msUntilNextTimer(), std::optional<qint64>(10000));
        // One millisecond short of the 10000 nothing has happened; the next one ends the request.
        clock->advance(9999);
        QVERIFY(!out->done);
        clock->advance(1);
        QTRY_VERIFY(out->done);
        QCOMPARE(out->error.value_or(QString()), QStringLiteral("Request failed: HttpError.ReceiveTimeout"));
        QCOMPARE(out->errorUri, QUrl(base() + QStringLiteral("/hop/0")));
    }

    void refusedConnection()
    {
        // Taken while the service is still up, then used after it has closed, so nothing listens
        // at that address.
        const QString url = base() + QStringLiteral("/hop/0");
        m_service->close();
        auto out = resolve(url);
        QTRY_VERIFY(out->done);
        QCOMPARE(out->error.value_or(QString()), QStringLiteral("Request failed: HttpError.ConnectionError"));
    }

    void followsTheLocalProxy()
    {
        service::CountingProxy proxy;
        // The resolver is told only to use the proxy, not where it is, so the proxy must already
        // listen on this fixed port.
        QVERIFY(proxy.start(kLocalProxyPort));
        auto out = resolve(base() + QStringLiteral("/hop/2"), true);
        QTRY_VERIFY(out->done);
        QVERIFY(!out->error);
        // Pages 2, 1 and 0: every hop goes through the proxy, not just the first.
        QCOMPARE(proxy.count(), 3);
    }
};

QTEST_GUILESS_MAIN(RedirectTest)
#include "tst_redirect.moc"
