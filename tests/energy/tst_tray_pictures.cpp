// The tray blinks while a connect runs, two pictures every half second. Each
// picture must be drawn once and set again as the same icon: a fresh icon per
// blink leaves scaled copies in the toolkit's pixmap cache under new keys, so
// the client's heap grew with every connect.

#include "feature/desktop/tray/tray_menu.h"
#include "feature/desktop/tray/tray_service.h"

#include <QApplication>
#include <QPalette>
#include <QSet>
#include <QtTest>

using namespace qel;

class TrayPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void blinkingReusesOnePicturePerStateUntilThePaletteChanges()
    {
        QtTrayService tray;
        const QString on = trayIconAsset(TrayIconState::connecting);
        const QString off = trayIconAsset(TrayIconState::disconnected);
        QSet<qint64> pictures;
        // Many connects' worth of blinks, then the connected picture.
        for (int blink = 0; blink < 40; ++blink) {
            tray.setIcon(blink % 2 ? off : on, true);
            QVERIFY(tray.icon() && !tray.icon()->icon().isNull());
            pictures.insert(tray.icon()->icon().cacheKey());
        }
        tray.setIcon(trayIconAsset(TrayIconState::connected), true);
        pictures.insert(tray.icon()->icon().cacheKey());
        QCOMPARE(pictures.size(), 3);

        // A template takes the palette's colours: a new palette draws anew,
        // and its pictures are then reused in turn.
        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Window, Qt::black);
        QApplication::setPalette(dark);
        tray.setIcon(on, true);
        const qint64 redrawn = tray.icon()->icon().cacheKey();
        QVERIFY(!pictures.contains(redrawn));
        tray.setIcon(off, true);
        tray.setIcon(on, true);
        QCOMPARE(tray.icon()->icon().cacheKey(), redrawn);
    }
};

QTEST_MAIN(TrayPicturesTest)
#include "tst_tray_pictures.moc"
