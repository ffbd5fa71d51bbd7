// The home notice's HTML view: the page keeps the colours it opened with, and
// the view follows no navigation but loading its own document once.

#include "core/web_page/web_navigation.h"
#include "feature/home/notice_document.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;

class TestNoticeDocument : public QObject {
    Q_OBJECT
private slots:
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
        QSignalSpy links(&doc, &NoticeDocument::linkActivated);
        const int typed = int(WebNavigationType::typed);
        const QUrl data(QStringLiteral("data:text/html;charset=UTF-8,%3Cp%3Ex%3C/p%3E"));
        // A frame inside the page, a web link or a file never load in the view.
        QVERIFY(!doc.admit(data, typed, false));
        QVERIFY(!doc.admit(QUrl(QStringLiteral("https://promo.test/")), typed, true));
        QVERIFY(!doc.admit(QUrl(QStringLiteral("file:///etc/passwd")), typed, true));
        // Its own document once; nothing after, not even the same one again.
        QVERIFY(doc.admit(data, typed, true));
        QVERIFY(!doc.admit(data, typed, true));
        QVERIFY(!doc.admit(QUrl(QStringLiteral("https://promo.test/")), typed, true));
        // None of these was a click.
        QCOMPARE(links.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNoticeDocument)
#include "tst_notice_document.moc"
