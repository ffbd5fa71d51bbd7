// Texts on the pages' coloured band, or on a see-through surface over it,
// read at 4.5:1 or better against what the window really draws behind
// them, in both themes and both widths, as the gallery shows the pages:
// the chosen feedback kind, a section title the list has scrolled onto the
// band, the account card's small print, history's totals.

#include "gallery_shot.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The text an item shows: the item itself, or the first text inside it.
QQuickItem* textOf(QQuickItem* item)
{
    QList<QQuickItem*> all{item};
    for (qsizetype i = 0; i < all.size(); ++i) {
        QQuickItem* at = all[i];
        if (!at)
            return nullptr;
        if (at->inherits("QQuickText") && at->isVisible() && !at->property("text").toString().isEmpty())
            return at;
        all << at->childItems();
    }
    return nullptr;
}

}  // namespace

class TestBandContrast : public QObject {
    Q_OBJECT

private slots:
    void textsReadOnTheBand_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");  // an objectName, or the text shown

        const auto each = [](const char* what, const char* entry, const QString& text) {
            for (bool dark : {false, true})
                for (int width : {400, 1000})
                    QTest::addRow("%s, %s, %d", what, dark ? "dark" : "light", width) << QString::fromLatin1(entry) << dark
                                                                                      << width << text;
        };
        // A chip over the form's frosted panel, where the band shows through.
        each("chosen feedback kind", "feedback-empty", QStringLiteral("kind_connection"));
        each("other feedback kind", "feedback-empty", QStringLiteral("kind_bug"));
        // The list scrolled so that the questions' title sits on the band.
        each("questions title", "help-faq-open", QStringLiteral("faqTitle"));
        each("questions title, no match", "help-search-none", QStringLiteral("faqTitle"));
        // The account card is glass over the band.
        each("signed in as", "profile-member", QStringLiteral("Signed in as"));
        each("account name", "profile-member", QStringLiteral("displayName"));
        // History's totals card is glass over the band as well.
        each("history totals label", "history-month", QStringLiteral("Downloaded"));
        each("history totals sessions", "history-month", QStringLiteral("Connections"));
    }

    void textsReadOnTheBand()
    {
        QFETCH(QString, entry);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, text);
        GalleryShot shot(entry, dark, width);
        QVERIFY(shot.shown());
        QQuickItem* item = textOf(shot.find(text));
        QVERIFY2(item, qPrintable(text));
        const std::optional<double> ratio = textContrast(shot.ui(), item);
        QVERIFY2(ratio, "nothing of the text is drawn");
        QVERIFY2(*ratio >= 4.5, qPrintable(QStringLiteral("\"%1\" reads at %2:1").arg(item->property("text").toString())
                                               .arg(*ratio, 0, 'f', 2)));
    }
};

QTEST_MAIN(TestBandContrast)
#include "tst_band_contrast.moc"
