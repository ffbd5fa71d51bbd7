// The version-1 migration of stored tunnel options: text forms, key moves,
// removals, the version key and its log lines.

#include "foundation/preferences/preferences_migration.h"
#include "foundation/preferences/preferences_version1_migration.h"
#include "foundation/utils/clock.h"
#include "prefs_support.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace qel;
using namespace qel::test;

using Stored = QMap<QString, QString>;  // key -> JSON literal

// Seeds a store with old entries, runs the migration on it and compares the complete result: keys,
// values and log lines. The text mappers are first tested alone, then as part of the whole run.
// Expected values are read from a freshly loaded store, so a change made only in memory would not
// pass. The version entry decides whether the step runs, and it is written only after the step has
// succeeded, which the last test proves by making writes fail. A fake clock stands in for the real
// one so that the logged duration is predictable.
class TestPrefsMigration : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_log = LogCapture::install();
        m_path = m_dir.filePath(QStringLiteral("preferences.json"));
        QFile::remove(m_path);
        // The clock is global and is given the address of a member, so cleanup must take it back
        // before this object goes away.
        Clock::setInstance(&m_clock);
    }
    void cleanup() { Clock::setInstance(nullptr); }

    void mappers_data()
    {
        QTest::addColumn<QString>("mapper");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("next");
        // Builds the row name from mapper and input, so that a failing row names both. Inputs must
        // not repeat within one mapper, or two rows would share a name.
        auto row = [](const char* mapper, const char* old, const char* next) {
            QTest::addRow("%s: %s", mapper, old) << mapper << old << next;
        };
        // Current names map to themselves. A value already in the new form therefore survives the
        // step unchanged.
        for (const char* same : {"proxy", "system-proxy", "vpn"})
            row("service", same, same);
        row("service", "systemProxy", "system-proxy");
        row("service", "tun", "vpn");
        // Only exact names count: "vpn-service" contains "vpn" but still falls back to
        // system-proxy, like any other unknown text and the empty one.
        row("service", "vpn-service", "system-proxy");
        row("service", "whatever", "system-proxy");
        row("service", "", "system-proxy");

        // Both mappers accept the same four current names. They differ in the old names they know
        // and in their fallback.
        for (const char* same : {"ipv4_only", "prefer_ipv4", "ipv6_only", "prefer_ipv6"}) {
            row("ipv6", same, same);
            row("strategy", same, same);
        }
        row("ipv6", "disable", "ipv4_only");
        // The old "enable" keeps IPv4 in front, while "prefer" puts IPv6 first. The two are easily
        // swapped by mistake.
        row("ipv6", "enable", "prefer_ipv4");
        row("ipv6", "prefer", "prefer_ipv6");
        row("ipv6", "only", "ipv6_only");
        // One character too many makes the name unknown, and unknown gives ipv4_only, the same
        // result as "disable".
        row("ipv6", "prefer_ipv44", "ipv4_only");
        row("ipv6", "", "ipv4_only");

        // Here the fallback is the empty text, so "auto" and unknown input end up alike.
        row("strategy", "auto", "");
        row("strategy", "preferIpv6", "prefer_ipv6");
        row("strategy", "preferIpv4", "prefer_ipv4");
        row("strategy", "ipv4Only", "ipv4_only");
        row("strategy", "ipv6Only", "ipv6_only");
        // Matching respects letter case, so the upper-case form of a valid name is unknown too.
        row("strategy", "IPV4_ONLY", "");
        row("strategy", "", "");
    }
    void mappers()
    {
        QFETCH(QString, mapper);
        QFETCH(QString, old);
        QFETCH(QString, next);
        // The three mappers are static functions with one signature, so a plain function pointer
        // can hold any of them. A misspelt mapper name in a row would silently select
        // domainStrategyMapper, the last branch.
        const auto map = mapper == "service" ? &PreferencesVersion1Migration::serviceModeMapper
                         : mapper == "ipv6"  ? &PreferencesVersion1Migration::ipv6Mapper
                                             : &PreferencesVersion1Migration::domainStrategyMapper;
        QCOMPARE(map(old), next);
    }

    void migrate_data()
    {
        // Values are JSON literals: text is written with its quotes and a port without them. This
        // lets a row state the kind of a value as well as its content.
        QTest::addColumn<Stored>("before");
        QTest::addColumn<Stored>("after");
        QTest::addColumn<QStringList>("debug");  // the step's lines

        // Even an empty store receives the version entry, so the next start finds itself up to
        // date.
        QTest::newRow("fresh store") << Stored{} << Stored{{"preferences_version", "1"}} << QStringList{};
        QTest::newRow("service mode")
            << Stored{{"service-mode", "\"tun\""}} << Stored{{"service-mode", "\"vpn\""}, {"preferences_version", "1"}}
            << QStringList{"changing service-mode from [tun] to [vpn]"};
        // The step does not compare old and new value. A mapping that changes nothing is still
        // written and logged as a change.
        QTest::newRow("service mode kept is still written")
            << Stored{{"service-mode", "\"proxy\""}}
            << Stored{{"service-mode", "\"proxy\""}, {"preferences_version", "1"}}
            << QStringList{"changing service-mode from [proxy] to [proxy]"};
        QTest::newRow("ipv6 mode") << Stored{{"ipv6-mode", "\"prefer\""}}
                                   << Stored{{"ipv6-mode", "\"prefer_ipv6\""}, {"preferences_version", "1"}}
                                   << QStringList{"changing ipv6-mode from [prefer] to [prefer_ipv6]"};
        // Moving means that the old key disappears. "auto" becomes an empty text stored under the
        // new key, which is not the same as having no entry.
        QTest::newRow("remote strategy moves")
            << Stored{{"remote-domain-dns-strategy", "\"auto\""}}
            << Stored{{"remote-dns-domain-strategy", "\"\""}, {"preferences_version", "1"}}
            << QStringList{"changing [remote-domain-dns-strategy] = [auto] to [remote-dns-domain-strategy] = []"};
        QTest::newRow("direct strategy moves")
            << Stored{{"direct-domain-dns-strategy", "\"preferIpv4\""}}
            << Stored{{"direct-dns-domain-strategy", "\"prefer_ipv4\""}, {"preferences_version", "1"}}
            << QStringList{"changing [direct-domain-dns-strategy] = [preferIpv4] to [direct-dns-domain-strategy] = "
                           "[prefer_ipv4]"};
        // The port is an integer and passes through unmapped. Its log line names just the two
        // keys, without the value.
        QTest::newRow("local dns port moves") << Stored{{"localDns-port", "16450"}}
                                              << Stored{{"local-dns-port", "16450"}, {"preferences_version", "1"}}
                                              << QStringList{"changing [localDns-port] to [local-dns-port]"};
        // Removals write no debug line, so the expected list is empty although four entries go.
        // The unrelated "mixed-port" must survive.
        QTest::newRow("unused keys removed, others kept")
            << Stored{{"execute-config-as-is", "true"},
                      {"enable-tun", "false"},
                      {"set-system-proxy", "true"},
                      {"cron_profiles_update", "\"x\""},
                      {"mixed-port", "12334"}}
            << Stored{{"mixed-port", "12334"}, {"preferences_version", "1"}} << QStringList{};
        // The expected lines follow the order of the step, not that of the keys: the map sorts
        // "direct-domain-dns-strategy" first, yet its line comes fourth.
        QTest::newRow("everything, in order")
            << Stored{{"service-mode", "\"systemProxy\""},
                      {"ipv6-mode", "\"enable\""},
                      {"remote-domain-dns-strategy", "\"ipv6Only\""},
                      {"direct-domain-dns-strategy", "\"auto\""},
                      {"localDns-port", "5353"}}
            << Stored{{"service-mode", "\"system-proxy\""},
                      {"ipv6-mode", "\"prefer_ipv4\""},
                      {"remote-dns-domain-strategy", "\"ipv6_only\""},
                      {"direct-dns-domain-strategy", "\"\""},
                      {"local-dns-port", "5353"},
                      {"preferences_version", "1"}}
            << QStringList{"changing service-mode from [systemProxy] to [system-proxy]",
                           "changing ipv6-mode from [enable] to [prefer_ipv4]",
                           "changing [remote-domain-dns-strategy] = [ipv6Only] to [remote-dns-domain-strategy] = "
                           "[ipv6_only]",
                           "changing [direct-domain-dns-strategy] = [auto] to [direct-dns-domain-strategy] = []",
                           "changing [localDns-port] to [local-dns-port]"};
        // An entry of the wrong kind is skipped and left in place: the 3 under "service-mode"
        // stays, and the port stored as text is not moved. The rest of the step continues, and the
        // version is still raised to 1.
        QTest::newRow("old value of another kind counts as absent")
            << Stored{{"service-mode", "3"}, {"localDns-port", "\"16450\""}, {"ipv6-mode", "\"only\""}}
            << Stored{{"service-mode", "3"},
                      {"localDns-port", "\"16450\""},
                      {"ipv6-mode", "\"ipv6_only\""},
                      {"preferences_version", "1"}}
            << QStringList{"changing ipv6-mode from [only] to [ipv6_only]"};
        QTest::newRow("negative version counts as 0")
            << Stored{{"preferences_version", "-3"}, {"service-mode", "\"tun\""}}
            << Stored{{"service-mode", "\"vpn\""}, {"preferences_version", "1"}}
            << QStringList{"changing service-mode from [tun] to [vpn]"};
        // Old names stay as they are here, which shows that the version alone decides and that the
        // contents are not inspected.
        QTest::newRow("version 1 is not touched")
            << Stored{{"preferences_version", "1"}, {"service-mode", "\"tun\""}, {"localDns-port", "1"}}
            << Stored{{"preferences_version", "1"}, {"service-mode", "\"tun\""}, {"localDns-port", "1"}}
            << QStringList{};
        // A store written by a newer version keeps its number. Lowering 2 to 1 would make later
        // migrations run again on data that already has the new form.
        QTest::newRow("newer version is not touched")
            << Stored{{"preferences_version", "2"}, {"service-mode", "\"tun\""}}
            << Stored{{"preferences_version", "2"}, {"service-mode", "\"tun\""}} << QStringList{};
    }
    void migrate()
    {
        QFETCH(Stored, before);
        QFETCH(Stored, after);
        QFETCH(QStringList, debug);
        auto store = loadStore(m_path);
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY(await(store->set(it.key(), valueOf(it.value()))));
        // Seeding the store logs as well, so the log is emptied to leave only what the migration
        // writes.
        m_log->clear();

        await(PreferencesMigration(store).migrate());

        auto reloaded = loadStore(m_path);
        // Comparing the full key list also catches leftovers such as an old key that was copied
        // instead of moved. QMap returns its keys sorted, so the store has to list its own in the
        // same order.
        QCOMPARE(reloaded->keys(), QStringList(after.keys()));
        for (auto it = after.begin(); it != after.end(); ++it)
            QCOMPARE(reloaded->get(it.key()), std::optional(valueOf(it.value())));
        QCOMPARE(m_log->messagesOf("PreferencesVersion1Migration", LoggerLevel::Debug), debug);
        QVERIFY(m_log->messages(LoggerLevel::Error).isEmpty());
        // The number 3 under "service-mode" marks the one row with entries of the wrong kind. It
        // has two of them, the mode and the port, hence two warnings there and none elsewhere.
        const bool oddKinds = before.value("service-mode") == "3";
        QCOMPARE(m_log->messagesOf("PreferencesVersion1Migration", LoggerLevel::Warning).size(), oddKinds ? 2 : 0);
    }

    void versionLines_data()
    {
        QTest::addColumn<QString>("version");  // JSON literal; empty: absent
        QTest::addColumn<QStringList>("lines");
        // The duration is 0 because the fake clock does not advance during the run. The step is
        // counted from 0 but labelled with the version it leads to.
        const QStringList fromZero{"migrating from v[0] to v[1]", "step [0](v1)", "migration took [0]ms"};
        QTest::newRow("absent") << "" << fromZero;
        QTest::newRow("current") << "1" << QStringList{"already using the latest version (v1)"};
        // For a newer store the start and end lines still appear, but no step line stands between
        // them: 5 is already past the only step.
        QTest::newRow("newer") << "5" << QStringList{"migrating from v[5] to v[1]", "migration took [0]ms"};
        // The text "1" is not the number 1, so the version is unreadable and the migration starts
        // from 0.
        QTest::newRow("wrong kind counts as 0") << "\"1\"" << fromZero;
    }
    void versionLines()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, lines);
        auto store = loadStore(m_path);
        if (!version.isEmpty())
            QVERIFY(await(store->set("preferences_version", valueOf(version))));
        m_log->clear();
        await(PreferencesMigration(store).migrate());
        // The lines are selected by logger name, so those written by the step itself do not appear
        // in this list.
        QCOMPARE(m_log->messagesOf("PreferencesMigration", LoggerLevel::Debug), lines);
    }

    // A step that cannot write must throw and leave the version unset, so that the next start
    // tries again.
    void failedStepLeavesTheVersion()
    {
        auto store = loadStore(m_path);
        // Seeding has to happen while the folder still exists, because these writes must succeed.
        QVERIFY(await(store->setString("service-mode", "tun")));
        QVERIFY(await(store->setString("ipv6-mode", "enable")));
        // The folder turns into a plain file: every later write fails.
        QVERIFY(QDir(m_dir.path()).removeRecursively());
        QVERIFY(writeAll(m_dir.path(), ""));

        QVERIFY_THROWS_EXCEPTION(QelError, await(PreferencesMigration(store).migrate()));
        QVERIFY(!store->containsKey("preferences_version"));
        // The store in memory also keeps the old text, so after the failure it still agrees with
        // what was last saved.
        QCOMPARE(store->getString("service-mode"), std::optional(QStringLiteral("tun")));

        // The temporary directory belongs to the whole class, so the plain file in its place is
        // taken away and the folder made again.
        QFile::remove(m_dir.path());
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

private:
    std::shared_ptr<LogCapture> m_log;
    QTemporaryDir m_dir;
    QString m_path;
    FakeClock m_clock;
};

QTEST_GUILESS_MAIN(TestPrefsMigration)
#include "tst_prefs_migration.moc"
