/*
 * Checks that adding a profile from configuration text stores it, makes it active when the rules
 * say so, and reports refusals and overlapping adds. TstAddProfile starts a new EngineFixture for
 * each test, adds through the notifier read from addProfileProvider, and compares the answer with
 * the profile_entries table, the configuration files on disk and the active profile.
 * TstAddProfileRelease needs no engine: it moves a fake clock by hand to find the moment the
 * provider is disposed. main runs both classes and joins their results into one exit status.
 */
#include "connection/engine_fixture.h"
#include "foundation/preferences/general_preferences.h"
#include "vpn_core/core/http_client/core_http_client.h"
#include "vpn_core/features/profile_add/add_profile.h"

#include <QDir>
#include <QtTest>

using namespace qel;
using namespace qel::test;

class TstAddProfile : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;

    // Asks the database directly, so the count does not depend on any provider having caught up
    // with a write.
    int rowCount()
    {
        auto q = f->store()->database->execute(QStringLiteral("SELECT COUNT(*) FROM profile_entries"));
        q.next();
        return q.value(0).toInt();
    }
    // Waits only for the provider's first value, not for a later change, so a test that expects a
    // switch of profile must poll this with QTRY. An empty result means that no profile is active.
    std::optional<ProfileEntity> active()
    {
        auto* holder = f->container->read(engineActiveProfileProvider);
        (void)QTest::qWaitFor([holder] { return holder->state().hasValue(); });
        return f->container->read(engineActiveProfileProvider)->state().value();
    }
    QStringList configFiles()
    {
        return QDir(f->store()->repository->paths().directory()).entryList(QDir::Files);
    }

private slots:
    void init()
    {
        f = std::make_unique<EngineFixture>();
        QCoro::waitFor(f->start());
    }
    void cleanup() { f.reset(); }

    void newProfileActiveRules_data()
    {
        QTest::addColumn<bool>("oneStored");
        QTest::addColumn<bool>("markNewActive");
        QTest::addColumn<bool>("newIsActive");
        QTest::newRow("first profile is active even when the preference is off") << false << false << true;
        QTest::newRow("replaces the active one") << true << true << true;
        QTest::newRow("keeps the active one when the preference is off") << true << false << false;
    }
    void newProfileActiveRules()
    {
        QFETCH(bool, oneStored);
        QFETCH(bool, markNewActive);
        QFETCH(bool, newIsActive);
        // Set before the first add, so the old profile is added under the same setting. In the
        // third row it still becomes active with the preference off, because the table was empty
        // at that point.
        QCoro::waitFor(f->container->read(Preferences::markNewProfileActive)->update(markNewActive));
        auto* adder = f->container->read(addProfileProvider);
        if (oneStored) {
            QVERIFY(QCoro::waitFor(adder->add(minimalConfig(20001), QStringLiteral("old"))).value());
            QTRY_VERIFY(active() && active()->name() == u"old");
        }
        const auto added = QCoro::waitFor(adder->add(minimalConfig(20002), QStringLiteral("QEL")));
        QVERIFY(added.has_value());
        // The value of a successful add tells whether the new profile became the active one, not
        // whether it was stored.
        QCOMPARE(*added, newIsActive);
        QVERIFY(adder->state().hasValue() && adder->state().value().has_value());
        QTRY_COMPARE(active()->name(), newIsActive ? QStringLiteral("QEL") : QStringLiteral("old"));
        QCOMPARE(rowCount(), oneStored ? 2 : 1);
    }

    void base64TextIsStoredDecoded()
    {
        const QString config = minimalConfig(20003);
        auto* adder = f->container->read(addProfileProvider);
        QVERIFY(QCoro::waitFor(adder->add(QString::fromLatin1(config.toUtf8().toBase64()), QStringLiteral("b"))));
        QFile file(f->store()->repository->paths().file(active()->id()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), config);
        // Only the owner may read or write the stored configuration; the mask picks out the four
        // group and other bits, and all of them must be clear.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    void refusedConfigurationIsReportedAndLeavesNothing()
    {
        auto* adder = f->container->read(addProfileProvider);
        // The text is valid JSON but has no outbounds, and the error message must name that key.
        const auto added = QCoro::waitFor(adder->add(QStringLiteral("{\"inbounds\": []}"), QStringLiteral("bad")));
        QVERIFY(!added);
        QVERIFY(added.error().isInvalidConfig());
        QVERIFY(added.error().message().value_or(QString()).contains(QStringLiteral("outbounds")));
        QVERIFY(adder->state().hasError());
        QCOMPARE(adder->failure(), added.error());
        // A refused add must leave no trace in any of the three places: no row, no file, no active
        // profile.
        QCOMPARE(rowCount(), 0);
        QCOMPARE(configFiles(), QStringList());
        QVERIFY(!active().has_value());
    }

    void secondAddWhileRunningAddsNothing()
    {
        auto* adder = f->container->read(addProfileProvider);
        // The first add waits at the configuration check until the second has been refused.
        auto gate = std::make_shared<Gate>();
        f->service->validationGate = gate;
        auto first = adder->add(minimalConfig(20004), QStringLiteral("one"));
        // The first add has to be parked at the gate before the second starts, otherwise the two
        // might not overlap.
        QTRY_COMPARE(gate->waiting(), 1);
        QVERIFY(adder->state().isLoading());
        const auto second = QCoro::waitFor(adder->add(minimalConfig(20005), QStringLiteral("two")));
        QVERIFY(!second);
        // The refusal goes only to the second caller; the shared state must still show the first
        // add as running.
        QVERIFY(adder->state().isLoading());
        gate->open();
        QVERIFY(QCoro::waitFor(first).has_value());
        QCOMPARE(rowCount(), 1);
        QCOMPARE(active()->name(), QStringLiteral("one"));
    }

    void sameNameTwiceStoresTwoProfiles()
    {
        auto* adder = f->container->read(addProfileProvider);
        QVERIFY(QCoro::waitFor(adder->add(minimalConfig(20006), QStringLiteral("QEL"))));
        QVERIFY(QCoro::waitFor(adder->add(minimalConfig(20007), QStringLiteral("QEL"))));
        QCOMPARE(rowCount(), 2);
        // Names need not be unique: each add gets its own row and its own file, so the second does
        // not overwrite the first.
        QCOMPARE(configFiles().size(), 2);
    }
};

class TstAddProfileRelease : public QObject {
    Q_OBJECT
private slots:
    void releasedSixtySecondsAfterLastListener()
    {
        ScopedFakeClock clock;
        ProviderContainer container;
        {
            auto sub = container.listen(addProfileProvider, [](AddProfile*) {});
            QVERIFY(container.exists(addProfileProvider));
        }
        clock->advance(59'999);
        QVERIFY(container.exists(addProfileProvider));
        // A listener coming back in time keeps it.
        {
            auto sub = container.listen(addProfileProvider, [](AddProfile*) {});
        }
        // The new listener restarted the count: 119,998 ms have now passed since the first one
        // left, yet the provider lives until a full 60,000 ms have gone by since the last one
        // left.
        clock->advance(59'999);
        QVERIFY(container.exists(addProfileProvider));
        clock->advance(1);
        QVERIFY(!container.exists(addProfileProvider));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The results are joined with a bitwise or, so a failure in the first class is still reported
    // when the second one passes.
    int status = 0;
    {
        TstAddProfile t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TstAddProfileRelease t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_add_profile.moc"
