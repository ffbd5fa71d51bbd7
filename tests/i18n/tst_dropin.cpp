// A language table dropped in beside English: this test is built from the
// generator's output for en.json plus a partial German table
// (tests/i18n/tables/de.json), so it checks the whole road a new table takes.

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

#include <QTest>

using namespace qel;

class DropInTest : public QObject {
  Q_OBJECT

 private:
  static const Translations& tree(AppLocale l) { return LocaleSettings::instance().translationsOf(l); }

 private slots:
  void typedTreeGivesTheLanguagesWording() {
    const Translations& de = tree(AppLocale::de);
    QCOMPARE(de.errors().network(), QStringLiteral("Netzwerkverbindungsfehler"));
    QCOMPARE(de.help().quickTips().title(), QStringLiteral("Kurztipps"));
    QCOMPARE(de.errors().httpFailed(502),
             QString::fromUtf8("Dienstanfrage fehlgeschlagen (HTTP 502). Bitte später erneut versuchen."));
    QCOMPARE(de.realData().devicesUsed(5, 2), QString::fromUtf8("2 von 5 Geräten belegt"));
    QCOMPARE(de.dialogs().firstUse().points().size(), 4);
    QCOMPARE(de.dialogs().firstUse().points().at(3), QStringLiteral("Bei Verstößen kann der Dienst beendet werden"));
    QVERIFY(&de.help() != &tree(AppLocale::en).help());
  }

  void lookupPrefersTheLanguageThenEnglish() {
    const Translations& de = tree(AppLocale::de);
    QCOMPARE(de["errors.network"].text(), QStringLiteral("Netzwerkverbindungsfehler"));
    QCOMPARE(de["desktop.tray.open"].text(), QString::fromUtf8("QEL öffnen"));
    QCOMPARE(*de["desktop.tray.connectivityResult"].call({{"result", "OK"}}), QStringLiteral("Verbindungstest: OK"));
    QCOMPARE(de["dialogs.firstUse.points.0"].text(), QString::fromUtf8("Nutzung nur für rechtmäßige Zwecke"));
    // Keys the table leaves out answer from English, typed or by key.
    QCOMPARE(de["errors.timeout"].text(), QStringLiteral("Request timed out"));
    QCOMPARE(de.errors().timeout(), QStringLiteral("Request timed out"));
    QCOMPARE(de.realData().devicesOnline(2), QStringLiteral("2 devices signed in"));
    // Nothing stays nothing; bad calls stay refused.
    QVERIFY(de["desktop.tray"].isNull());
    QVERIFY(de["Desktop.tray.open"].isNull());
    QVERIFY(!de["errors.httpFailed"].call({{"code", 1}}).has_value());
  }

  void otherRootsAreUntouched() {
    QCOMPARE(tree(AppLocale::en).errors().network(), QStringLiteral("Network connection error"));
    QCOMPARE(tree(AppLocale::en)["realData.devicesUsed"].call({{"used", 2}, {"limit", 5}}).value(),
             QStringLiteral("2 of 5 devices used"));
    QCOMPARE(tree(AppLocale::zhTw).errors().network(), QStringLiteral("Network connection error"));
    QVERIFY(textCatalog().tables[int(AppLocale::de)] != nullptr);
    QVERIFY(textCatalog().tables[int(AppLocale::zhTw)] == nullptr);
  }
};

QTEST_GUILESS_MAIN(DropInTest)
#include "tst_dropin.moc"
