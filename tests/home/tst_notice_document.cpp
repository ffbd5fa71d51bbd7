// The home notice's HTML view: how a fragment becomes a themed document, a
// complete document passes unchanged, the page keeps the colours it opened
// with, and the view follows no navigation but loading its own document once.

#include "feature/home/notice_document.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;

class TestNoticeDocument : public QObject {
    Q_OBJECT
private slots:
    void wrapping_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("contains");
        QTest::newRow("light fragment") << "<p>Hi</p>" << false
                                        << QStringList{"charset=\"utf-8\"", "width=device-width, initial-scale=1",
                                                       "color:#1F2937", "background:#FFFFFF", "a{color:#4338CA;}",
                                                       "15px/1.6", "margin:16px", "max-width:100%",
                                                       "<body><p>Hi</p></body>"};
        QTest::newRow("dark fragment") << "<p>Hi</p>" << true
                                       << QStringList{"color:#E5E7EB", "background:#0B1020", "a{color:#818CF8;}"};
        // Text that looks like an argument marker stays as it is.
        QTest::newRow("percent signs") << "50%1 off %2" << false << QStringList{"<body>50%1 off %2</body>"};
    }
    void wrapping()
    {
        QFETCH(QString, html);
        QFETCH(bool, dark);
        QFETCH(QStringList, contains);
        const QString page = wrapHtml(html, dark);
        for (const QString& part : contains)
            QVERIFY2(page.contains(part), qPrintable(part));
    }

    void completeDocumentPassesUnchanged()
    {
        const QString own = QStringLiteral("<html><body style=\"color:red\">Own</body></html>");
        QCOMPARE(wrapHtml(own, true), own);
        QCOMPARE(wrapHtml(own, false), own);
    }

    void documentIsFixedOnceRead()
    {
        NoticeDocument doc;
        doc.setHtml(QStringLiteral("<p>x</p>"));
        const QString first = doc.document();
        QVERIFY(first.contains(QStringLiteral("#FFFFFF")));
        QSignalSpy changes(&doc, &NoticeDocument::documentChanged);
        doc.setDark(true);
        doc.setHtml(QStringLiteral("<p>other</p>"));
        QCOMPARE(doc.document(), first);
        QCOMPARE(changes.count(), 0);
    }

    void viewStaysOnItsDocument()
    {
        NoticeDocument doc;
        const QUrl data(QStringLiteral("data:text/html;charset=UTF-8,%3Cp%3Ex%3C/p%3E"));
        // A frame inside the page, a web link or a file never load in the view.
        QVERIFY(!doc.admit(data, false));
        QVERIFY(!doc.admit(QUrl(QStringLiteral("https://promo.test/")), true));
        QVERIFY(!doc.admit(QUrl(QStringLiteral("file:///etc/passwd")), true));
        // Its own document once; nothing after, not even the same one again.
        QVERIFY(doc.admit(data, true));
        QVERIFY(!doc.admit(data, true));
        QVERIFY(!doc.admit(QUrl(QStringLiteral("https://promo.test/")), true));
    }
};

QTEST_GUILESS_MAIN(TestNoticeDocument)
#include "tst_notice_document.moc"
