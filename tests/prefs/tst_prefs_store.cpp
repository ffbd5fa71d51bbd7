// The store on its file: value kinds survive a reload, the file is private,
// bad files are kept aside, failed writes change nothing, and credentials
// never reach the file.

#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preference_keys.h"
#include "prefs_support.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <cmath>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;

// Exercises the store directly on its file, mostly by writing through one store and loading a
// second one from the same path to see what was really saved. Damage is staged from outside: the
// folder is replaced by a plain file, or bad content is written before a load. Writes report
// failure through their awaited result, typed reads of the wrong kind throw, and a failed load
// surfaces as an exception from the provider. The log capture is part of the checks, since
// warnings are counted and secrets must not appear in it.
class TestPrefsStore : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_log = LogCapture::install();
        QVERIFY(m_dir.isValid());
        // The "support" folder does not exist yet, so a first write succeeds only if the store
        // creates the folder itself.
        m_path = m_dir.filePath(QStringLiteral("support/preferences.json"));
    }
    void cleanup()
    {
        // A test may have left "support" as a plain file. If it is a folder, this call fails
        // without effect and the recursive removal below deals with it.
        QFile::remove(m_dir.filePath(QStringLiteral("support")));
        QDir(m_dir.path()).removeRecursively();
        // The directory object is shared by all tests, so its path must exist again before the
        // next one starts.
        QDir().mkpath(m_dir.path());
    }

    void valueKindsSurviveReload_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("text") << "\"hello\"";
        QTest::newRow("empty text") << "\"\"";
        QTest::newRow("bool") << "false";
        // This is 2^53 + 1, the first positive integer that a double cannot hold. Going through a
        // double would bring it back as 9007199254740992.
        QTest::newRow("int") << "9007199254740993";
        QTest::newRow("negative int") << "-5";
        // The real 1.0 must not come back as the integer 1, because typed reads treat the two
        // kinds as different.
        QTest::newRow("real that looks whole") << "1.0";
        QTest::newRow("real") << "0.1";
        QTest::newRow("list of texts") << "[\"a\", \"\", \"c\"]";
        QTest::newRow("empty list") << "[]";
    }
    void valueKindsSurviveReload()
    {
        QFETCH(QString, stored);
        const PreferenceValue value = valueOf(stored);
        {
            // The inner scope releases the first store before the second one loads, so the value
            // can come only from the file.
            auto store = loadStore(m_path);
            QVERIFY(await(store->set(QStringLiteral("k"), value)));
            QCOMPARE(store->get(QStringLiteral("k")), std::optional(value));
        }
        auto again = loadStore(m_path);
        QCOMPARE(again->get(QStringLiteral("k")), std::optional(value));
        QVERIFY(m_log->messages(LoggerLevel::Error).isEmpty());
    }

    void typedReadOfAnotherKindThrows()
    {
        auto store = loadStore(m_path);
        QVERIFY(await(store->setInt(QStringLiteral("n"), 3)));
        QCOMPARE(store->getInt(QStringLiteral("n")), std::optional<qint64>(3));
        // There is no conversion between number kinds: reading the stored integer 3 as a double
        // throws just as reading it as text does.
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store->getDouble(QStringLiteral("n")));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store->getString(QStringLiteral("n")));
        // An absent key is not an error. It gives no value, while a present value of another kind
        // throws.
        QCOMPARE(store->getBool(QStringLiteral("absent")), std::nullopt);
    }

    void fileIsPrivateAndRemovalPersists()
    {
        auto store = loadStore(m_path);
        QVERIFY(await(store->setString(QStringLiteral("a"), QStringLiteral("x"))));
        QVERIFY(await(store->setBool(QStringLiteral("b"), true)));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
        // The mask leaves just the permission bits: read and write for the owner, nothing for
        // group and others. Two saves have happened by now, so replacing the file must keep the
        // mode too.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QVERIFY(await(store->remove(QStringLiteral("a"))));
        // Removing an unknown key counts as success, so callers need not check for it first.
        QVERIFY(await(store->remove(QStringLiteral("never there"))));
        auto again = loadStore(m_path);
        QCOMPARE(again->keys(), QStringList{QStringLiteral("b")});
        // Each save replaced the file whole: nothing half-written stays beside it.
        const QFileInfo file(m_path);
        // The Hidden filter matters, because a leftover temporary file whose name starts with a
        // dot would otherwise not be listed.
        QCOMPARE(file.absoluteDir().entryList(QDir::Files | QDir::Hidden), QStringList{file.fileName()});
    }

    // JSON has no form for NaN or infinity. The store answers false and keeps nothing in memory
    // either, so memory and file stay alike.
    void nonFiniteRealIsRefused()
    {
        auto store = loadStore(m_path);
        QVERIFY(!await(store->setDouble(QStringLiteral("r"), std::nan(""))));
        QVERIFY(!await(store->setDouble(QStringLiteral("r"), INFINITY)));
        QVERIFY(!store->containsKey(QStringLiteral("r")));
    }

    void failedWriteChangesNothing()
    {
        auto store = loadStore(m_path);
        QVERIFY(await(store->setInt(QStringLiteral("n"), 1)));
        // The folder turns into a plain file under the running store.
        const QString folder = QFileInfo(m_path).absolutePath();
        // The first write has created the folder, so it must be removed before a plain file can
        // take its name.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(writeAll(folder, "x"));
        QVERIFY(!await(store->setInt(QStringLiteral("n"), 2)));
        QVERIFY(!await(store->remove(QStringLiteral("n"))));
        // Both the refused write of 2 and the refused removal leave 1 readable: memory changes
        // only together with the file.
        QCOMPARE(store->getInt(QStringLiteral("n")), std::optional<qint64>(1));
        QVERIFY(m_log->has(LoggerLevel::Warning, QStringLiteral("cannot save preferences to ")));
    }

    void badFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("keptKeys");
        QTest::newRow("not json") << QByteArray("{\"a\": tru") << QStringList{};
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QStringList{};
        // The length is given because the first byte is zero, and without it the text would end
        // there and the array would be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << QStringList{};
        // One bad value is enough to have the file set aside, yet the readable entries are kept.
        // The object, the list of mixed kinds and the null are dropped, which leaves "good".
        QTest::newRow("value of no known kind")
            << QByteArray("{\"good\": 1, \"odd\": {\"x\": 1}, \"mixed\": [\"a\", 2], \"none\": null}")
            << QStringList{QStringLiteral("good")};
    }
    void badFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, keptKeys);
        // The file is written before any store exists, so the folder has to be made by hand.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QVERIFY(writeAll(m_path, content));

        auto store = loadStore(m_path);
        QCOMPARE(store->keys(), keptKeys);
        QCOMPARE(readAll(m_path + QStringLiteral(".corrupt")), content);
        // The bad file is moved, not copied, so its old path is free until the next save.
        QVERIFY(!QFileInfo::exists(m_path));
        QVERIFY(m_log->has(LoggerLevel::Error, QStringLiteral("preferences file ")));

        // Writing starts a fresh file; a second bad file does not replace the first.
        QVERIFY(await(store->setInt(QStringLiteral("after"), 1)));
        QVERIFY(loadStore(m_path)->containsKey(QStringLiteral("after")));
        // Damages the fresh file to force a second rescue. The first copy must keep its bytes, so
        // the new one gets the suffix "-2".
        QVERIFY(writeAll(m_path, "garbage"));
        loadStore(m_path);
        QCOMPARE(readAll(m_path + QStringLiteral(".corrupt")), content);
        QCOMPARE(readAll(m_path + QStringLiteral(".corrupt-2")), QByteArray("garbage"));
    }

    void credentialsStayOutOfTheFileWithoutSecureStore()
    {
        const QString token = ApiConfig::key(QStringLiteral("auth_token"));
        auto store = loadStore(m_path);
        QVERIFY(!store->secureStoreAvailable());
        // The missing secure store is reported once at load. The later count of 2 builds on this
        // one.
        QCOMPARE(m_log->messages(LoggerLevel::Warning).size(), 1);
        QVERIFY(m_log->has(LoggerLevel::Warning, QStringLiteral("secure credential store unavailable")));

        // Kept for this run: the writes hold, as far as the run goes.
        QVERIFY(await(store->setString(token, QStringLiteral("s3cret-token"))));
        QVERIFY(await(store->setString(PreferenceKeys::warp2LicenseKey, QStringLiteral("s3cret-licence"))));
        QCOMPARE(store->getString(token), std::optional(QStringLiteral("s3cret-token")));
        // A credential is accepted only as text. The bool is refused with a warning, and the token
        // read above is not replaced by it.
        QVERIFY(!await(store->setBool(token, true)));
        // An ordinary write makes the store save its file while both credentials are in memory, so
        // the checks below look at a file that could have contained them.
        QVERIFY(await(store->setString(QStringLiteral("plain"), QStringLiteral("v"))));
        QCOMPARE(m_log->messages(LoggerLevel::Warning).size(), 2);  // the refused bool only

        const QByteArray file = readAll(m_path);
        QVERIFY(file.contains("plain"));
        // Both secrets begin with the same text, so one search covers the token and the licence.
        QVERIFY(!file.contains("s3cret"));
        QVERIFY(!file.contains("auth_token"));
        QVERIFY(!m_log->everything().contains(QStringLiteral("s3cret")));
        // A second store on the same path stands for the next run: the token was held only in the
        // memory of the first store.
        QCOMPARE(loadStore(m_path)->getString(token), std::nullopt);

        QVERIFY(await(store->remove(token)));
        QCOMPARE(store->getString(token), std::nullopt);
    }

    void credentialFoundInPlainFileIsIgnored()
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QVERIFY(writeAll(m_path, "{\"qel.api.prod.v1.auth_token\": \"leaked\", \"other\": \"x\"}"));
        auto store = loadStore(m_path);
        QCOMPARE(store->getString(ApiConfig::key(QStringLiteral("auth_token"))), std::nullopt);
        // Writing another key saves the whole file again, and the ignored credential must be gone
        // from the new content.
        QVERIFY(await(store->setString(QStringLiteral("other"), QStringLiteral("y"))));
        QVERIFY(!readAll(m_path).contains("leaked"));
    }

    void providerLoadsOnceAndReportsFailure()
    {
        auto container = makeContainer(m_path);
        auto first = await(awaitSharedPreferences(*container));
        auto second = await(awaitSharedPreferences(*container));
        // The same object comes back from both waits, and the single log line confirms that the
        // second did not load again.
        QCOMPARE(first.get(), second.get());
        QCOMPARE(m_log->messagesOf(QStringLiteral("preferences"), LoggerLevel::Debug),
                 QStringList{QStringLiteral("initializing preferences")});

        // A folder that cannot be made: a plain file sits where it should be.
        QVERIFY(writeAll(m_dir.filePath(QStringLiteral("blocker")), "x"));
        auto broken = makeContainer(m_dir.filePath(QStringLiteral("blocker/sub/preferences.json")));
        // The failure reaches whoever awaits the load, while loadedSharedPreferences below answers
        // null instead of throwing.
        QVERIFY_THROWS_EXCEPTION(QelError, await(awaitSharedPreferences(*broken)));
        QVERIFY(m_log->has(LoggerLevel::Error, QStringLiteral("error initializing preferences")));
        QCOMPARE(loadedSharedPreferences(*broken), nullptr);
    }

private:
    std::shared_ptr<LogCapture> m_log;
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestPrefsStore)
#include "tst_prefs_store.moc"
