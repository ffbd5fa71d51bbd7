// Every legal document the real client program asks the local service for
// shows its text, reached the way a user reaches it: the Terms of Service
// and the Privacy Policy from About, the membership and auto-renewal
// agreements from the membership page's purchase bar, the account
// cancellation agreement from the delete-account page. A document the
// service does not have shows the page's failure text, and the client's
// log names the HTTP status it got.

#include "core/api/build_settings.h"
#include "core/links/agreement_document.h"
#include "paths_client.h"

using namespace qel;
using namespace qel::test;

class TestLegalPages : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    ClientProcess& client() { return m_paths.client; }

    bool fromHome(const QString& drawerEntry, const QString& path)
    {
        if (client().routePath() != u"/" && !(m_paths.navigate(QStringLiteral("go"), QStringLiteral("/")) &&
                                              m_paths.reaches(QStringLiteral("/"))))
            return false;
        return m_paths.openDrawer() && m_paths.tap(drawerEntry) && m_paths.reaches(path);
    }
    // The in-app web page shows the document: its title is the document's.
    bool webDocumentShows(const QString& page, const QString& title)
    {
        return client().waitUntil(
            [&] {
                return client().visible(page) &&
                       client().get(QStringLiteral("webPageView"), QStringLiteral("title")).toString() == title;
            },
            60'000);
    }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        QVERIFY(m_paths.start());
    }

    void cleanupTestCase() { client().stop(); }

    void termsAndPrivacyFromAbout_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("terms") << "termsLink" << "/terms" << "termsPageDocument" << "Terms of Service";
        QTest::newRow("privacy") << "privacyLink" << "/privacy" << "privacyPageDocument" << "Privacy Policy";
    }
    void termsAndPrivacyFromAbout()
    {
        QFETCH(QString, link);
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QVERIFY(fromHome(QStringLiteral("drawer_about"), QStringLiteral("/about")));
        QVERIFY(m_paths.tap(link));
        QVERIFY(m_paths.reaches(path));
        QVERIFY2(webDocumentShows(page, title), m_paths.log());
        QVERIFY(!client().visible(QStringLiteral("agreementFailure")));
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(QStringLiteral("/about")));
    }

    void membershipAgreements_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("heading");
        QTest::newRow("membership") << "membershipAgreementLink" << "Membership Service Agreement";
        QTest::newRow("auto-renewal") << "autoRenewalAgreementLink" << "Auto-Renewal Service Agreement";
    }
    void membershipAgreements()
    {
        QFETCH(QString, link);
        QFETCH(QString, heading);
        if (client().routePath() != u"/vip") {
            QVERIFY(fromHome(QStringLiteral("drawerUpgrade"), QStringLiteral("/vip")));
            QVERIFY(m_paths.chooseFirstPlan());
        }
        QVERIFY(m_paths.tap(link));
        QVERIFY2(client().waitUntil(
                     [&] {
                         return client().get(QStringLiteral("agreementBody"), QStringLiteral("text")).toString().contains(heading);
                     },
                     30'000),
                 m_paths.log());
        QVERIFY(!client().visible(QStringLiteral("agreementFailure")));
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(client().waitUntil([&] { return !client().visible(QStringLiteral("agreementBody")); }, 10'000));
        QCOMPARE(client().routePath(), QStringLiteral("/vip"));
    }

    void accountCancellationAgreement()
    {
        QVERIFY(fromHome(QStringLiteral("drawerAccount"), QStringLiteral("/profile")));
        QVERIFY(m_paths.tap(QStringLiteral("deleteAccountRow")));
        QVERIFY(m_paths.reaches(QStringLiteral("/delete-account")));
        QVERIFY(m_paths.tap(QStringLiteral("cancellationAgreementLink")));
        QVERIFY2(m_paths.reaches(QStringLiteral("/web")), m_paths.log());
        QVERIFY2(webDocumentShows(QStringLiteral("linkWebPage"), QStringLiteral("Account Cancellation Agreement")),
                 m_paths.log());
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(QStringLiteral("/delete-account")));
    }

    // A type the service does not know: the page's own failure text; the
    // log says what the service answered.
    void missingDocumentLogsItsStatus()
    {
        m_paths.service.world().data()["agreements"].erase("privacy-policy");
        QVERIFY(fromHome(QStringLiteral("drawer_about"), QStringLiteral("/about")));
        QVERIFY(m_paths.tap(QStringLiteral("privacyLink")));
        QVERIFY(m_paths.reaches(QStringLiteral("/privacy")));
        QVERIFY2(client().waitFor(QStringLiteral("agreementFailure"), 30'000), m_paths.log());
        QVERIFY(client().showsText(QStringLiteral("Page failed to load. Check your network and try again.")));
        // One line names the document and the status (app.log).
        bool named = false;
        for (const QByteArray& line : client().output().split('\n'))
            named = named || (line.contains("agreement privacy-policy") && line.contains("HTTP 404"));
        QVERIFY2(named, m_paths.log());
    }
};

QTEST_MAIN(TestLegalPages)
#include "tst_legal_pages.moc"
