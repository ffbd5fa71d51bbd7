// What the gallery's pictures show, measured on the entries themselves:
// every tier badge inside the window, the tray's template pictures standing
// out from their tiles, nothing drawn outside the line-permission banner's
// round corners, the drawer's "(Update Available: 1.3.0)" kept on one line,
// and a toast leaving the page's first title readable.

#include "gallery_shot.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

QList<QQuickItem*> itemsOfType(const GalleryShot& shot, const char* type)
{
    QList<QQuickItem*> out;
    for (QQuickItem* item : shot.items())
        if (QByteArray(item->metaObject()->className()).startsWith(type))
            out << item;
    return out;
}

QRectF sceneBox(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

class TestGalleryPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1000") << 1000;
    }

    // All thirty badges of each block lie inside the window.
    void tierBadgesFitTheWindow()
    {
        QFETCH_GLOBAL(int, width);
        GalleryShot shot(QStringLiteral("tier-badges"), false, width);
        QVERIFY(shot.shown());
        const QList<QQuickItem*> badges = itemsOfType(shot, "QelTierBadge");
        QCOMPARE(badges.size(), 60);
        QString cut;
        for (QQuickItem* badge : badges) {
            const QRectF box = sceneBox(badge);
            if (box.left() < 0 || box.right() > width)
                cut += QStringLiteral("tier %1 at %2 px: %3 to %4; ")
                           .arg(badge->property("tier").toInt())
                           .arg(badge->property("size").toInt())
                           .arg(box.left())
                           .arg(box.right());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // The tray pictures are template images, only their shape counts: on
    // their tiles they are tinted as a tray tints them, readable in both
    // themes.
    void trayPicturesStandOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void trayPicturesStandOut()
    {
        QFETCH_GLOBAL(int, width);
        QFETCH(bool, dark);
        GalleryShot shot(QStringLiteral("icons-and-images"), dark, width);
        QVERIFY(shot.shown());
        QList<QQuickItem*> pictures;
        for (QQuickItem* item : shot.items())
            if (item->objectName() == QLatin1String("trayPicture"))
                pictures << item;
        QCOMPARE(pictures.size(), 3);
        for (QQuickItem* picture : pictures) {
            const double ratio = pictureContrast(shot.ui(), picture);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 stands out at %2:1")
                                                  .arg(picture->property("asset").toString())
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }

    // Outside the banner's rounded top corners the window shows what it
    // shows without the banner: no square patch behind the curve.
    void bannerDrawsNothingOutsideItsCorners_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("dark");
        for (const char* entry : {"home-line-permission-vip", "home-line-permission-invite"})
            for (bool dark : {false, true})
                QTest::addRow("%s, %s", entry, dark ? "dark" : "light") << QString::fromLatin1(entry) << dark;
    }
    void bannerDrawsNothingOutsideItsCorners()
    {
        QFETCH_GLOBAL(int, width);
        QFETCH(QString, entry);
        QFETCH(bool, dark);
        GalleryShot shot(entry, dark, width);
        QVERIFY(shot.shown());
        QQuickItem* banner = shot.find(QStringLiteral("linePermissionBanner"));
        QVERIFY(banner);
        const WithAndWithout shots = withAndWithout(shot.ui(), banner);
        const QRect box = shots.box;
        QString seen;
        // Well outside a 24 px curve, in both corners.
        for (const QPoint at : {QPoint(1, 1), QPoint(3, 2), QPoint(2, 4), QPoint(5, 1), QPoint(1, 6)}) {
            for (const QPoint p : {box.topLeft() + at, box.topRight() + QPoint(-at.x(), at.y())}) {
                const QColor with(shots.with.pixel(p));
                const QColor without(shots.without.pixel(p));
                const int diff = std::max({std::abs(with.red() - without.red()), std::abs(with.green() - without.green()),
                                           std::abs(with.blue() - without.blue())});
                if (diff > 3)
                    seen += QStringLiteral("(%1, %2): %3 over %4; ").arg(p.x()).arg(p.y()).arg(with.name(), without.name());
            }
        }
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // The version line after a check that found 1.3.0: whatever the
    // language, the parenthesis with the label and the new version is never
    // broken across lines, and nothing of it is cut.
    void updateLabelKeepsItsVersion_data()
    {
        QTest::addColumn<int>("locale");
        for (AppLocale l : kAppLocales)
            QTest::newRow(qPrintable(storedName(l))) << int(l);
    }
    void updateLabelKeepsItsVersion()
    {
        QFETCH_GLOBAL(int, width);
        QFETCH(int, locale);
        GalleryShot shot(QStringLiteral("home-drawer-update-available"), false, width, AppLocale(locale));
        QVERIFY(shot.shown());
        QQuickItem* line = shot.find(QStringLiteral("drawerVersion"));
        QVERIFY(line);
        const QString text = line->property("text").toString();
        QVERIFY2(text.contains(QStringLiteral("1.3.0")), qPrintable(text));
        QVERIFY2(!line->property("truncated").toBool(), qPrintable(text));
        const qsizetype open = std::max(text.indexOf(u'('), text.indexOf(QChar(0xFF08)));
        const qsizetype close = std::max(text.lastIndexOf(u')'), text.lastIndexOf(QChar(0xFF09)));
        QVERIFY2(open > 0 && close > open, qPrintable(text));

        // The lines the text is laid out in, as the item lays it out.
        QTextLayout layout(text, line->property("font").value<QFont>());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapMode(line->property("wrapMode").toInt()));
        layout.setTextOption(option);
        layout.beginLayout();
        QList<int> starts;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(line->width());
            starts << l.textStart();
        }
        layout.endLayout();
        QCOMPARE(starts.size(), line->property("lineCount").toInt());
        for (int start : std::as_const(starts))
            QVERIFY2(start <= open || start > close,
                     qPrintable(QStringLiteral("\"%1/%2\"").arg(text.left(start), text.mid(start))));
    }

    // A toast raised while the membership page waits for the payment's
    // answer lies in the header's row: never over the first card's texts,
    // whatever the language, and beside the back button when the message is
    // short enough to stand between the header's buttons.
    void toastLeavesThePageReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("locale");
        QTest::addColumn<bool>("buttonsInSight");
        QTest::newRow("en, light") << false << int(AppLocale::en) << true;
        QTest::newRow("en, dark") << true << int(AppLocale::en) << true;
        for (AppLocale l : {AppLocale::de, AppLocale::fr, AppLocale::ja})
            QTest::newRow(qPrintable(storedName(l))) << false << int(l) << false;
    }
    void toastLeavesThePageReadable()
    {
        QFETCH_GLOBAL(int, width);
        QFETCH(bool, dark);
        QFETCH(int, locale);
        QFETCH(bool, buttonsInSight);
        GalleryShot shot(QStringLiteral("membership-pending"), dark, width, AppLocale(locale));
        QVERIFY(shot.shown());
        QQuickItem* toast = shot.find(QStringLiteral("toastCard"));
        QVERIFY(toast);
        const QRectF covered = sceneBox(toast);
        QQuickItem* card = shot.find(QStringLiteral("nonPremiumCard"));
        QVERIFY(card);
        QList<QQuickItem*> kept;
        if (buttonsInSight) {
            kept << shot.find(QStringLiteral("headerBack")) << shot.find(QStringLiteral("ordersButton"));
            QVERIFY(kept[0] && kept[1]);
        }
        QList<QQuickItem*> inCard{card};
        for (qsizetype i = 0; i < inCard.size(); ++i)
            inCard << inCard[i]->childItems();
        int texts = 0;
        for (QQuickItem* item : std::as_const(inCard)) {
            if (item->inherits("QQuickText") && item->isVisible() && !item->property("text").toString().isEmpty()) {
                kept << item;
                ++texts;
            }
        }
        QVERIFY(texts >= 2);
        for (QQuickItem* item : std::as_const(kept)) {
            const QRectF box = sceneBox(item);
            const QString name = item->objectName().isEmpty() ? item->property("text").toString() : item->objectName();
            QVERIFY2(!covered.intersects(box),
                     qPrintable(QStringLiteral("the toast (%1 to %2 px down, %3 to %4 across) covers %5 (%6 to %7 px down)")
                                    .arg(covered.top()).arg(covered.bottom()).arg(covered.left()).arg(covered.right())
                                    .arg(name).arg(box.top()).arg(box.bottom())));
        }
    }
};

QTEST_MAIN(TestGalleryPictures)
#include "tst_gallery_pictures.moc"
