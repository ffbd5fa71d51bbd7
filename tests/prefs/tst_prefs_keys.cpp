// The application's named preferences: defaults of a fresh installation,
// their stored forms, the theme mode and the account key namespace.

#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/theme_mode_provider.h"
#include "prefs_support.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

// Runs a provider container over a JSON file in a temporary directory and checks both directions
// of each conversion: raw values put in the store must read back as the right state, and updated
// states must leave the right raw text. Tests that need stored values await the shared store
// before they touch a holder. Raw values go in before the holder is first read, or the holder is
// invalidated, so that the stored form really gets decoded. Two theme tests leave this order on
// purpose, to pin what happens while the store is still loading. The directory is shared, while
// log, file and container are renewed for every test and data row.
class TestPrefsKeys : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The capture goes in before the container exists, so that whatever the load logs is
        // caught as well.
        m_log = LogCapture::install();
        m_path = m_dir.filePath(QStringLiteral("preferences.json"));
        // The directory outlives a single test, so a file left by the previous test or data row
        // would otherwise supply its values here.
        QFile::remove(m_path);
        // Building the container does not load the file yet: themeMode still writes to the same
        // path afterwards and expects the load to see it.
        m_container = makeContainer(m_path);
    }
    void cleanup() { m_container.reset(); }

    void accountKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("token") << "auth_token" << "qel.api.prod.v1.auth_token";
        QTest::newRow("session") << "session.anonymous" << "qel.api.prod.v1.session.anonymous";
        QTest::newRow("nested") << "native.connect_id" << "qel.api.prod.v1.native.connect_id";
    }
    // The name is appended to a fixed prefix as it stands. Dots inside it are kept, so
    // "session.anonymous" simply adds two more segments.
    void accountKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(ApiConfig::key(name), key);
    }

    void freshInstallationDefaults()
    {
        // Defaults have to hold after a completed load of an absent file, not just while loading,
        // hence the wait before the first read.
        await(awaitSharedPreferences(*m_container));
        auto& c = *m_container;
        QCOMPARE(c.read(Preferences::startedByUser)->state(), false);
        QCOMPARE(c.read(Preferences::disableMemoryLimit)->state(), true);
        QCOMPARE(c.read(Preferences::markNewProfileActive)->state(), true);
        QCOMPARE(c.read(Preferences::userId)->state(), std::nullopt);
        QCOMPARE(c.read(Preferences::accessToken)->state(), std::nullopt);
        QCOMPARE(c.read(Preferences::selectedCountry)->state(), std::nullopt);
        QCOMPARE(c.read(Preferences::connectionMode)->state(), ConnectionMode::smart);
        QCOMPARE(c.read(Preferences::desktopTraySpeedView)->state(), true);
        QCOMPARE(c.read(Preferences::connectionStartedAt)->state(), std::nullopt);
        QCOMPARE(c.read(Preferences::iosSwitch)->state(), false);
        QCOMPARE(c.read(themeModeProvider)->value(), ThemeMode::light);
        // A missing file is the normal first start, so it must not be reported as an error.
        QVERIFY(m_log->messages(LoggerLevel::Error).isEmpty());
        // These literals are the names under which existing installations hold their values.
        // Changing one would make the stored value unreachable and bring the default back.
        QCOMPARE(Preferences::userId.key(), QStringLiteral("qel.api.prod.v1.user_id"));
        QCOMPARE(Preferences::connectionStartedAt.key(), QStringLiteral("qel.api.prod.v1.connection_started_at"));
        QCOMPARE(Preferences::iosSwitch.key(), QStringLiteral("qel.api.prod.v1.ios_switch"));
        QVERIFY(PreferenceKeys::isCredential(Preferences::accessToken.key()));
    }

    // The stored column holds JSON literals, so text carries its own quotes and the bare 1 is an
    // integer.
    void connectionModeByExactName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ConnectionMode>("expected");
        QTest::addColumn<bool>("warning");
        QTest::newRow("smart") << "\"smart\"" << ConnectionMode::smart << false;
        QTest::newRow("global") << "\"global\"" << ConnectionMode::global << false;
        QTest::newRow("other letter case") << "\"Global\"" << ConnectionMode::smart << false;
        QTest::newRow("anything else") << "\"vpn\"" << ConnectionMode::smart << false;
        // Unknown text falls back to smart silently, whereas a value that is not text falls back
        // with a warning. The state is the same in both cases, so only the warning column tells
        // them apart.
        QTest::newRow("wrong kind") << "1" << ConnectionMode::smart << true;
    }
    void connectionModeByExactName()
    {
        QFETCH(QString, stored);
        QFETCH(ConnectionMode, expected);
        QFETCH(bool, warning);
        auto store = await(awaitSharedPreferences(*m_container));
        // The value is set before the holder is first read. The key is the bare "connection_mode",
        // without the account prefix that the user id or the selected country carries.
        QVERIFY(await(store->set("connection_mode", valueOf(stored))));
        QCOMPARE(m_container->read(Preferences::connectionMode)->state(), expected);
        // Comparing with the flag checks both ways: the warning must appear for the wrong kind and
        // must be absent in the other rows.
        QCOMPARE(m_log->has(LoggerLevel::Warning, "error getting preference[connection_mode]: "), warning);
    }

    void connectionModeStoresItsName()
    {
        auto store = await(awaitSharedPreferences(*m_container));
        await(m_container->read(Preferences::connectionMode)->update(ConnectionMode::global));
        // The awaited store is the one the holder writes to, so the new text is visible here
        // without a reload. It is the exact name that the reading test accepts.
        QCOMPARE(store->getString("connection_mode"), std::optional(QStringLiteral("global")));
        QVERIFY(m_log->has(LoggerLevel::Debug, "updating preference [connection_mode](ConnectionMode)"));
    }

    void selectedCountry()
    {
        auto store = await(awaitSharedPreferences(*m_container));
        auto* holder = m_container->read(Preferences::selectedCountry);
        const CountryModel de{"7", "Germany", "DE", GroupLevel::vip, true};
        await(holder->update(de));
        QCOMPARE(holder->state(), std::optional(de));
        // The whole text is compared, so field order, the mix of snake case and "isSelected", and
        // the level as a number (vip becomes 100) are all fixed by this line.
        QCOMPARE(store->getString("qel.api.prod.v1.selected_country"),
                 std::optional(QStringLiteral(
                     R"({"line_id":"7","country":"Germany","iso_code":"DE","vip_level":100,"isSelected":true})")));

        // None is stored as the empty text, which reads back as none with a warning.
        await(holder->update(std::nullopt));
        QCOMPARE(store->getString("qel.api.prod.v1.selected_country"), std::optional(QString()));
        // Emptying the log ensures that the warning checked below comes from the read that follows
        // and not from the updates above.
        m_log->clear();
        // Invalidating makes the next read build its state from the stored text again. The pointer
        // taken earlier is not used past this point, and the holder is fetched anew.
        m_container->invalidate(Preferences::selectedCountry);
        QCOMPARE(m_container->read(Preferences::selectedCountry)->state(), std::nullopt);
        QVERIFY(m_log->has(LoggerLevel::Warning, "error getting preference[qel.api.prod.v1.selected_country]: "));
    }

    void countryRecordReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");  // printed record; empty: the read fails
        // The level may arrive as text or as a number: "200" gives superVip. Other fields are not
        // converted like this, and a numeric line_id fails further down.
        QTest::newRow("level as text")
            << R"({"line_id":"1","vip_level":"200"})"
            << "CountryModel(lineId: 1, country: , isoCode: , vipLevel: superVip, isSelected: false)";
        // A level number without a meaning becomes unknown instead of failing the read, and
        // missing text fields become empty.
        QTest::newRow("unknown level")
            << R"({"vip_level":7,"isSelected":true})"
            << "CountryModel(lineId: , country: , isoCode: , vipLevel: unknown, isSelected: true)";
        QTest::newRow("empty object")
            << "{}" << "CountryModel(lineId: , country: , isoCode: , vipLevel: unknown, isSelected: false)";
        QTest::newRow("field of another kind") << R"({"line_id":5})" << "";
        QTest::newRow("not an object") << "[1]" << "";
        QTest::newRow("not json") << "{" << "";
    }
    void countryRecordReading()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // Empty can serve as the mark for failure because a printed record always starts with its
        // type name. Failure here means a QelError, which this direct call lets through.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(QelError, selectedCountryFromStored(json));
        } else {
            QCOMPARE(selectedCountryFromStored(json)->toString(), expected);
        }
    }

    // For the user id an update with none is ignored and the old id stays, so signing out has to
    // go through reset. This differs from the selected country, where the same update does
    // overwrite the stored text.
    void clearingTheUserNeedsReset()
    {
        await(awaitSharedPreferences(*m_container));
        await(m_container->read(Preferences::userId)->update(QStringLiteral("u1")));
        await(m_container->read(Preferences::userId)->update(std::nullopt));
        QCOMPARE(m_container->read(Preferences::userId)->state(), std::optional(QStringLiteral("u1")));
        await(m_container->read(Preferences::userId)->reset());
        QCOMPARE(m_container->read(Preferences::userId)->state(), std::nullopt);
    }

    // Without a secure store the sign-in holds for this run, in memory only:
    // the token never reaches the plain preferences file.
    void tokenWithoutSecureStoreIsKeptForTheRunOnly()
    {
        // The container was made without a keychain service name, which leaves the store with no
        // place for credentials but memory.
        await(awaitSharedPreferences(*m_container));
        auto* token = m_container->read(Preferences::accessToken);
        await(token->update(QStringLiteral("tok-123")));
        QCOMPARE(token->state(), std::optional(QStringLiteral("tok-123")));
        QVERIFY(!readAll(m_path).contains("tok-123"));
    }

    void themeMode_data()
    {
        QTest::addColumn<QString>("stored");  // empty: absent
        QTest::addColumn<ThemeMode>("expected");
        QTest::newRow("absent") << "" << ThemeMode::light;
        QTest::newRow("dark") << "dark" << ThemeMode::dark;
        QTest::newRow("light") << "light" << ThemeMode::light;
        // The name is matched with its letter case, so "Dark" counts as unknown and gives light.
        QTest::newRow("other text") << "Dark" << ThemeMode::light;
    }
    void themeMode()
    {
        QFETCH(QString, stored);
        QFETCH(ThemeMode, expected);
        // A separate store on the same path writes the file before the container starts its own
        // load, as an earlier run would have done.
        if (!stored.isEmpty())
            QVERIFY(await(loadStore(m_path)->setString("theme_mode", stored)));
        // Light while the store loads, then what the store holds.
        QCOMPARE(m_container->read(themeModeProvider)->value(), ThemeMode::light);
        await(awaitSharedPreferences(*m_container));
        // The provider is read again without being invalidated: finishing the load must by itself
        // replace the light value handed out above.
        QCOMPARE(m_container->read(themeModeProvider)->value(), expected);
    }

    void setThemeMode_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QString>("stored");
        QTest::newRow("dark") << ThemeMode::dark << "dark";
        QTest::newRow("light") << ThemeMode::light << "light";
        QTest::newRow("system is stored as light") << ThemeMode::system << "light";
    }
    // State and stored text may differ: system stays system in the running container, but "light"
    // is what goes to the store, so a later start would read light.
    void setThemeMode()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QString, stored);
        auto store = await(awaitSharedPreferences(*m_container));
        // The qualifier is needed because the test method of the same name hides the free function
        // inside this class.
        qel::setThemeMode(*m_container, mode);
        QCOMPARE(m_container->read(themeModeProvider)->value(), mode);
        QCOMPARE(store->getString("theme_mode"), std::optional(stored));
    }

    void setThemeModeBeforeLoadStoresNothing()
    {
        // This read only starts the load. Nothing is awaited before the mode is set, so the setter
        // finds no store to write to.
        m_container->read(sharedPreferencesProvider);  // loading, not loaded
        qel::setThemeMode(*m_container, ThemeMode::dark);
        QCOMPARE(m_container->read(themeModeProvider)->value(), ThemeMode::dark);
        await(awaitSharedPreferences(*m_container));
        // A second store reads the file itself, which shows that the choice was not written late,
        // once the load had finished.
        QVERIFY(!loadStore(m_path)->containsKey("theme_mode"));
    }

private:
    std::shared_ptr<LogCapture> m_log;
    QTemporaryDir m_dir;
    QString m_path;
    // Owns the holders. The pointers returned by read are borrowed and must not be used after
    // cleanup resets the container.
    std::unique_ptr<ProviderContainer> m_container;
};

// Starts a QCoreApplication without a GUI, so the tests need no display. The moc include below it
// is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPrefsKeys)
#include "tst_prefs_keys.moc"
