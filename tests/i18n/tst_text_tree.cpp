// The typed tree: lazily made sections kept per root, each language's own
// section classes, member kinds, the build options that change nothing, and
// the languages that have no table yet answering from English.

#include "core/localization/locale_settings.h"
#include "gen/translation_languages.h"

#include <QTest>

using namespace qel;

// Checks the objects behind the typed accessors, mostly by address and dynamic type, and checks
// that their texts agree with the lookup by dotted key. The trees come from LocaleSettings and are
// compared with each other, with a separately built tree and with fixed English texts. Slots that
// run once per language pass the AppLocale through the row as an int and cast it back.
class TextTreeTest : public QObject {
  Q_OBJECT

 private:
  static const Translations& tree(AppLocale l) { return LocaleSettings::instance().translationsOf(l); }

  // Read through the English base types, as screens do: every section on
  // the way is of the language's own class, and the language's typed
  // accessors hand out the same objects.
  template <class Root, class Help, class QuickTips, class Tray, class SmartMode>
  static void checkLanguageClasses(AppLocale l) {
    const Translations& t = tree(l);
    // The cast gives null if the root is of another class. The check after it must stay ahead of
    // the last two comparisons, which read through typed.
    const Root* typed = dynamic_cast<const Root*>(&t);
    QVERIFY(typed);
    QVERIFY(dynamic_cast<const Help*>(&t.help()));
    QVERIFY(dynamic_cast<const QuickTips*>(&t.help().quickTips()));
    QVERIFY(dynamic_cast<const Tray*>(&t.desktop().tray()));
    QVERIFY(dynamic_cast<const SmartMode*>(&t.dialogs().vipRequired().benefits().smartMode()));
    // Compares addresses, not texts. The cast to the English base gives both sides the same
    // pointer type, so equality means the typed and the base route reach one object.
    QCOMPARE(static_cast<const StringsHelpQuickTipsEn*>(&typed->help().quickTips()), &t.help().quickTips());
    QCOMPARE(static_cast<const StringsDesktopTrayEn*>(&typed->desktop().tray()), &t.desktop().tray());
  }

 private slots:
  void sectionsAreMadeOnceAndKeptPerRoot() {
    const Translations& en = tree(AppLocale::en);
    const Translations& de = tree(AppLocale::de);
    // Two calls must give the same address, so a section made anew for each call would fail. The
    // next lines ask the same of sections further down.
    QCOMPARE(&en.help(), &en.help());
    QCOMPARE(&en.help().faq().howToConnect(), &en.help().faq().howToConnect());
    QCOMPARE(&en.dialogs().vipRequired().benefits(), &en.dialogs().vipRequired().benefits());
    QVERIFY(&de.help() != &en.help());
    // The free function and LocaleSettings must hand out the same root, not two equal ones.
    QCOMPARE(&translations(AppLocale::de), &de);
  }

  void everySectionIsOfTheLanguagesClass() {
// The first argument is the enumerator and the second the class suffix, so (zhTw, ZhTw) yields
// StringsHelpQuickTipsZhTw for AppLocale::zhTw. A failed QVERIFY returns only from the helper, so
// the macro asks currentTestFailed() and leaves the slot itself.
#define QEL_LANGUAGE_CLASSES(member, L)                                                                           \
  checkLanguageClasses<Strings##L, StringsHelp##L, StringsHelpQuickTips##L, StringsDesktopTray##L,                \
                       StringsDialogsVipRequiredBenefitsSmartMode##L>(AppLocale::member);                          \
  if (QTest::currentTestFailed()) return;
    QEL_LANGUAGE_CLASSES(de, De)
    QEL_LANGUAGE_CLASSES(es, Es)
    QEL_LANGUAGE_CLASSES(fr, Fr)
    QEL_LANGUAGE_CLASSES(ja, Ja)
    QEL_LANGUAGE_CLASSES(ko, Ko)
    QEL_LANGUAGE_CLASSES(zh, Zh)
    QEL_LANGUAGE_CLASSES(zhTw, ZhTw)
#undef QEL_LANGUAGE_CLASSES
    const Translations& en = tree(AppLocale::en);
    // The other languages' classes derive from the English one, so a dynamic_cast would accept
    // them here. typeid demands exactly the English class.
    QCOMPARE(typeid(en.help().quickTips()), typeid(StringsHelpQuickTipsEn));
  }

  void buildOptionsChangeNothing_data() {
    QTest::addColumn<int>("locale");
    for (AppLocale l : kAppLocales) QTest::newRow(qPrintable(storedName(l))) << int(l);
  }

  void buildOptionsChangeNothing() {
    QFETCH(int, locale);
    TranslationBuildOptions options;
    // One plain and one parameterised key are overridden, and the resolvers return fixed plural
    // forms. If any of this took effect, the built tree would differ from the runtime one.
    options.overrides.insert(QStringLiteral("errors.network"), QStringLiteral("overridden"));
    options.overrides.insert(QStringLiteral("realData.daysLeft"), QStringLiteral("overridden"));
    options.cardinalResolver = [](double) { return QStringLiteral("few"); };
    options.ordinalResolver = [](double) { return QStringLiteral("two"); };
    // This tree belongs to the test and is destroyed with it, while runtime stays with the
    // settings.
    const std::unique_ptr<Translations> built = translationBuilder(AppLocale(locale))(options);
    const Translations& runtime = tree(AppLocale(locale));
    QVERIFY(built.get() != &runtime);
    QCOMPARE(built->locale(), AppLocale(locale));
    const TextCatalog& c = textCatalog();
    for (int i = 0; i < c.keyCount; ++i) {
      const QString key = QString::fromLatin1(c.keys[i].key);
      const TextEntry a = (*built)[key];
      const TextEntry b = runtime[key];
      QVariantMap args;
      for (const QString& name : a.parameterNames()) {
        // Makes up a valid argument for each parameter: 1 for an integer, the parameter's own name
        // for a text. history.dayTotal gets n = 1 and time = "time".
        args.insert(name, a.parameterKind(name) == ParamKind::Integer ? QVariant(1) : QVariant(name));
      }
      // The kind decides how an entry is read, since call() on a plain text is refused.
      QCOMPARE(a.isParameterised() ? a.call(args).value() : a.text(), b.isParameterised() ? b.call(args).value() : b.text());
    }
    // The loop went through dotted keys. These two lines read the overridden keys through the
    // typed accessors as well.
    QCOMPARE(built->errors().network(), runtime.errors().network());
    QCOMPARE(built->realData().daysLeft(1), runtime.realData().daysLeft(1));
  }

  void rootsKnowTheirLanguage() {
    for (AppLocale l : kAppLocales) QCOMPARE(tree(l).locale(), l);
    QVERIFY(dynamic_cast<const StringsZhTw*>(&tree(AppLocale::zhTw)));
    QVERIFY(dynamic_cast<const StringsDe*>(&tree(AppLocale::de)));
  }

  void membersOfEachKind() {
    const Translations& t = tree(AppLocale::en);
    QCOMPARE(t.dialogs().update().later(), QStringLiteral("Later"));
    // This is a plain text, so the accessor takes no argument and the braces come out unfilled.
    QCOMPARE(t.app().version(), QStringLiteral("Version {version}"));
    QCOMPARE(t.errors().httpFailed(502), QStringLiteral("Service request failed (HTTP 502). Please try again later."));
    // Positional parameters follow name order: limit, then used.
    QCOMPARE(t.realData().devicesUsed(5, 2), QStringLiteral("2 of 5 devices used"));
    QCOMPARE(t.history().dayTotal(3, QStringLiteral("1 h 5 min")), QString::fromUtf8("Connections: 3 · 1 h 5 min"));
    // Name order again: current, label, latest. All three are strings, so the compiler would not
    // notice a swap.
    QCOMPARE(t.settings().versionWithUpdate(QStringLiteral("1.2.0"), QStringLiteral("Update Available"),
                                            QStringLiteral("1.3.0")),
             QStringLiteral("v1.2.0 (Update Available: 1.3.0)"));
    // Members whose names are C++ words carry a trailing underscore.
    QCOMPARE(t.auth().and_(), QStringLiteral(" and "));
    QCOMPARE(t.auth().or_(), QStringLiteral("or"));
    QCOMPARE(t.common().delete_(), QStringLiteral("Delete"));
    QCOMPARE(t.realData().protected_(), QStringLiteral("Protected"));
    // Keys reached by dotted key elsewhere are typed here too.
    QCOMPARE(t.help().ctaCard().button(), t["help.ctaCard.button"].text());
    QCOMPARE(t.dialogs().logout().desc(), t["dialogs.logout.desc"].text());
    QCOMPARE(t.desktop().webview().showWindow(), t["desktop.webview.showWindow"].text());
  }

  void parameterisedTextAsAFunctionValue() {
    const auto& vip = tree(AppLocale::en).vip();
    for (bool premium : {true, false}) {
      // Both members take one string and return the same type, which lets the conditional choose
      // between their pointers. The call then needs an object, given by vip.*label.
      const auto label = premium ? &StringsVipEn::renewWithPrice : &StringsVipEn::buyNow;
      const QString text = (vip.*label)(QString::fromUtf8("¥30"));
      QCOMPARE(text, QString::fromUtf8(premium ? "Renew · ¥30" : "Buy now · ¥30"));
    }
  }

  void listIsFreshOnEveryRead() {
    const auto& firstUse = tree(AppLocale::en).dialogs().firstUse();
    QStringList points = firstUse.points();
    QCOMPARE(points.size(), 4);
    // The list and the keys points.0 to points.3 must give the same items in the same order.
    for (int i = 0; i < 4; ++i) QCOMPARE(points[i], tree(AppLocale::en)[QStringLiteral("dialogs.firstUse.points.%1").arg(i)].text());
    // Changes the caller's list in content and length; the next reads must still give four items
    // and the old first one.
    points[0] = QStringLiteral("changed");
    points.append(QStringLiteral("fifth"));
    QCOMPARE(firstUse.points().size(), 4);
    QCOMPARE(firstUse.points().front(), QStringLiteral("Use is limited to lawful purposes only"));
  }

  void languagesWithoutTablesAnswerFromEnglish_data() {
    QTest::addColumn<int>("locale");
    for (AppLocale l : kAppLocales) QTest::newRow(qPrintable(storedName(l))) << int(l);
  }

  void languagesWithoutTablesAnswerFromEnglish() {
    QFETCH(int, locale);
    const Translations& t = tree(AppLocale(locale));
    const Translations& en = tree(AppLocale::en);
    // A null entry in tables, indexed by the AppLocale value, marks a language without a table.
    // English has one but is let through, and so is compared with itself.
    if (textCatalog().tables[locale] != nullptr && locale != int(AppLocale::en)) QSKIP("this language has its table");
    QCOMPARE(t.errors().network(), en.errors().network());
    // The fixed text guards the comparison above, which two equally wrong answers would also pass.
    QCOMPARE(t["errors.network"].text(), QStringLiteral("Network connection error"));
    QCOMPARE(t.help().quickTips().tip2(), en.help().quickTips().tip2());
    QCOMPARE(*t["realData.devicesUsed"].call({{"used", 2}, {"limit", 5}}), QStringLiteral("2 of 5 devices used"));
    // The record must point at the English table itself, not at a copy with equal texts.
    QCOMPARE(t.baseRecord().table, textCatalog().tables[int(AppLocale::en)]);
  }
};

// The slots need no window or font, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TextTreeTest)
#include "tst_text_tree.moc"
