// Escape over a sheet in the real client program closes that sheet only:
// the page under it stays, so the user's next click lands where it was
// meant; a second Escape then leaves the page for home. Each of Settings'
// choice sheets (routing mode, language, what closing the window does) and
// the profile's sign-out sheet.

#include "paths_client.h"

using namespace qel;
using namespace qel::test;

class TestSheetEscape : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    ClientProcess& client() { return m_paths.client; }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        QVERIFY(m_paths.start());
    }

    void cleanupTestCase() { client().stop(); }

    void escapeClosesTheSheetOnly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("way");  // from home; a drawer entry opens the drawer first
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("sheet");  // an item shown only while the sheet is open
        QTest::newRow("routing mode") << "/settings" << "settingsButton" << "routeModeRow" << "choiceSheet";
        QTest::newRow("language") << "/settings" << "settingsButton" << "languageRow" << "choiceSheet";
        QTest::newRow("close behaviour") << "/settings" << "settingsButton" << "closeBehaviorRow" << "choiceSheet";
        QTest::newRow("sign out") << "/profile" << "drawerAccount" << "signOutRow" << "signOutConfirm";
    }
    void escapeClosesTheSheetOnly()
    {
        QFETCH(QString, path);
        QFETCH(QString, way);
        QFETCH(QString, row);
        QFETCH(QString, sheet);
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
        if (way.startsWith(u"drawer"))
            QVERIFY(m_paths.openDrawer());
        QVERIFY(m_paths.tap(way));
        QVERIFY2(m_paths.reaches(path), m_paths.log());

        QVERIFY(m_paths.tap(row));
        QVERIFY2(client().waitFor(sheet, 10'000), m_paths.log());
        QVERIFY(client().key(QStringLiteral("Escape")));
        QVERIFY(client().waitUntil([&] { return !client().visible(sheet); }, 10'000));
        QVERIFY(m_paths.settled());
        QCOMPARE(client().routePath(), path);

        // Nothing is open now: Escape leaves the page.
        QVERIFY(client().key(QStringLiteral("Escape")));
        QVERIFY2(m_paths.reaches(QStringLiteral("/")), qPrintable(client().routePath()));
    }
};

QTEST_MAIN(TestSheetEscape)
#include "tst_sheet_escape.moc"
