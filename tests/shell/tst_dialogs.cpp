// The start dialogs in a real window over the real holders (preferences in a
// temporary folder, the local service, a scripted tunnel): which ways close
// each one and put its flag down, the update's download address (only web
// addresses go out, a forced update stays), the membership prompt's way to
// the membership screen, and the agreement's two answers.

#include "account/account_fixture.h"
#include "core/account/login_state.h"
#include "core/account/stored_credentials.h"
#include "core/app_info/app_info_entity.h"
#include "core/links/link_providers.h"
#include "core/router/app_router.h"
#include "core/ui/toast.h"
#include "feature/app/app_notifier.h"
#include "support/await.h"
#include "support/memory_secure_store.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kDialogs = QStringLiteral("qrc:/qt/qml/Qel/App/StartDialogs.qml");

// Takes the place of the system's opener: it notes each address and reports success, so no browser
// starts during a test.
class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened.append(url.toString());
        co_return true;
    }
    QStringList opened;
};

// A window whose container is wired as the client's, over the local service.
struct DialogWorld {
    UiHarness ui;
    QTemporaryDir dir;
    service::OperatorService service;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Stays null until something reads the connection repository from the container; a test must
    // cause that read before it pushes a status.
    ScriptedTunnel* tunnel = nullptr;
    PreferencesStorePtr store;

    DialogWorld()
    {
        // The service has to run before its base address is read for the API environment below.
        QVERIFY(service.start());
        ProviderContainer& c = ui.container();
        PreferencesConfig config;
        config.filePath = dir.filePath(QStringLiteral("preferences.json"));
        config.secureStore = std::make_shared<MemorySecureStore>();
        // The configuration is captured by value, because the provider may be built after this
        // constructor has returned.
        c.overrideWith(preferencesConfigProvider, [config](Ref&) { return new ValueHolder<PreferencesConfig>(config); });
        const QString base = service.baseUrl();
        c.overrideWith(apiEnvironmentProvider, [base](Ref&) {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("device-1"), QStringLiteral("test"),
                                                                  QStringLiteral("Linux"), QStringLiteral("2.0.1")});
        });
        // The override keeps `this` in order to hand the tunnel out, so a `DialogWorld` must stay
        // where it was built and not be copied or moved.
        c.overrideWith(connectionRepositoryProvider, [this](Ref&) -> ConnectionRepository* {
            tunnel = new ScriptedTunnel();
            return tunnel;
        });
        // There is no active profile here; these tests push tunnel states directly and do not
        // connect through one.
        c.overrideWith(engineActiveProfileProvider, [](Ref&) {
            auto* h = new AsyncHolder<std::optional<ProfileEntity>>();
            h->setState(AsyncValue<std::optional<ProfileEntity>>::data(std::nullopt));
            return h;
        });
        c.overrideWith(appInfoProvider, [](Ref&) {
            AppInfoEntity info;
            info.version = QStringLiteral("2.0.1");
            auto* h = new AsyncHolder<AppInfoEntity>();
            h->setState(AsyncValue<AppInfoEntity>::data(info));
            return h;
        });
        // The holder shares this object with the test, so addresses opened from the dialogs show
        // up in `opener->opened`.
        auto shared = opener;
        c.overrideWith(systemUrlOpenerProvider, [shared](Ref&) {
            return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(shared);
        });
        // Comes last: the preferences are built from the configuration set above, and an override
        // has to be in place before its first read.
        store = await(awaitSharedPreferences(c));
    }

    // The start dialogs in the window, in front (keys reach them), over the
    // application state once its start-up check got this answer.
    AppNotifier* start(const Json& update = Json{{"has_update", 0}})
    {
        service::ServiceSwitch sw;
        sw.rawBody = service::OperatorService::envelope(0, {}, update, false);
        // The answer is set before the dialogs load and before the holder is read, as either could
        // start the check.
        service.setSwitch(QStringLiteral("/api/update_version"), sw);
        if (!ui.load(kDialogs))
            qFatal("the start dialogs did not load");
        toFront();
        AppNotifier* a = ui.container().read(appNotifierProvider);
        if (!QTest::qWaitFor([a] { return a->startupDone(); }, 10000))
            qFatal("no start-up check");
        return a;
    }
    // Keys go to the window in front.
    void toFront()
    {
        // Key events need an active window, so this runs again before each Escape and not only at
        // the start.
        if (!ui.activate())
            qFatal("the window did not come to the front");
    }
    void pressEscape()
    {
        toFront();
        ui.key(Qt::Key_Escape);
    }
    QObject* dialog(const char* name) { return ui.findObject(QString::fromLatin1(name)); }
    // A dialog that is not in the window counts as closed. The popup's `opened` turns true only
    // once its opening has finished, which is why tests wait for it before they click.
    bool isOpen(const char* name)
    {
        QObject* d = dialog(name);
        return d && d->property("opened").toBool();
    }
    // The point lies in the window's top left corner, away from the dialog.
    void clickOutside() { QTest::mouseClick(ui.window(), Qt::LeftButton, {}, QPoint(3, 3)); }
    void signIn()
    {
        // The token is issued by the service itself, so requests sent with it are accepted. The
        // user id is stored before the token, so there is never a token without its user.
        const QString token = service.world().issueToken(QStringLiteral("1001"));
        QVERIFY(await(storeOptionalText(ui.container(), Preferences::userId, QStringLiteral("1001"))));
        QVERIFY(await(storeOptionalText(ui.container(), Preferences::accessToken, token)));
    }
};

}  // namespace

class TstDialogs : public QObject {
    Q_OBJECT

private slots:
    void updateDismissal_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("way");
        // Two kinds of update and three ways out make six pairs; leaving out "forced, later" gives
        // five rows.
        for (const bool forced : {false, true})
            for (const char* way : {"escape", "outside", "later"}) {
                if (forced && QLatin1String(way) == QLatin1String("later"))
                    continue;  // a forced update has no later
                QTest::addRow("%s, %s", forced ? "forced" : "offered", way) << forced << QString::fromLatin1(way);
            }
    }

    // An offered update closes every way and puts its flags down; a forced
    // one cannot be dismissed.
    void updateDismissal()
    {
        QFETCH(bool, forced);
        QFETCH(QString, way);
        DialogWorld w;
        AppNotifier* app = w.start(Json{{"has_update", 1}, {"force_update", forced ? 1 : 0}, {"latest_version", "2.4.0"}});
        QVERIFY(app->state().updateDialogOpen);
        QCOMPARE(app->state().isUpdateForced, forced);
        QTRY_VERIFY(w.isOpen("updateDialog"));
        // In the forced row the "later" button may be absent or merely hidden. If it is absent the
        // first half is already true, and `isVisible()` is not called on null.
        QVERIFY(!w.ui.find(QStringLiteral("updateLater")) == forced || !w.ui.find(QStringLiteral("updateLater"))->isVisible() == forced);

        if (way == QLatin1String("escape"))
            w.pressEscape();
        else if (way == QLatin1String("outside"))
            w.clickOutside();
        else
            QVERIFY(w.ui.click(QStringLiteral("updateLater")));
        // A popup reports its closing a moment later; give it that moment.
        QTest::qWait(200);
        // For a forced update the flag is already true, so this compare passes at once. Only the
        // wait above gives a wrong closing the time to show.
        QTRY_COMPARE(app->state().updateDialogOpen, forced);
        QCOMPARE(app->state().isUpdateForced, forced);
        QCOMPARE(w.isOpen("updateDialog"), forced);
    }

    void updateNow_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<bool>("handedOut");
        QTest::newRow("web address") << false << QVariant("https://dl.test/qel.dmg") << true;
        QTest::newRow("web address, forced: stays") << true << QVariant("https://dl.test/qel.dmg") << true;
        // A foreign scheme, an address without a scheme and no address at all are refused alike,
        // with the same warning and no address handed out.
        QTest::newRow("another scheme is refused") << false << QVariant("file:///etc/passwd") << false;
        QTest::newRow("no scheme") << false << QVariant("dl.test/qel.dmg") << false;
        QTest::newRow("no address") << false << QVariant() << false;
    }

    void updateNow()
    {
        QFETCH(bool, forced);
        QFETCH(QVariant, address);
        QFETCH(bool, handedOut);
        DialogWorld w;
        Json answer{{"has_update", 1}, {"force_update", forced ? 1 : 0}, {"latest_version", "2.4.0"}};
        // Without an address the field is left out of the answer, not sent as null.
        if (address.isValid())
            answer["download_url"] = address.toString().toStdString();
        AppNotifier* app = w.start(answer);
        QTRY_VERIFY(w.isOpen("updateDialog"));
        Toast* toasts = w.ui.container().read(toastProvider);

        QVERIFY(w.ui.click(QStringLiteral("updateNow")));
        if (handedOut) {
            QTRY_COMPARE(w.opener->opened, QStringList{address.toString()});
            // Handing out the address closes an offered update, while a forced one stays open. The
            // wait gives a forced dialog time to show a wrong closing.
            QTest::qWait(200);
            QTRY_COMPARE(w.isOpen("updateDialog"), forced);
            QTRY_COMPARE(app->state().updateDialogOpen, forced);
            QCOMPARE(toasts->active()->rowCount(), 0);
        } else {
            // After a refusal the dialog stays open with its flag up, although the update is only
            // an offered one.
            QTRY_COMPARE(toasts->active()->rowCount(), 1);
            QCOMPARE(toasts->active()->items().front().kind, ToastKind::Warning);
            QCOMPARE(toasts->active()->items().front().message,
                     QStringLiteral("This link is not available yet. Please try again later."));
            QVERIFY(w.opener->opened.isEmpty());
            QVERIFY(w.isOpen("updateDialog"));
            QVERIFY(app->state().updateDialogOpen);
        }
    }

    // A tap outside closes the prompt like cancel; upgrade closes it before
    // the membership screen opens.
    void membershipPrompt()
    {
        DialogWorld w;
        // The router is replaced before `start()` loads the dialogs, so the dialogs and the test
        // use the same one.
        w.ui.container().overrideWith(appRouterProvider, [](Ref&) { return new AppRouter([] { return true; }); });
        AppNotifier* app = w.start();
        app->openVipRequired();
        QTRY_VERIFY(w.isOpen("vipRequiredDialog"));
        w.clickOutside();
        QTRY_VERIFY(!app->state().vipRequiredDialogOpen);
        // The flag falls before the dialog itself is gone. Waiting for its removal makes sure that
        // the next `isOpen` finds the new dialog and not the old one.
        QTRY_VERIFY(!w.dialog("vipRequiredDialog"));

        app->openVipRequired();
        QTRY_VERIFY(w.isOpen("vipRequiredDialog"));
        AppRouter* router = w.ui.container().read(appRouterProvider);
        QVERIFY(w.ui.click(QStringLiteral("vipUpgrade")));
        QTRY_VERIFY(!app->state().vipRequiredDialogOpen);
        // These are plain compares: by the time the flag is down, the membership screen must
        // already be on the stack. The depth of 2 is that screen on top of the one below it.
        QCOMPARE(router->path(), QStringLiteral("/vip"));
        QCOMPARE(router->depth(), 2);
    }

    // The agreement stays until answered; agreeing is stored.
    void agreementAgree()
    {
        DialogWorld w;
        AppNotifier* app = w.start();
        app->openFirstUse();
        QTRY_VERIFY(w.isOpen("firstUseDialog"));
        // The agreement's numbered points go up to 3, so a point added or removed fails one of
        // these two checks.
        QVERIFY(w.ui.find(QStringLiteral("firstUsePoint_3")));
        QVERIFY(!w.ui.find(QStringLiteral("firstUsePoint_4")));
        w.pressEscape();
        w.clickOutside();
        // Both attempts to dismiss get time to take effect before the dialog is checked to be
        // still open.
        QTest::qWait(200);
        QVERIFY(w.isOpen("firstUseDialog"));

        QVERIFY(w.ui.click(QStringLiteral("firstUseAgree")));
        QTRY_VERIFY(!app->state().firstUseOpen);
        QVERIFY(app->state().firstUseAccepted);
        QTRY_COMPARE(w.store->getBool(AppNotifier::firstUseKey), std::optional<bool>(true));
        app->openFirstUse();  // accepted: never again
        QVERIFY(!app->state().firstUseOpen);
    }

    // Disagreeing signs the user out, also the running tunnel, and leaves
    // the agreement unaccepted for next time.
    void agreementDisagree()
    {
        DialogWorld w;
        // The sign-in comes before `start()`, so the application state begins with a user who is
        // signed in.
        w.signIn();
        AppNotifier* app = w.start();
        QVERIFY(w.ui.container().read(loginStateProvider)->value());
        // The value is not needed, only the read: it builds the connection's holder and with it
        // the scripted tunnel that the next line uses.
        w.ui.container().read(connectionNotifierProvider);
        w.tunnel->push(ConnectionStatus::connected());
        app->openFirstUse();
        QTRY_VERIFY(w.isOpen("firstUseDialog"));

        QVERIFY(w.ui.click(QStringLiteral("firstUseDisagree")));
        QTRY_VERIFY(!w.ui.container().read(loginStateProvider)->value());
        // The tunnel and the service are checked without a retry, so the disconnect and the one
        // sign-out request must be done by the time the login state turns false.
        QVERIFY(w.tunnel->events.contains(QStringLiteral("disconnect")));
        QCOMPARE(w.service.requestCount(QStringLiteral("/api/login_out")), 1);
        QVERIFY(!app->state().firstUseOpen);
        QVERIFY(!app->state().firstUseAccepted);
        // Disagreeing writes nothing at all: the key is missing from the store and does not hold
        // false.
        QCOMPARE(w.store->getBool(AppNotifier::firstUseKey), std::nullopt);
    }
};

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
