/*
 * Checks how the device id, the debug flag and the haptic flag come out of the preferences store,
 * the machine's hardware id and the environment. Except for the test of the missing store, a test
 * points a fresh ProviderContainer at a JSON file in a temporary folder, loads the store,
 * optionally writes a value, and only then reads the provider under test. That order matters,
 * because the flag providers throw when read before the store is loaded. Expected ids are computed
 * from the hardware id that initTestCase reads once.
 */
#include "foundation/preferences/preferences_provider.h"
#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/core/debug_mode_notifier.h"
#include "vpn_core/core/device_id_provider.h"
#include "vpn_core/core/haptic_service.h"
#include "vpn_core/core/platform_values.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

// Test data columns need a declared metatype. An empty optional in a row means the key is not
// written at all.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// A container whose preferences live in prefsFile (no keychain), loaded.
void setUpStore(ProviderContainer& container, const QString& prefsFile)
{
    // The override must be in place before the store is first awaited, since loading takes the
    // file path from this config.
    container.overrideWith(preferencesConfigProvider, [prefsFile](Ref&) {
        PreferencesConfig config;
        config.filePath = prefsFile;
        config.withoutSecureStore = true;
        return new ValueHolder<PreferencesConfig>(config);
    });
    QVERIFY(QCoro::waitFor(awaitSharedPreferences(container)));
}

// Turns a provider error into text, so a failing comparison in the caller prints the reason
// instead of stopping here.
QString deviceIdOf(ProviderContainer& container)
{
    // Held until the function returns, so the provider has a listener during the whole load.
    auto sub = container.listen(deviceIdProvider, [](AsyncHolder<QString>*) {});
    auto* holder = container.read(deviceIdProvider);
    // QTRY_VERIFY expands to a bare return on failure, which does not compile in a function
    // returning QString; the void lambda takes that return.
    [&] { QTRY_VERIFY(!holder->state().isLoading()); }();
    if (!holder->state().hasValue())
        return QStringLiteral("<error: %1>").arg(holder->state().error().error);
    return holder->state().value();
}

}  // namespace

class DeviceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip inside initTestCase skips all tests of the class, which suits machines where no
        // expected id could be computed.
        try {
            m_machineId = platform::hardwareId();
        } catch (const QelError&) {
            QSKIP("this machine has no machine id");
        }
    }

    void identifierIsTheDigestOfTheMachineId()
    {
        // A fixed input and output pin the digest itself. The comparison below uses the same
        // function on both sides, so it would still pass if the algorithm changed.
        QCOMPARE(deviceIdFromHardwareId("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QTemporaryDir dir;
        ProviderContainer container;
        setUpStore(container, dir.filePath("prefs.json"));
        const QString id = deviceIdOf(container);
        QCOMPARE(id, deviceIdFromHardwareId(m_machineId));
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(id).hasMatch());
        // Reading the id also stores it under device_id.
        QCOMPARE(loadedSharedPreferences(container)->getString("device_id"), std::optional(id));
    }

    void storedIdentifier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("own id kept") << "installation-7" << true;
        // An empty stored string counts as no id: the digest is returned and overwrites it.
        QTest::newRow("empty replaced") << "" << false;
    }
    void storedIdentifier()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        ProviderContainer container;
        setUpStore(container, dir.filePath("prefs.json"));
        // Written before the provider is first read, because that read decides whether to keep or
        // replace the value.
        QVERIFY(QCoro::waitFor(loadedSharedPreferences(container)->setString("device_id", stored)));
        const QString expected = kept ? stored : deviceIdFromHardwareId(m_machineId);
        QCOMPARE(deviceIdOf(container), expected);
        QCOMPARE(loadedSharedPreferences(container)->getString("device_id"), std::optional(expected));
    }

    void identifierIsStableAcrossStarts()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.json");
        QString first;
        {
            // Each container stands for one start of the application; the first two are destroyed
            // before the next one opens the same file.
            ProviderContainer run;
            setUpStore(run, file);
            first = deviceIdOf(run);
        }
        {
            ProviderContainer run;
            setUpStore(run, file);
            QCOMPARE(deviceIdOf(run), first);
            // Without the key the third start cannot read the id back and has to derive it from
            // the machine again.
            QVERIFY(QCoro::waitFor(loadedSharedPreferences(run)->remove("device_id")));
        }
        ProviderContainer run;
        setUpStore(run, file);
        QCOMPARE(deviceIdOf(run), first);
    }

    void debugMode_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<bool>("expected");
        // A stored value wins over the environment; only when it is absent does dev mean on and
        // prod mean off.
        QTest::newRow("prod, absent") << Environment::prod << std::optional<bool>() << false;
        QTest::newRow("dev, absent") << Environment::dev << std::optional<bool>() << true;
        QTest::newRow("prod, on") << Environment::prod << std::optional<bool>(true) << true;
        QTest::newRow("dev, off") << Environment::dev << std::optional<bool>(false) << false;
    }
    void debugMode()
    {
        QFETCH(Environment, environment);
        QFETCH(std::optional<bool>, stored);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        ProviderContainer container;
        container.overrideWith(vpn::environmentProvider,
                                    [environment](Ref&) { return new ValueHolder<Environment>(environment); });
        setUpStore(container, dir.filePath("prefs.json"));
        if (stored)
            QVERIFY(QCoro::waitFor(loadedSharedPreferences(container)->setBool("debug_mode", *stored)));
        QCOMPARE(container.read(debugModeNotifierProvider)->state(), expected);
    }

    void flagsNeedTheLoadedStore()
    {
        // No setUpStore here. The environment is provided, so the store is the piece left out, and
        // both flags must throw instead of falling back to a default.
        ProviderContainer container;
        container.overrideWith(vpn::environmentProvider,
                                    [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        QVERIFY_THROWS_EXCEPTION(QelError, container.read(debugModeNotifierProvider));
        QVERIFY_THROWS_EXCEPTION(QelError, container.read(hapticServiceProvider));
    }

    void haptics_data()
    {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<bool>("plays");
        // Absent counts as on, unlike the debug flag in prod.
        QTest::newRow("absent") << std::optional<bool>() << true;
        QTest::newRow("on") << std::optional<bool>(true) << true;
        QTest::newRow("off") << std::optional<bool>(false) << false;
    }
    void haptics()
    {
        QFETCH(std::optional<bool>, stored);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        ProviderContainer container;
        setUpStore(container, dir.filePath("prefs.json"));
        if (stored)
            QVERIFY(QCoro::waitFor(loadedSharedPreferences(container)->setBool("haptic_feedback", *stored)));
        const bool enabled = container.read(hapticServiceProvider)->state();
        QCOMPARE(enabled, plays);

        // Desktops have no haptic device: a recording player stands in for it.
        QList<HapticStrength> played;
        // The player writes to a local list by reference, so each impact is awaited before the
        // list is compared.
        HapticService service(enabled, [&played](HapticStrength s) -> QCoro::Task<void> {
            played << s;
            co_return;
        });
        QCoro::waitFor(service.lightImpact());
        QCoro::waitFor(service.mediumImpact());
        QCoro::waitFor(service.heavyImpact());
        const QList<HapticStrength> all{HapticStrength::light, HapticStrength::medium, HapticStrength::heavy};
        // With the flag off the player must not be called, so the list stays empty; with it on,
        // the order of calls counts too.
        QCOMPARE(played, plays ? all : QList<HapticStrength>());
    }

private:
    // Raw hardware id, filled by initTestCase; expected ids are derived from it.
    QString m_machineId;
};

QTEST_GUILESS_MAIN(DeviceTest)
#include "tst_device.moc"
