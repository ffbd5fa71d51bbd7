// Typed entries and their holders: reads never fail, writes answer a flag
// and log why they did not store, update follows only a successful write,
// reset removes the key and rebuilds the holder.

#include "foundation/preferences/preferences_notifier.h"
#include "prefs_support.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

enum class Speed { slow, fast };
// Writes the names that speedFromName reads back, so a stored Speed survives the round trip.
QString enumName(Speed s)
{
    return s == Speed::fast ? QStringLiteral("fast") : QStringLiteral("slow");
}
// Matches exact lower-case names and throws on others, so "FAST" ends as a conversion error, which
// the entry's read turns into its default.
Speed speedFromName(const QString& text)
{
    if (text == QStringLiteral("fast"))
        return Speed::fast;
    if (text == QStringLiteral("slow"))
        return Speed::slow;
    throw QelError(QStringLiteral("no Speed named ") + text);
}

// Both ends are included: 1 and 65535 pass, 0 and 65536 do not.
bool isPort(const int& port)
{
    return port >= 1 && port <= 65535;
}

// Throws on empty text, where split would give a list holding one empty string; this supplies a
// converter failure with a known message.
std::optional<QStringList> parseList(const QString& text)
{
    if (text.isEmpty())
        throw QelError(QStringLiteral("FormatException: Unexpected end of input"));
    return text.split(u',');
}

// One entry of each shape the system uses, read or written by name; values
// are printed so that one table holds them all.
struct Shapes {
    PreferencesStorePtr store;

    // Builds a new entry on each call, so the answer comes from the store and not from an object
    // that remembers an earlier write. An unknown shape ends the test program through qFatal.
    QString read(const QString& shape) const
    {
        if (shape == "bool")
            return print(PreferencesEntry<bool>(store, "k", true).read());
        if (shape == "int port")
            return print(portEntry().read());
        if (shape == "real")
            return print(PreferencesEntry<double>(store, "k", 0.5).read());
        if (shape == "text?")
            return print(PreferencesEntry<std::optional<QString>>(store, "k", std::nullopt).read());
        if (shape == "int?")
            return print(PreferencesEntry<std::optional<qint64>>(store, "k", std::nullopt).read());
        if (shape == "list")
            return print(PreferencesEntry<QStringList>(store, "k", {"d"}).read());
        if (shape == "enum")
            return print(speedEntry().read());
        // The second template argument is the stored kind: text is kept in the store, and
        // parseList turns it into a list on reading.
        if (shape == "list via text")
            return print(
                PreferencesEntry<std::optional<QStringList>, QString>(store, "k", std::nullopt, {.mapFrom = parseList})
                    .read());
        qFatal("unknown shape");
    }

    // Turns the table's text into the shape's type before writing. For a bool, text other than
    // "true" means false; for "text?", the word "none" stands for an absent value.
    bool write(const QString& shape, const QString& value) const
    {
        if (shape == "bool")
            return await(PreferencesEntry<bool>(store, "k", true).write(value == "true"));
        if (shape == "int port")
            return await(portEntry().write(value.toInt()));
        if (shape == "real")
            return await(PreferencesEntry<double>(store, "k", 0.5).write(value.toDouble()));
        if (shape == "text?")
            return await(PreferencesEntry<std::optional<QString>>(store, "k", std::nullopt)
                             .write(value == "none" ? std::nullopt : std::optional(value)));
        if (shape == "list")
            return await(PreferencesEntry<QStringList>(store, "k", {"d"}).write(value.split(u',')));
        if (shape == "enum")
            return await(speedEntry().write(speedFromName(value)));
        qFatal("unknown shape");
    }

    // The Engine layer shows in the log: writes through this entry add "to [13334]" to the debug
    // line, while the plain bool entry logs no value.
    PreferencesEntry<int> portEntry() const
    {
        return {store, "k", 12334, {.validator = isPort, .layer = PreferencesLayer::Engine}};
    }
    // Stored as text through the two converters. The type name is given by hand and is what the
    // log prints in brackets, as in [k](Speed).
    PreferencesEntry<Speed, QString> speedEntry() const
    {
        return {store, "k", Speed::slow,
                {.mapFrom = speedFromName,
                 .mapTo = [](const Speed& s) { return enumName(s); },
                 .layer = PreferencesLayer::Engine,
                 .typeName = "Speed"}};
    }

    // An optional is unwrapped and printed by a second call, so a held "abc" prints as abc and an
    // empty one as none. The choice is made at compile time, so Speed never has to be convertible
    // by toPreferenceValue.
    template <class T>
    static QString print(const T& v)
    {
        if constexpr (isOptionalV<T>)
            return v ? print(*v) : QStringLiteral("none");
        else if constexpr (std::is_same_v<T, Speed>)
            return enumName(v);
        else
            return printPreferenceValue(*toPreferenceValue(v));
    }
};

}  // namespace

// Checks entries first and holders after. The table tests send each row through Shapes under the
// single key "k" and compare the result, the log lines and the stored value; the later tests build
// a container on the same file and watch a PreferencesNotifier holder.
class TestPrefsEntry : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The folder is shared by the
    // whole run, so the old file must go before the store is loaded, or a row would see its
    // predecessor's value. Clearing the log last keeps lines from loading out of the counts.
    void init()
    {
        m_log = LogCapture::install();
        m_path = m_dir.filePath(QStringLiteral("preferences.json"));
        QFile::remove(m_path);
        m_store = loadStore(m_path);
        m_log->clear();
    }

    void read_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("stored");  // JSON literal; empty: absent
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");  // expected warning prefix; empty: none

        QTest::newRow("missing key gives the default") << "bool" << "" << "true" << "";
        QTest::newRow("stored bool") << "bool" << "false" << "false" << "";
        QTest::newRow("text under a bool") << "bool" << "\"yes\"" << "true" << "error getting preference[k]: ";
        // Numbers are not converted between kinds: a stored 2 is no real, and in the next row 2.0
        // is no int. Both fall back to the default with a warning.
        QTest::newRow("int under a real") << "real" << "2" << "0.5" << "error getting preference[k]: ";
        QTest::newRow("real under an int") << "int port" << "2.0" << "12334" << "error getting preference[k]: ";
        QTest::newRow("port in range") << "int port" << "13334" << "13334" << "";
        // 4294980630 is 2^32 + 13334, so cutting it to 32 bits would give the valid port 13334.
        // The default shows that the range is checked before narrowing.
        QTest::newRow("integer beyond int") << "int port" << "4294980630" << "12334" << "error getting preference[k]: ";
        // A value the validator refuses gives the default without a warning, unlike one of the
        // wrong kind.
        QTest::newRow("port refused by validator") << "int port" << "70000" << "12334" << "";
        QTest::newRow("text or none, absent") << "text?" << "" << "none" << "";
        QTest::newRow("text or none, stored") << "text?" << "\"abc\"" << "abc" << "";
        // Too large for 32 bits, so this row passes only if the full qint64 is kept.
        QTest::newRow("int or none, stored") << "int?" << "1700000000000" << "1700000000000" << "";
        QTest::newRow("list") << "list" << "[\"a\",\"b\"]" << "[a, b]" << "";
        QTest::newRow("text under a list") << "list" << "\"a\"" << "[d]" << "error getting preference[k]: ";
        QTest::newRow("enum by name") << "enum" << "\"fast\"" << "fast" << "";
        QTest::newRow("enum name not known") << "enum" << "\"FAST\"" << "slow" << "error getting preference[k]: ";
        QTest::newRow("conversion throws on empty text")
            << "list via text" << "\"\"" << "none" << "error getting preference[k]: FormatException";
        QTest::newRow("conversion of a wrong kind") << "list via text" << "true" << "none"
                                                    << "error getting preference[k]: ";
    }
    void read()
    {
        QFETCH(QString, shape);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        // An empty literal leaves the key absent, which is how the missing-key rows are made.
        if (!stored.isEmpty())
            QVERIFY(await(m_store->set("k", valueOf(stored))));
        // Drops whatever the set above logged, so the counts below cover the read alone.
        m_log->clear();

        QCOMPARE(Shapes{m_store}.read(shape), expected);

        const QStringList warnings = m_log->messages(LoggerLevel::Warning);
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
            // The last record is the warning, so this also fixes the order: the debug line comes
            // first, then the warning with its error text.
            QVERIFY(!m_log->records.back().error.isEmpty());
        }
        // One debug line is expected whether the read succeeds or falls back to the default.
        QCOMPARE(m_log->messages(LoggerLevel::Debug).size(), 1);
        QVERIFY(m_log->messages(LoggerLevel::Debug).first().startsWith("getting persisted preference [k]("));
    }

    void readLogsTheTypeName_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("line");
        QTest::newRow("bool") << "bool" << "getting persisted preference [k](bool)";
        QTest::newRow("int") << "int port" << "getting persisted preference [k](int)";
        QTest::newRow("text or none drops the mark") << "text?" << "getting persisted preference [k](String)";
        QTest::newRow("list") << "list" << "getting persisted preference [k](List<String>)";
        QTest::newRow("enum") << "enum" << "getting persisted preference [k](Speed)";
    }
    void readLogsTheTypeName()
    {
        QFETCH(QString, shape);
        QFETCH(QString, line);
        Shapes{m_store}.read(shape);
        QCOMPARE(m_log->messages(LoggerLevel::Debug), QStringList{line});
    }

    void write_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("storedAfter");  // JSON literal; empty: absent
        QTest::addColumn<QString>("debug");
        QTest::addColumn<QString>("warning");

        QTest::newRow("bool") << "bool" << "false" << true << "false" << "updating preference [k](bool)" << "";
        // The text 3 must be stored as 3.0, because an integer under this key would be refused by
        // the next read, as the "int under a real" row shows.
        QTest::newRow("real keeps its kind") << "real" << "3" << true << "3.0" << "updating preference [k](double)"
                                             << "";
        QTest::newRow("list") << "list" << "x,y" << true << "[\"x\",\"y\"]"
                              << "updating preference [k](List<String>)" << "";
        QTest::newRow("engine layer prints the stored form")
            << "enum" << "fast" << true << "\"fast\"" << "updating preference [k](Speed) to [fast]" << "";
        QTest::newRow("port accepted") << "int port" << "13334" << true << "13334"
                                       << "updating preference [k](int) to [13334]" << "";
        // Zero lies just below the lowest port. The debug line is still expected, so the attempt
        // is logged even when nothing is stored.
        QTest::newRow("port refused") << "int port" << "0" << false << "" << "updating preference [k](int) to [0]"
                                      << "invalid value [0] for preference [k](int)";
        QTest::newRow("port above range refused")
            << "int port" << "65536" << false << "" << "updating preference [k](int) to [65536]"
            << "invalid value [65536] for preference [k](int)";
        // An empty optional does not remove the key; the write answers false with a warning.
        // Removing a value is the work of the holder's reset.
        QTest::newRow("none is no storable kind")
            << "text?" << "none" << false << "" << "updating preference [k](String)"
            << "error updating preference[k]: Invalid Type";
        QTest::newRow("text or none") << "text?" << "tok" << true << "\"tok\"" << "updating preference [k](String)"
                                      << "";
    }
    void write()
    {
        QFETCH(QString, shape);
        QFETCH(QString, value);
        QFETCH(bool, answer);
        QFETCH(QString, storedAfter);
        QFETCH(QString, debug);
        QFETCH(QString, warning);

        QCOMPARE(Shapes{m_store}.write(shape, value), answer);
        QCOMPARE(m_log->messages(LoggerLevel::Debug), QStringList{debug});
        QCOMPARE(m_log->messages(LoggerLevel::Warning), warning.isEmpty() ? QStringList{} : QStringList{warning});
        // The expected literal goes through valueOf, so it is built with the same kinds that the
        // store holds.
        QCOMPARE(m_store->get("k"), storedAfter.isEmpty() ? std::nullopt : std::optional(valueOf(storedAfter)));
        // A second store loaded from the file must agree, which shows that an accepted write has
        // reached the disk by the time it answers, and that a refused one left nothing there.
        QCOMPARE(loadStore(m_path)->get("k"), m_store->get("k"));
    }

    void refusedWriteKeepsTheOldValue()
    {
        const auto port = Shapes{m_store}.portEntry();
        QVERIFY(await(port.write(13334)));
        QVERIFY(!await(port.write(70000)));
        // 13334 differs from the default 12334, so the check tells a kept value from a fallback.
        QCOMPARE(port.read(), 13334);
    }

    void credentialsAreMaskedInLogs()
    {
        // The Engine layer is needed here because it puts values in the debug line, where the mask
        // must replace them. The validator refuses the second value, so the warning line is
        // covered as well.
        PreferencesEntry<QString> licence(m_store, PreferenceKeys::warpLicenseKey, QString(),
                                          {.validator = [](const QString& s) { return !s.startsWith("bad"); },
                                           .layer = PreferencesLayer::Engine});
        await(licence.write(QStringLiteral("topsecret-1")));
        await(licence.write(QStringLiteral("bad-topsecret-2")));
        QVERIFY(m_log->has(LoggerLevel::Debug, "updating preference [warp-license-key](String) to [" +
                                                   PreferenceKeys::mask() + "]"));
        QVERIFY(m_log->has(LoggerLevel::Warning, "invalid value [" + PreferenceKeys::mask() + "]"));
        // Both values contain "topsecret", so one search through messages, errors and stack traces
        // covers the accepted and the refused write.
        QVERIFY(!m_log->everything().contains("topsecret"));
    }

    void holderFollowsSuccessfulWritesOnly()
    {
        static const auto port = PreferencesNotifier<int>::create(
            "mixed-port", 12334, {.validator = isPort, .layer = PreferencesLayer::Engine});
        auto container = makeContainer(m_path);
        // The store must be loaded before the holder is read; without this the read throws, as
        // holderNeedsTheLoadedStore shows.
        await(awaitSharedPreferences(*container));
        auto* holder = container->read(port);
        QCOMPARE(holder->state(), 12334);
        QSignalSpy changed(holder, &Holder::changed);

        await(holder->update(13334));
        QCOMPARE(holder->state(), 13334);
        QCOMPARE(changed.size(), 1);
        // Zero fails isPort, so the state stays at 13334 and the spy's count stays at 1.
        await(holder->update(0));
        QCOMPARE(holder->state(), 13334);
        QCOMPARE(changed.size(), 1);

        // The same value is written again.
        m_log->clear();
        // An update equal to the current state is not skipped: the debug line shows that it still
        // goes through the entry's write.
        await(holder->update(13334));
        QCOMPARE(m_log->messages(LoggerLevel::Debug), QStringList{"updating preference [mixed-port](int) to [13334]"});
    }

    void noneIsRefusedAndResetClears()
    {
        static const auto userId = PreferencesNotifier<std::optional<QString>>::create("user", std::nullopt);
        auto container = makeContainer(m_path);
        await(awaitSharedPreferences(*container));
        auto* holder = container->read(userId);
        await(holder->update(QStringLiteral("42")));
        QCOMPARE(holder->state(), std::optional(QStringLiteral("42")));

        // Refused because none cannot be stored, so the holder keeps "42" instead of running ahead
        // of the store.
        await(holder->update(std::nullopt));
        QCOMPARE(holder->state(), std::optional(QStringLiteral("42")));
        QVERIFY(m_log->has(LoggerLevel::Warning, "error updating preference[user]: Invalid Type"));

        // Becomes null when the holder is destroyed. After the reset the raw pointer must not be
        // used, which is why the state is read through the container again.
        QPointer<Holder> old(holder);
        int heard = 0;
        auto sub = container->listen(userId, [&](auto*) { ++heard; });
        await(holder->reset());
        QVERIFY(!old);  // rebuilt at once
        QCOMPARE(container->read(userId)->state(), std::nullopt);
        // Listening does not call back by itself, so the single call is the rebuild.
        QCOMPARE(heard, 1);
        // Checked in a newly loaded store, so the key is gone from the file and not just from
        // memory.
        QVERIFY(!loadStore(m_path)->containsKey("user"));
    }

    void holderNeedsTheLoadedStore()
    {
        static const auto flag = PreferencesNotifier<bool>::create("flag", false);
        auto container = makeContainer(m_path);
        // The failed read does no lasting harm: once the store is loaded, the same container
        // builds the holder with its default.
        QVERIFY_THROWS_EXCEPTION(QelError, container->read(flag));
        await(awaitSharedPreferences(*container));
        QCOMPARE(container->read(flag)->state(), false);
    }

private:
    // Replaced in init along with the store, so records never carry over between rows.
    std::shared_ptr<LogCapture> m_log;
    QTemporaryDir m_dir;
    QString m_path;
    PreferencesStorePtr m_store;
};

// Runs without a GUI application; these tests need an event loop for the awaited calls but no
// window.
QTEST_GUILESS_MAIN(TestPrefsEntry)
#include "tst_prefs_entry.moc"
