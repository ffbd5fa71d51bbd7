// A guest buys a membership in a real window over the local service: the
// membership page through the router, a package and a channel chosen, the
// order created and its address handed to the system, paid on the
// service's payment page, and confirmed when the client comes back to the
// foreground. The account is then a member, the card shows the member's
// tier, and a member-only line that was refused gives its nodes.

#include "core/account/current_user_info.h"
#include "core/connect/line_permission.h"
#include "core/links/link_providers.h"
#include "core/node/node_providers.h"
#include "core/router/app_router.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"
#include "feature/auth/data/sign_in.h"
#include "feature/payment/notifier/pending_order_notifier.h"
#include "foundation/preferences/preferences_provider.h"
#include "core/network/http_client_provider.h"
#include "service/operator_service.h"
#include "support/await.h"
#include "support/memory_secure_store.h"
#include "support/recording_browser.h"
#include "support/screen_harness.h"
#include "support/service_client.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The system's opener as the test sees it: it keeps the address.
class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url;
        co_return true;
    }
    QList<QUrl> opened;
};

// The nodes of the Los Angeles member line, as a connect asks for them.
Result<QList<NodeModel>, ResponseFailure> memberLineNodes(ProviderContainer& c)
{
    return await(c.read(nodesDatasourceProvider)->value().getNodes(NodeRequest{QStringLiteral("21"), QStringLiteral("US"), 100}));
}

}  // namespace

class TstPurchaseUi : public QObject {
    Q_OBJECT
private slots:
    void guestBuysAMembership()
    {
        UiHarness ui{QSize(420, 1100)};
        QTemporaryDir dir;
        service::OperatorService service;
        QVERIFY(service.start());
        service.world().data()["members_only_lines"] = true;
        ProviderContainer& c = ui.container();
        const QString base = service.baseUrl();
        overrideServiceClient(c, base, dir.filePath(QStringLiteral("preferences.json")));
        ProviderContainer* cp = &c;
        c.overrideWithValue<ValueHolder<std::shared_ptr<ToastSink>>>(toastSinkProvider, [cp] {
            return new ValueHolder<std::shared_ptr<ToastSink>>(std::make_shared<UiToastSink>(*cp));
        });
        auto opener = std::make_shared<RecordingOpener>();
        c.overrideWith(systemUrlOpenerProvider, [opener](Ref&) {
            return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(opener);
        });
        QStringList toasts;
        ToastList* list = c.read(toastProvider)->active();
        connect(list, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                toasts << list->items()[size_t(i)].message;
        });
        QCoro::waitFor(awaitSharedPreferences(c));

        // A guest, refused the member line.
        QVERIFY(await(signInAsGuest(c)));
        QCOMPARE(c.read(currentUserInfoProvider)->state()->highestLevel(), QStringLiteral("FREE"));
        const auto refused = memberLineNodes(c);
        QVERIFY(!refused);
        QCOMPARE(linePermissionCode(refused.error()), std::optional<int>(40042));

        // The membership page through the router.
        c.read(appRouterProvider)->push(QStringLiteral("/vip"));
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Router/RouterView.qml")));
        QVERIFY(ui.waitFor([&] { return ui.find(QStringLiteral("vipPage")) != nullptr; }));
        QVERIFY(ui.waitFor([&] {
            QQuickItem* chip = ui.find(QStringLiteral("channelChip_1"));
            return chip && chip->isVisible() && ui.find(QStringLiteral("purchaseButton"))->isVisible();
        }, 10'000));
        QVERIFY(ui.find(QStringLiteral("nonPremiumCard")));

        // The one-month plan and the second channel.
        QVERIFY(ui.click(QStringLiteral("packageCard_0")));
        QTRY_VERIFY(ui.find(QStringLiteral("packageCard_0"))->property("selected").toBool());
        QVERIFY(ui.click(QStringLiteral("channelChip_1")));
        QTRY_VERIFY(ui.find(QStringLiteral("channelChip_1"))->property("selected").toBool());
        QCOMPARE(ui.find(QStringLiteral("purchaseButton"))->property("accessibleName").toString(),
                 QStringLiteral("Buy now · ¥30"));

        QVERIFY(ui.click(QStringLiteral("purchaseButton")));
        QTRY_COMPARE(opener->opened.size(), 1);
        const QUrl address = opener->opened.first();
        QVERIFY(address.toString().startsWith(base + QStringLiteral("/pay/")));
        QTRY_COMPARE(toasts.value(toasts.size() - 1), QStringLiteral("Return to app to check payment status"));
        const auto& order = service.world().data()["orders"].back();
        QCOMPARE(order["pay_id"], nlohmann::ordered_json(1));
        QCOMPARE(order["channel"], nlohmann::ordered_json("2"));
        QVERIFY(std::holds_alternative<PendingOrderWaiting>(c.read(pendingOrderNotifierProvider)->state()));

        // Paid outside the client; then the user comes back to it.
        QCOMPARE(fetch(address), 200);  // the payment page, as the browser visits it
        // The platform's word that the application left and came back (a
        // window of another program took the focus meanwhile).
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(c.read(toastProvider)->loadingMessage(), QStringLiteral("Querying order status..."));
        // The first check comes 1.5 s after the return.
        ui.clock().advance(1500);
        QTRY_VERIFY(toasts.contains(QStringLiteral("Payment successful")));

        QTRY_COMPARE(c.read(currentUserInfoProvider)->state()->highestLevel(), QStringLiteral("VIP"));
        QTRY_VERIFY(c.read(isVipProvider)->value());
        QTRY_VERIFY(ui.find(QStringLiteral("premiumCard")));
        QCOMPARE(ui.find(QStringLiteral("premiumCard"))->property("tier").toInt(), 2);
        QCOMPARE(ui.find(QStringLiteral("levelName"))->property("text").toString(), QStringLiteral("VIP"));
        QTRY_COMPARE(ui.find(QStringLiteral("purchaseButton"))->property("accessibleName").toString(),
                     QStringLiteral("Renew · ¥30"));

        // The member line now gives its nodes: no line-permission prompt.
        const auto nodes = memberLineNodes(c);
        QVERIFY(nodes);
        QVERIFY(!nodes->isEmpty());
        QVERIFY(!c.read(linePermissionPromptProvider)->value());
    }
};

QTEST_MAIN(TstPurchaseUi)
#include "tst_purchase_ui.moc"
