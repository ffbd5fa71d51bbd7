// The display languages, the matching of platform locales and the language
// runtime with its providers.

#include "core/localization/app_locale_utils.h"
#include "core/localization/locale_settings.h"
#include "core/localization/text_lookup.h"
#include "core/localization/translation_provider.h"
#include "foundation/logger/log_record.h"
#include "gen/translations.h"

#include <QSignalSpy>
#include <QTest>

using namespace qel;

// Lets matching_data() use this type for its columns, since Qt Test stores test data by meta type.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Keeps only the warnings of the TextLookup logger, so a test can compare the whole list without
// lines from other loggers getting in.
class CapturePrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& record) override {
    if (record.loggerName == u"TextLookup" && record.level == LoggerLevel::Warning) lines.append(record.message);
  }
  QStringList lines;
};

}  // namespace

// All tests work on the one LocaleSettings instance of the process, so what one test sets would be
// seen by the next if init() did not reset it.
class LocaleTest : public QObject {
  Q_OBJECT

 private:
  LocaleSettings& settings() { return LocaleSettings::instance(); }

 private slots:
  // Drops the source a former test installed, then sets English. setLocale() also ends following
  // the device, so each test starts on a fixed language with no source.
  void init() {
    settings().setPreferredLocalesSource({});
    settings().setLocale(AppLocale::en);
  }

  // The locale column is the enumerator's number and is also used as an index into the language
  // lists, so it ties the order of the enumeration to theirs.
  void languageList_data() {
    QTest::addColumn<int>("locale");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    // Traditional Chinese is the one row where the three spellings differ: zhTw is stored, zh-TW
    // is the tag and zh_TW the platform name.
    const struct { AppLocale l; const char *s, *lang, *c, *tag, *p, *d; } rows[] = {
        {AppLocale::en, "en", "en", "", "en", "en", "English"},
        {AppLocale::de, "de", "de", "", "de", "de", "Deutsch"},
        {AppLocale::es, "es", "es", "", "es", "es", "Español"},
        {AppLocale::fr, "fr", "fr", "", "fr", "fr", "Français"},
        {AppLocale::ja, "ja", "ja", "", "ja", "ja", "日本語"},
        {AppLocale::ko, "ko", "ko", "", "ko", "ko", "한국어"},
        {AppLocale::zh, "zh", "zh", "", "zh", "zh", "简体中文"},
        {AppLocale::zhTw, "zhTw", "zh", "TW", "zh-TW", "zh_TW", "繁體中文"},
    };
    for (const auto& r : rows) {
      // The display names are not plain ASCII, so the texts are read as UTF-8.
      QTest::newRow(r.s) << int(r.l) << QString::fromUtf8(r.s) << QString::fromUtf8(r.lang) << QString::fromUtf8(r.c)
                         << QString::fromUtf8(r.tag) << QString::fromUtf8(r.p) << QString::fromUtf8(r.d);
    }
  }

  void languageList() {
    QFETCH(int, locale);
    QFETCH(QString, stored);
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, tag);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    const AppLocale l = AppLocale(locale);
    QCOMPARE(int(kAppLocales[locale]), locale);  // list order
    QCOMPARE(storedName(l), stored);
    // The way back from the stored name has to give the same language, or a saved choice would be
    // lost at the next start.
    QCOMPARE(appLocaleFromStoredName(stored), std::optional<AppLocale>(l));
    QCOMPARE(printedName(l), "AppLocale." + stored);
    QCOMPARE(languageCode(l), language);
    // A language without a country gives no value, which the table writes as an empty text.
    QCOMPARE(countryCode(l).value_or(QString()), country);
    // No language of the list has a script code, so the two Chinese entries are told apart by
    // country alone.
    QVERIFY(!scriptCode(l));
    QCOMPARE(languageTag(l), tag);
    QCOMPARE(platformLocaleName(l), platform);
    QCOMPARE(localeName(l), display);
    QCOMPARE(AppLocaleUtils::supportedLocales().at(locale), QLocale(platform));
  }

  void storedNamesAreExact() {
    // Stored names are matched letter by letter. Another case is refused, and so is the platform
    // name zh_TW, although it means a language of the list.
    QCOMPARE(appLocaleFromStoredName(u"EN"), std::nullopt);
    QCOMPARE(appLocaleFromStoredName(u"zh_TW"), std::nullopt);
    QCOMPARE(appLocaleFromStoredName(u"zhtw"), std::nullopt);
    // Looking up a display name by text is more lenient: it knows zh_CN, and an unknown code gives
    // "Unknown" instead of an error.
    QCOMPARE(localeName(u"zh_CN"), QString::fromUtf8("简体中文"));
    QCOMPARE(localeName(u"pt"), QStringLiteral("Unknown"));
    QCOMPARE(AppLocaleUtils::instance().baseLocale(), AppLocale::en);
  }

  // The rows show the steps of the match: language and region together, the language alone, the
  // region alone, and English when nothing fits.
  void matching_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<std::optional<QString>>("script");
    QTest::addColumn<std::optional<QString>>("region");
    QTest::addColumn<int>("expected");
    // A missing part is an optional without a value, not an empty text.
    const std::optional<QString> none;
    auto s = [](const char* v) { return std::optional<QString>(QString::fromLatin1(v)); };
    QTest::newRow("zh TW") << "zh" << none << s("TW") << int(AppLocale::zhTw);
    QTest::newRow("zh Hant TW") << "zh" << s("Hant") << s("TW") << int(AppLocale::zhTw);
    QTest::newRow("zh Hans CN") << "zh" << s("Hans") << s("CN") << int(AppLocale::zh);
    // The script does not decide: Hant with the region HK finds no entry for that region and falls
    // back to the plain zh entry.
    QTest::newRow("zh Hant HK") << "zh" << s("Hant") << s("HK") << int(AppLocale::zh);
    QTest::newRow("zh Hant") << "zh" << s("Hant") << none << int(AppLocale::zh);
    QTest::newRow("zh") << "zh" << none << none << int(AppLocale::zh);
    QTest::newRow("en US") << "en" << none << s("US") << int(AppLocale::en);
    QTest::newRow("de AT") << "de" << none << s("AT") << int(AppLocale::de);
    QTest::newRow("es 419") << "es" << none << s("419") << int(AppLocale::es);
    QTest::newRow("ja") << "ja" << none << none << int(AppLocale::ja);
    QTest::newRow("pt BR") << "pt" << none << s("BR") << int(AppLocale::en);
    // Italian is not in the list, but its region TW belongs to one entry, and that entry is taken.
    // Without the region, the next row ends at English.
    QTest::newRow("it TW") << "it" << none << s("TW") << int(AppLocale::zhTw);
    QTest::newRow("it") << "it" << none << none << int(AppLocale::en);
  }

  void matching() {
    QFETCH(QString, language);
    QFETCH(std::optional<QString>, script);
    QFETCH(std::optional<QString>, region);
    QFETCH(int, expected);
    QCOMPARE(int(AppLocaleUtils::parseLocaleParts(language, script, region)), expected);
  }

  // The same expectations as for the separate parts, now starting from whole tags, so the
  // splitting is tested as well. Both "-" and "_" separate the parts.
  void deviceLocale_data() {
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<int>("expected");
    QTest::newRow("zh-Hant-TW") << QStringList{"zh-Hant-TW"} << int(AppLocale::zhTw);
    QTest::newRow("zh-Hans-CN") << QStringList{"zh-Hans-CN"} << int(AppLocale::zh);
    QTest::newRow("zh-Hant-HK") << QStringList{"zh-Hant-HK"} << int(AppLocale::zh);
    QTest::newRow("zh-Hant") << QStringList{"zh-Hant"} << int(AppLocale::zh);
    QTest::newRow("en-US") << QStringList{"en-US"} << int(AppLocale::en);
    QTest::newRow("de_AT") << QStringList{"de_AT"} << int(AppLocale::de);
    QTest::newRow("es-419") << QStringList{"es-419"} << int(AppLocale::es);
    QTest::newRow("pt-BR") << QStringList{"pt-BR"} << int(AppLocale::en);
    QTest::newRow("it-TW") << QStringList{"it-TW"} << int(AppLocale::zhTw);
    // Upper and lower case are evened out before the match here; a change of the followed list is
    // stricter, see followedListChanges_data().
    QTest::newRow("case normalised") << QStringList{"ZH-hant-tw"} << int(AppLocale::zhTw);
    // Only the order counts: both languages are in the list, and the first one is taken.
    QTest::newRow("first one wins") << QStringList{"ko-KR", "de-DE"} << int(AppLocale::ko);
    QTest::newRow("none") << QStringList{} << int(AppLocale::en);
  }

  void deviceLocale() {
    QFETCH(QStringList, preferred);
    QFETCH(int, expected);
    QCOMPARE(int(AppLocaleUtils::findDeviceLocale(preferred)), expected);
  }

  // This path reads tags more strictly than findDeviceLocale(). "DE-AT" gives English here, while
  // "ZH-hant-tw" is accepted there.
  void followedListChanges_data() {
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<int>("expected");
    QTest::newRow("zh-Hant-TW") << QStringList{"zh-Hant-TW"} << int(AppLocale::zhTw);
    QTest::newRow("fr_FR") << QStringList{"fr_FR"} << int(AppLocale::fr);
    QTest::newRow("es-419") << QStringList{"es-419"} << int(AppLocale::es);
    QTest::newRow("empty list") << QStringList{} << int(AppLocale::en);
    QTest::newRow("upper-case language") << QStringList{"DE-AT"} << int(AppLocale::en);
    QTest::newRow("not a tag") << QStringList{"german"} << int(AppLocale::en);
    // A malformed region spoils the whole tag: the result is English, not the German its first
    // part would give.
    QTest::newRow("region of one letter") << QStringList{"de-A"} << int(AppLocale::en);
  }

  void followedListChanges() {
    QFETCH(QStringList, preferred);
    QFETCH(int, expected);
    // Starts on Japanese, which no row expects, so an unchanged language cannot pass for a correct
    // result.
    settings().setPreferredLocalesSource([] { return QStringList{"ja-JP"}; });
    QCOMPARE(settings().useDeviceLocale(), AppLocale::ja);
    QVERIFY(settings().followsDeviceLocale());
    settings().handlePreferredLocalesChanged(preferred);
    QCOMPARE(int(settings().currentLocale()), expected);
    // Falling back to English for an empty or unreadable list must not end following, or later
    // changes of the device would be missed.
    QVERIFY(settings().followsDeviceLocale());
  }

  void setLocaleEndsFollowing() {
    settings().setPreferredLocalesSource([] { return QStringList{"ko-KR"}; });
    settings().useDeviceLocale();
    QCOMPARE(settings().currentLocale(), AppLocale::ko);
    // The same language again still ends following.
    settings().setLocale(AppLocale::ko);
    QVERIFY(!settings().followsDeviceLocale());
    // Were the device still followed, this would switch to French.
    settings().handlePreferredLocalesChanged({"fr-FR"});
    QCOMPARE(settings().currentLocale(), AppLocale::ko);
  }

  void deviceLocaleChangeEventIsFollowed() {
    QStringList preferred{"ko-KR"};
    // The source reads the local list by reference, so changing the list changes what the device
    // seems to prefer. It is removed at the end, before the list goes out of scope.
    settings().setPreferredLocalesSource([&preferred] { return preferred; });
    settings().useDeviceLocale();
    preferred = {"fr-FR"};
    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers at once, so the new language can be checked on the next line without
    // waiting.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCOMPARE(settings().currentLocale(), AppLocale::fr);
    // The language is already French; the call is made for its side effect of ending the
    // following.
    settings().setLocale(AppLocale::fr);
    preferred = {"de-DE"};
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCOMPARE(settings().currentLocale(), AppLocale::fr);  // no longer following
    settings().setPreferredLocalesSource({});
  }

  void runtimeTreesAndCurrentLanguage() {
    QSignalSpy changed(&settings(), &LocaleSettings::currentLocaleChanged);
    // Addresses are compared, not texts: each language has one tree, and the current translations
    // are that very object.
    QCOMPARE(&settings().currentTranslations(), &settings().translationsOf(AppLocale::en));
    QCOMPARE(settings().setLocale(AppLocale::fr), AppLocale::fr);
    QCOMPARE(&settings().currentTranslations(), &settings().translationsOf(AppLocale::fr));
    QCOMPARE(settings().currentTranslations().locale(), AppLocale::fr);
    settings().setLocale(AppLocale::fr);
    // Two calls with French but one signal: setting the language that is already current is not
    // announced.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<AppLocale>(), AppLocale::fr);
  }

  void providersFollowSetLocale() {
    settings().setLocale(AppLocale::es);
    TranslationProvider provider;
    QCOMPARE(provider.locale(), AppLocale::es);  // the tree current when it was made
    QCOMPARE(&provider.translations(), &settings().translationsOf(AppLocale::es));
    QSignalSpy spy(&provider, &TranslationProvider::translationsChanged);

    settings().setLocale(AppLocale::zhTw);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(provider.locale(), AppLocale::zhTw);
    // The two properties use different spellings of the same language: the tag zh-TW here, the
    // stored name zhTw below.
    QCOMPARE(provider.property("languageTag").toString(), QStringLiteral("zh-TW"));
    QCOMPARE(provider.property("locale").toString(), QStringLiteral("zhTw"));
    // The same language again reaches the provider but changes nothing it shows.
    settings().setLocale(AppLocale::zhTw);
    QCOMPARE(spy.size(), 1);

    {
      // Made and destroyed before the next change, so that change would reach a dead object if the
      // settings still held on to it.
      TranslationProvider shortLived;
    }
    settings().setLocale(AppLocale::en);  // a provider that is gone is skipped
    QCOMPARE(spy.size(), 2);
  }

  void lookupForQml() {
    TranslationProvider provider;
    auto* t = provider.property("t").value<TextLookup*>();
    QVERIFY(t);
    QCOMPARE(t->text("errors.network"), QStringLiteral("Network connection error"));
    // text() has no way to take arguments, so it gives an empty text instead of one with a gap in
    // it.
    QCOMPARE(t->text("errors.httpFailed"), QString());  // parameterised: needs format()
    // Numbers from QML may arrive as doubles; 502.0 has to be printed as 502.
    QCOMPARE(t->format("errors.httpFailed", {{"status", 502.0}}),
             QStringLiteral("Service request failed (HTTP 502). Please try again later."));
    auto log = std::make_shared<CapturePrinter>();
    // The root printer is global, so it is installed only around the two failing calls and taken
    // away before the comparison, which would leave the function early if it failed.
    setRootPrinter(log, LoggerLevel::All);
    QCOMPARE(t->format("errors.httpFailed", {}), QString());
    QCOMPARE(t->format("errors.nothing", {}), QString());
    setRootPrinter(nullptr, LoggerLevel::All);
    QCOMPARE(log->lines, (QStringList{"text \"errors.httpFailed\" is missing its argument \"status\"",
                                      "no text \"errors.nothing\""}));
    QVERIFY(t->has("dialogs.firstUse.points.0"));
    // The list itself is not a text; only its entries, addressed by index, are.
    QVERIFY(!t->has("dialogs.firstUse.points"));

    QSignalSpy spy(&provider, &TranslationProvider::translationsChanged);
    settings().setLocale(AppLocale::de);
    QCOMPARE(spy.size(), 1);
    auto* after = provider.property("t").value<TextLookup*>();
    QVERIFY(after != t);  // bindings that read `t` are evaluated again
    // The new lookup reads the German tree, so texts fetched through it are in the new language.
    QCOMPARE(&after->tree(), &settings().translationsOf(AppLocale::de));
  }
};

// This main creates a QCoreApplication without a GUI; the locale change event above is sent to
// that object.
QTEST_GUILESS_MAIN(LocaleTest)
#include "tst_locale.moc"
