// Credentials against the session's real Secret Service: they round-trip
// through the keychain across loads, never reach the plain file or the log,
// and reset removes them from the keychain.

#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/keychain_secure_store.h"
#include "prefs_support.h"
#include "support/memory_secure_store.h"

#include <QUuid>
#include <QtTest>

using namespace qel;
using namespace qel::test;

class TestPrefsSecure : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session bus (run through scripts/test_env.sh)");
        // A service name of its own, so nothing else in the keychain is touched.
        m_service = QStringLiteral("qel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void init()
    {
        m_log = LogCapture::install();
        m_path = m_dir.filePath(QStringLiteral("preferences.json"));
    }

    void cleanupTestCase()
    {
        if (m_service.isEmpty())
            return;
        KeychainSecureStore keychain(m_service);
        for (const QString& key : PreferenceKeys::credentialKeys())
            await(keychain.remove(key));
    }

    void accessTokenRoundTrips()
    {
        const QString token = QStringLiteral("tok-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            auto container = makeContainer(m_path, m_service);
            auto store = await(awaitSharedPreferences(*container));
            QVERIFY(store->secureStoreAvailable());
            await(container->read(Preferences::userId)->update(QStringLiteral("u-1")));
            auto* holder = container->read(Preferences::accessToken);
            await(holder->update(token));
            QCOMPARE(holder->state(), std::optional(token));
        }
        const QByteArray file = readAll(m_path);
        QVERIFY(file.contains("u-1"));
        QVERIFY(!file.contains(token.toUtf8()));
        QVERIFY(!file.contains("auth_token"));
        QVERIFY(!m_log->everything().contains(token));

        // The next run reads it back synchronously after the load.
        {
            auto container = makeContainer(m_path, m_service);
            await(awaitSharedPreferences(*container));
            auto* holder = container->read(Preferences::accessToken);
            QCOMPARE(holder->state(), std::optional(token));
            await(holder->reset());
            QCOMPARE(container->read(Preferences::accessToken)->state(), std::nullopt);
        }
        auto container = makeContainer(m_path, m_service);
        await(awaitSharedPreferences(*container));
        QCOMPARE(container->read(Preferences::accessToken)->state(), std::nullopt);
        QCOMPARE(await(KeychainSecureStore(m_service).read(Preferences::accessToken.key())).status,
                 SecureStoreAnswer::Status::NotFound);
        QVERIFY(m_log->messages(LoggerLevel::Warning).isEmpty());
    }

    void warpCredentialsLiveInTheKeychain()
    {
        auto store = loadStore(m_path, std::make_shared<KeychainSecureStore>(m_service));
        PreferencesEntry<QString> config(store, PreferenceKeys::warp2WireguardConfig, QString(),
                                         {.layer = PreferencesLayer::Engine});
        QVERIFY(await(config.write(QStringLiteral("[Interface]\nPrivateKey = wg-secret"))));
        QVERIFY(!m_log->everything().contains("wg-secret"));
        QVERIFY(!readAll(m_path).contains("wg-secret"));

        const auto answer = await(KeychainSecureStore(m_service).read(PreferenceKeys::warp2WireguardConfig));
        QCOMPARE(answer.status, SecureStoreAnswer::Status::Ok);
        QCOMPARE(answer.value, QStringLiteral("[Interface]\nPrivateKey = wg-secret"));
        QCOMPARE(PreferencesEntry<QString>(loadStore(m_path, std::make_shared<KeychainSecureStore>(m_service)),
                                           PreferenceKeys::warp2WireguardConfig, QString())
                     .read(),
                 answer.value);
    }

    // The keychain answers over the bus, seconds later on a busy disk: the
    // store reads the new credential meanwhile (a sign-in never reads as
    // signed out halfway), and a refused write keeps the new value for this
    // run only: from then on the run's credentials stay in memory.
    void credentialReadsNewWhileTheKeychainWrites()
    {
        const QString key = Preferences::accessToken.key();
        auto store = loadStore(m_path, std::make_shared<KeychainSecureStore>(m_service));
        auto task = store->setString(key, QStringLiteral("pending"));
        QCOMPARE(store->getString(key), std::optional(QStringLiteral("pending")));
        QVERIFY(await(std::move(task)));

        auto refusing = std::make_shared<MemorySecureStore>();
        auto other = loadStore(m_dir.filePath(QStringLiteral("other.json")), refusing);
        QVERIFY(await(other->setString(key, QStringLiteral("kept"))));
        QVERIFY(other->secureStoreAvailable());
        refusing->refuseWrites = true;
        QVERIFY(await(other->setString(key, QStringLiteral("this run"))));
        QCOMPARE(other->getString(key), std::optional(QStringLiteral("this run")));
        QVERIFY(!other->secureStoreAvailable());
        QCOMPARE(refusing->values[key], QStringLiteral("kept"));
        refusing->refuseWrites = false;
        QVERIFY(await(other->setString(PreferenceKeys::warp2WireguardConfig, QStringLiteral("memory"))));
        QCOMPARE(other->getString(PreferenceKeys::warp2WireguardConfig), std::optional(QStringLiteral("memory")));
        QVERIFY(!refusing->values.contains(PreferenceKeys::warp2WireguardConfig));

        // A removal the keychain answers after a new write began (a sign-in
        // right after a sign-out) leaves the new value, here and there.
        auto removing = store->remove(key);
        auto writing = store->setString(key, QStringLiteral("after"));
        QVERIFY(await(std::move(removing)));
        QVERIFY(await(std::move(writing)));
        QCOMPARE(store->getString(key), std::optional(QStringLiteral("after")));
        QCOMPARE(loadStore(m_path, std::make_shared<KeychainSecureStore>(m_service))->getString(key),
                 std::optional(QStringLiteral("after")));
    }

    void holderGoneWhileTheKeychainAnswers()
    {
        auto container = makeContainer(m_path, m_service);
        await(awaitSharedPreferences(*container));
        auto task = container->read(Preferences::accessToken)->update(QStringLiteral("late"));
        container.reset();  // every holder released before the keychain answers
        await(std::move(task));
        auto again = makeContainer(m_path, m_service);
        await(awaitSharedPreferences(*again));
        QCOMPARE(again->read(Preferences::accessToken)->state(), std::optional(QStringLiteral("late")));
    }

private:
    std::shared_ptr<LogCapture> m_log;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_service;
};

QTEST_GUILESS_MAIN(TestPrefsSecure)
#include "tst_prefs_secure.moc"
