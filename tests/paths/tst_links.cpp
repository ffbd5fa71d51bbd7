// The links a guest follows in the real client program open the in-app web
// page under the link's title, and its back control returns to the page the
// link was on: home's notice ("View details"), Help's "User Guide" and
// "Live Chat", an announcement's link (under its link text) and the account cancellation
// agreement (sent as HTML). A link the service cannot resolve shows the
// "link unavailable" message instead and stays on the page.

#include "core/links/agreement_document.h"
#include "core/api/build_settings.h"
#include "paths_client.h"

using namespace qel;
using namespace qel::test;

namespace {

const QString kUnavailable = QStringLiteral("This link is not available yet. Please try again later.");

}  // namespace

class TestLinks : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    ClientProcess& client() { return m_paths.client; }

    // The web page shows under the title; its back control leads to `from`.
    void webPageOpensAndCloses(const QString& title, const QString& from)
    {
        QVERIFY2(m_paths.reaches(QStringLiteral("/web")), qPrintable(client().routePath() + m_paths.log()));
        QVERIFY(client().visible(QStringLiteral("linkWebPage")));
        QCOMPARE(client().get(QStringLiteral("headerTitle"), QStringLiteral("text")).toString(), title);
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(from));
    }
    void answer(const QString& path, const service::Json& data)
    {
        service::ServiceSwitch sw;
        sw.rawBody = service::OperatorService::envelope(0, {}, data, false);
        m_paths.service.setSwitch(path, sw);
    }
    bool openFromDrawer(const QString& entry, const QString& path)
    {
        return m_paths.reaches(QStringLiteral("/")) && m_paths.openDrawer() && m_paths.tap(entry) && m_paths.reaches(path);
    }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        service::Json notice{{"id", 7},
                             {"title", "Spring offer"},
                             {"content_html", "<p>Two months for one.</p>"},
                             {"h5_url", (m_paths.service.baseUrl() + QStringLiteral("/hop/0")).toStdString()},
                             {"created_at", 1700000000}};
        m_paths.service.world().data()["notices"] = notice;
        QVERIFY(m_paths.start());
    }

    void cleanupTestCase() { client().stop(); }

    void cleanup() { m_paths.service.clearSwitches(); }

    void homeNoticeViewDetails()
    {
        // The notice opens by itself once the start prompts are done, or
        // from its banner.
        if (!client().waitFor(QStringLiteral("dialogPrimary"), 20'000))
            QVERIFY2(m_paths.tap(QStringLiteral("noticeBanner")), m_paths.log());
        QVERIFY2(client().waitFor(QStringLiteral("dialogPrimary")), m_paths.log());
        QVERIFY(m_paths.tap(QStringLiteral("dialogPrimary")));
        webPageOpensAndCloses(QStringLiteral("Spring offer"), QStringLiteral("/"));
    }

    void helpUserGuideAndLiveChat()
    {
        QVERIFY(openFromDrawer(QStringLiteral("drawer_help"), QStringLiteral("/help")));
        // The service's quick-start redirect leads to one of its own pages.
        QVERIFY(m_paths.tap(QStringLiteral("userGuideRow")));
        webPageOpensAndCloses(QStringLiteral("User Guide"), QStringLiteral("/help"));

        m_paths.service.world().data()["redirects"]["customer-service"] =
            (m_paths.service.baseUrl() + QStringLiteral("/hop/0")).toStdString();
        QVERIFY(m_paths.tap(QStringLiteral("liveChatButton")));
        webPageOpensAndCloses(QStringLiteral("Live Chat"), QStringLiteral("/help"));
    }

    void unresolvedUserGuideShowsUnavailable()
    {
        if (client().routePath() != u"/help")
            QVERIFY(openFromDrawer(QStringLiteral("drawer_help"), QStringLiteral("/help")));
        answer(QStringLiteral("/api/redirect/quick-start"), service::Json{{"url", ""}});
        QVERIFY(m_paths.tap(QStringLiteral("userGuideRow")));
        QVERIFY2(client().waitForText(kUnavailable), m_paths.log());
        QCOMPARE(client().routePath(), QStringLiteral("/help"));
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
    }

    void announcementLink()
    {
        QVERIFY(openFromDrawer(QStringLiteral("drawer_announcements"), QStringLiteral("/announcements")));
        QVERIFY(client().waitFor(QStringLiteral("cardLink")));
        QVERIFY(m_paths.tap(QStringLiteral("cardLink")));
        // Under the link's own text.
        webPageOpensAndCloses(QStringLiteral("Read more"), QStringLiteral("/announcements"));
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
    }

    void accountCancellationAgreement()
    {
        QVERIFY(m_paths.navigate(QStringLiteral("push"), QStringLiteral("/delete-account")));
        QVERIFY(m_paths.reaches(QStringLiteral("/delete-account")));
        answer(ApiPaths::agreement(QStringLiteral("account-cancellation-agreement"), build::appKey()),
               service::Json{{"html", "<p>What deleting an account means.</p>"}});
        QVERIFY(m_paths.tap(QStringLiteral("cancellationAgreementLink")));
        webPageOpensAndCloses(QStringLiteral("Account Cancellation Agreement"), QStringLiteral("/delete-account"));

        // None at the service: the message, and the page stays.
        m_paths.service.clearSwitches();
        m_paths.service.world().data()["agreements"].erase("account-cancellation-agreement");
        QVERIFY(m_paths.tap(QStringLiteral("cancellationAgreementLink")));
        QVERIFY2(client().waitForText(kUnavailable), m_paths.log());
        QCOMPARE(client().routePath(), QStringLiteral("/delete-account"));
    }
};

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
