// The chosen display language over a real preferences store in a temporary
// folder: restoring the stored choice, the fallbacks and their log lines,
// and changing the language.

#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "foundation/logger/log_record.h"
#include "foundation/preferences/preferences_provider.h"
#include "gen/translations.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qel;

namespace {

// Keeps whole records rather than just messages, because the tests also check the level and the
// attached error.
class CapturePrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& record) override {
    if (record.loggerName == u"LocalePreferences") records.append(record);
  }
  QList<LogRecord> records;
};

}  // namespace

class LocalePreferencesTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves all tests of the class, so init() has to delete the store file to keep a
  // choice from carrying over.
  QTemporaryDir m_dir;
  std::shared_ptr<CapturePrinter> m_log;

  QString storeFile() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

  // Has to be called before anything is read from the container, as the store is opened with the
  // configuration found at that moment. The path is captured by value because the factory runs
  // later.
  static void useStoreFile(ProviderContainer& c, const QString& file) {
    c.overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider, [file] {
      PreferencesConfig config;
      config.filePath = file;
      config.withoutSecureStore = true;
      return new ValueHolder<PreferencesConfig>(config);
    });
  }

  // Waits for the store inside a coroutine of its own, so that the failure
  // is caught where it is awaited.
  static bool loadFails(ProviderContainer& c) {
    bool failed = false;
    // The container and the flag are parameters, not captures, because a coroutine does not keep
    // its lambda's captures alive. Both outlive the wait below, so the references stay valid.
    auto attempt = [](ProviderContainer& c, bool& failed) -> QCoro::Task<void> {
      try {
        co_await awaitSharedPreferences(c);
      } catch (const QelError&) {
        failed = true;
      }
    };
    QCoro::waitFor(attempt(c, failed));
    return failed;
  }

  // Opens a store of its own on the same file, apart from the container's, so a test sees what has
  // really been written to disk.
  PreferencesStorePtr openStore() {
    PreferencesStoreOptions options;
    options.filePath = storeFile();
    return QCoro::waitFor(PreferencesStore::load(options));
  }

 private slots:
  void init() {
    QVERIFY(m_dir.isValid());
    // The result is ignored, since there may be no file to remove.
    QFile::remove(storeFile());
    m_log = std::make_shared<CapturePrinter>();
    setRootPrinter(m_log, LoggerLevel::All);
    // The device says Japanese while the runtime is set to English, and the fallback for unusable
    // values is zh. With three different languages, a test can tell which source an answer came
    // from.
    LocaleSettings::instance().setPreferredLocalesSource([] { return QStringList{"ja-JP"}; });
    LocaleSettings::instance().setLocale(AppLocale::en);
  }

  void cleanup() {
    // The printer and the source of preferred languages are global, so both are taken away again
    // after each test.
    setRootPrinter(nullptr, LoggerLevel::All);
    LocaleSettings::instance().setPreferredLocalesSource({});
  }

  // There are three outcomes: with nothing stored the device decides, a known name is taken, and
  // an unusable value gives zh with one error line.
  void restoresTheStoredChoice_data() {
    QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("nothing stored: device") << QVariant() << int(AppLocale::ja) << "";
    QTest::newRow("de") << QVariant("de") << int(AppLocale::de) << "";
    QTest::newRow("zhTw") << QVariant("zhTw") << int(AppLocale::zhTw) << "";
    QTest::newRow("zh") << QVariant("zh") << int(AppLocale::zh) << "";
    // zh_CN is accepted as another name for zh without a log line, although zh_TW in the next row
    // is not accepted for zhTw.
    QTest::newRow("zh_CN") << QVariant("zh_CN") << int(AppLocale::zh) << "";
    QTest::newRow("zh_TW is no stored name") << QVariant("zh_TW") << int(AppLocale::zh)
                                             << "error setting locale: [zh_TW]";
    QTest::newRow("wrong case") << QVariant("EN") << int(AppLocale::zh) << "error setting locale: [EN]";
    // For a value that is not a text, the log line gives its type instead of its content.
    QTest::newRow("not a text") << QVariant(qint64(3)) << int(AppLocale::zh) << "error setting locale: [int]";
  }

  void restoresTheStoredChoice() {
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    QFETCH(QString, logLine);
    // An invalid variant means that no store is written at all, so the container starts without a
    // file.
    if (stored.isValid()) {
      const PreferencesStorePtr store = openStore();
      // The store takes typed values, so the number row is passed on as a number; turned into text
      // it would test a different case.
      const PreferenceValue value = stored.typeId() == QMetaType::LongLong ? PreferenceValue(stored.toLongLong())
                                                                           : PreferenceValue(stored.toString());
      QVERIFY(QCoro::waitFor(store->set(LocalePreferences::storedKey(), value)));
    }
    ProviderContainer container;
    useStoreFile(container, storeFile());
    // Read once before the store has loaded, so the holder already exists when the stored choice
    // arrives and has to take it over.
    container.read(localePreferencesProvider);
    QCoro::waitFor(awaitSharedPreferences(container));
    QCOMPARE(int(container.read(localePreferencesProvider)->value()), expected);
    // The translations have to follow the same choice; comparing addresses shows that it is the
    // tree of that language.
    QCOMPARE(&container.read(translationsProvider)->translations(), &translations(AppLocale(expected)));
    if (logLine.isEmpty()) {
      QVERIFY(m_log->records.isEmpty());
    } else {
      QCOMPARE(m_log->records.size(), 1);
      QCOMPARE(m_log->records[0].level, LoggerLevel::Error);
      QCOMPARE(m_log->records[0].message, logLine);
      QVERIFY(!m_log->records[0].error.isEmpty());
    }
    // Nothing is written back: an unusable text stays until the user picks.
    const auto raw = openStore()->get(LocalePreferences::storedKey());
    // With nothing stored this also shows that the device language was used without being saved,
    // so the choice stays open.
    QCOMPARE(raw.has_value(), stored.isValid());
  }

  void storeThatFailsToLoadGivesZh() {
    // An ordinary file stands where the store's path needs a folder, so the store cannot be
    // loaded.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProviderContainer container;
    useStoreFile(container, m_dir.filePath(QStringLiteral("blocker/preferences.json")));
    container.read(localePreferencesProvider);
    QVERIFY(loadFails(container));
    // A failed load gives zh, not the device language that an empty store would give.
    QCOMPARE(container.read(localePreferencesProvider)->value(), AppLocale::zh);
    QVERIFY(!m_log->records.isEmpty());
    // Only the last record is compared, so other records may come before it. The check above makes
    // sure that there is one.
    QCOMPARE(m_log->records.back().message, QStringLiteral("error loading preferences"));
    QCOMPARE(m_log->records.back().level, LoggerLevel::Error);

    // A change now holds for this run only; there is nowhere to store it.
    QCoro::waitFor(container.read(localePreferencesProvider)->changeLocale(AppLocale::fr));
    QCOMPARE(container.read(localePreferencesProvider)->value(), AppLocale::fr);
    QCOMPARE(container.read(translationsProvider)->value(), &translations(AppLocale::fr));
  }

  void changeLocaleTakesEffectAtOnceAndIsStored() {
    ProviderContainer container;
    useStoreFile(container, storeFile());
    QCoro::waitFor(awaitSharedPreferences(container));
    auto* prefs = container.read(localePreferencesProvider);
    auto* tree = container.read(translationsProvider);
    QCOMPARE(prefs->value(), AppLocale::ja);
    int treeChanges = 0;
    // Counts the changes of the translations, to show that one change of language is announced
    // exactly once.
    connect(tree, &Holder::changed, this, [&] { ++treeChanges; });

    // The coroutine starts running at the call, so the new language is visible before its task is
    // awaited.
    auto write = prefs->changeLocale(AppLocale::de);
    QCOMPARE(prefs->value(), AppLocale::de);  // before the write has finished
    QCOMPARE(container.read(translationsProvider)->value(), &translations(AppLocale::de));
    QCOMPARE(treeChanges, 1);
    // The runtime follows only when the application applies the choice.
    QCOMPARE(LocaleSettings::instance().currentLocale(), AppLocale::en);
    // The write has to be finished before the file is opened again below.
    QCoro::waitFor(std::move(write));

    QCOMPARE(openStore()->getString(LocalePreferences::storedKey()), std::optional<QString>("de"));
    // A second container on the same file plays the next start of the application.
    ProviderContainer nextRun;
    useStoreFile(nextRun, storeFile());
    QCoro::waitFor(awaitSharedPreferences(nextRun));
    QCOMPARE(nextRun.read(localePreferencesProvider)->value(), AppLocale::de);
  }

  // The second change starts before the first has been awaited. Whatever way the two writes
  // overlap, the file must end with zhTw and not with ko.
  void twoQuickChangesStoreTheLast() {
    ProviderContainer container;
    useStoreFile(container, storeFile());
    QCoro::waitFor(awaitSharedPreferences(container));
    auto* prefs = container.read(localePreferencesProvider);
    auto first = prefs->changeLocale(AppLocale::ko);
    auto second = prefs->changeLocale(AppLocale::zhTw);
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    QCOMPARE(prefs->value(), AppLocale::zhTw);
    QCOMPARE(openStore()->getString(LocalePreferences::storedKey()), std::optional<QString>("zhTw"));
  }
};

QTEST_GUILESS_MAIN(LocalePreferencesTest)
#include "tst_locale_preferences.moc"
