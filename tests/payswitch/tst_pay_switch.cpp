// The payment-channel switch: the answer's reading, the desktop answer
// without any request, one shared fetch, and the stored mark on a store
// platform (over a loopback service and a real preferences file).

#include "core/app_info/app_info_entity.h"
#include "core/ios_switch/ios_switch_notifier.h"
#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"
#include "nodes/loopback_service.h"
#include "nodes/node_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

// Each test drives an IosSwitchNotifier from a fresh container against its own loopback service.
// The notifier() helper installs one for the chosen platform, the test waits on ready(), then
// compares the result with the notifier's state, the stored mark and the requests the service
// recorded. The container is pointed at the service's address in init(), so the service has to
// exist first. Declaring Json as a metatype lets QtTest carry it in a data column.
Q_DECLARE_METATYPE(qel::Json)

class TestPaySwitch : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LoopbackService> m_service;
    std::unique_ptr<ProviderContainer> m_container;

    int verifyRequests() const { return int(m_service->paths().count(QStringLiteral("/api/ios_verify"))); }
    bool storedMark() { return m_container->read(Preferences::iosSwitch)->state(); }

    // Puts the override in place before the first read, so the container builds the notifier with
    // the wanted platform flag. Call it before anything else in the test reads this provider.
    IosSwitchNotifier* notifier(bool storePlatform)
    {
        m_container->overrideWith(iosSwitchNotifierProvider, [storePlatform](Ref& ref) {
            return new IosSwitchNotifier(&ref.container(), storePlatform);
        });
        return m_container->read(iosSwitchNotifierProvider);
    }

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void init()
    {
        m_service = std::make_unique<LoopbackService>();
        m_container = std::make_unique<ProviderContainer>();
        // The directory is shared by the whole run while init() runs for every data row, so the
        // row's tag is part of the name: "storePlatformAnswers" with row "status 0" gives
        // "storePlatformAnswersstatus 0.json". Without it a mark stored by one row would reach the
        // next. A test without rows has a null tag, which adds nothing.
        const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QString::fromLatin1(QTest::currentDataTag()) + ".json");
        // Fixes the version that storePlatformAnswers() expects in the request body.
        m_container->overrideWith(appInfoProvider, [](Ref&) {
            auto* holder = new AsyncHolder<AppInfoEntity>();
            AppInfoEntity info;
            info.version = QStringLiteral("1.2.3");
            holder->setState(AsyncValue<AppInfoEntity>::data(info));
            return holder;
        });
        useTestWorld(*m_container, file, m_service->base());
    }

    void cleanup()
    {
        // The container holds the service's address, so it goes before the service does.
        m_container.reset();
        m_service.reset();
    }

    void answerReading_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<bool>("isSwitch");
        QTest::newRow("true") << Json{{"r", true}} << true;
        QTest::newRow("false") << Json{{"r", false}} << false;
        QTest::newRow("1") << Json{{"r", 1}} << true;
        QTest::newRow("2") << Json{{"r", 2}} << false;
        QTest::newRow("text 1") << Json{{"r", "1"}} << true;
        QTest::newRow("text true") << Json{{"r", "true"}} << false;
        // A real 1.0 is another JSON number type than the integer 1, so the reading has to look at
        // the type as well as the value.
        QTest::newRow("real 1.0") << Json{{"r", 1.0}} << false;
        QTest::newRow("null") << Json{{"r", nullptr}} << false;
        QTest::newRow("absent") << Json::object() << false;
    }
    void answerReading()
    {
        QFETCH(Json, json);
        QFETCH(bool, isSwitch);
        QCOMPARE(IosSwitchModel::fromJson(json).isSwitch, isSwitch);
    }

    void desktopNeedsNoRequest()
    {
        IosSwitchNotifier* n = notifier(false);
        // Asked before ready() has run, so the desktop answer must be there from the start.
        QCOMPARE(n->currentSwitch(), true);
        QCOMPARE(QCoro::waitFor(n->ready()), true);
        QCOMPARE(n->state(), IosSwitchState(IosSwitchSuccess{true}));
        QCOMPARE(QCoro::waitFor(n->ready()), true);
        QCOMPARE(verifyRequests(), 0);
    }

    void storePlatformAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("stored");
        // The stored mark starts true.
        QTest::newRow("status 0") << 0 << false << false;
        QTest::newRow("status 1") << 1 << true << true;
        // Status 2 is neither off (0) nor on (1), so the result falls back to the stored true and
        // the mark stays as it was.
        QTest::newRow("malformed status keeps the mark") << 2 << true << true;
    }
    void storePlatformAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, result);
        QFETCH(bool, stored);
        // Finished before the notifier exists, so status 0 has a true mark to turn off and the
        // malformed status has one to keep.
        QCoro::waitFor(m_container->read(Preferences::iosSwitch)->update(true));
        m_service->answer("/api/ios_verify", Json{{"status", status}});
        IosSwitchNotifier* n = notifier(true);
        QCOMPARE(QCoro::waitFor(n->ready()), result);
        QCOMPARE(storedMark(), stored);
        QCOMPARE(Json::parse(m_service->seen().at(0).body.toStdString()), (Json{{"version", "1.2.3"}}));
    }

    void concurrentCallersShareOneFetch()
    {
        m_service->answer("/api/ios_verify", Json{{"status", 0}});
        IosSwitchNotifier* n = notifier(true);
        auto first = n->ready();
        // Holds right after the call because the fetch has begun but its answer needs the event
        // loop, so the second ready() joins a fetch still under way.
        QVERIFY(n->isFetching());
        auto second = n->ready();
        // The later caller is waited for first: both must get the answer, whichever is awaited
        // first.
        QCOMPARE(QCoro::waitFor(std::move(second)), false);
        QCOMPARE(QCoro::waitFor(std::move(first)), false);
        QCOMPARE(verifyRequests(), 1);
        QCOMPARE(n->state(), IosSwitchState(IosSwitchSuccess{false}));
    }
};

QTEST_GUILESS_MAIN(TestPaySwitch)
#include "tst_pay_switch.moc"
