// The settings page's routing-mode sheet goes through the application state
// like home's toggle: the choice is shown and stored, and a reconnect that
// fails shows its error toast.

#include "home/home_fixture.h"
#include "core/ui/toast.h"
#include "feature/settings/settings_view_model.h"

using namespace qel;
using namespace qel::test;

class TstSettingsRoute : public QObject {
    Q_OBJECT
private slots:
    void failedReconnectShowsItsError()
    {
        HomeFixture fx;
        fx.autoResult = fx.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        fx.controller();
        auto* settings = fx.attach<SettingsViewModel>();
        QVERIFY(fx.until([&] { return fx.app()->state().updateChecked; }));
        QStringList errors;
        ToastList* list = fx.container.read(toastProvider)->active();
        connect(list, &QAbstractItemModel::rowsInserted, list, [&errors, list](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                errors << list->items()[size_t(i)].message;
        });
        fx.engineIs(ConnectionStatus::connected());
        QCOMPARE(settings->routeMode(), QStringLiteral("smart"));

        // The mode the sheet showed again: nothing changes.
        settings->chooseRouteMode(QStringLiteral("smart"), QStringLiteral("smart"));
        fx.settle();
        QVERIFY(!fx.store->getString(QStringLiteral("connection_mode")));

        // The new profile does not become the active one, so the reconnect fails.
        fx.profileActive = false;
        settings->chooseRouteMode(QStringLiteral("global"), QStringLiteral("smart"));
        QCOMPARE(settings->routeMode(), QStringLiteral("global"));
        QCOMPARE(fx.app()->state().routeMode, RouteMode::global);
        QVERIFY(fx.until([&] {
            fx.clock->advance(100);
            return !errors.isEmpty();
        }));
        QCOMPARE(errors, QStringList{QStringLiteral("Connection not established. Check the route certificate, permissions and network, then try again.")});
        QCOMPARE(fx.store->getString(QStringLiteral("connection_mode")), std::optional<QString>(QStringLiteral("global")));
        QCOMPARE(fx.engine->aborts, 1);
    }
};

QTEST_MAIN(TstSettingsRoute)
#include "tst_settings_route.moc"
