#pragma once
// The membership page's world: a signed-in account on the local service
// whose toasts are recorded and whose outside addresses go to a recording
// opener.

#include "account/account_fixture.h"
#include "core/links/link_providers.h"
#include "core/session/qel_session_provider.h"
#include "core/ui/toast.h"
#include "feature/payment/notifier/pending_order_notifier.h"
#include "feature/vip/vip_page_view_model.h"
#include "support/await.h"

#include <QtTest>

namespace qel::test {

// Takes every address and answers as told; nothing leaves the test.
class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url;
        co_return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// A signed-in world whose toasts are recorded as "kind: message" and whose
// outside addresses go to a recording opener.
struct Shop {
    AccountWorld w;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    QStringList toasts;

    explicit Shop(const QString& uid = QStringLiteral("1002"))
    {
        w.container->overrideWith(systemUrlOpenerProvider, [this](Ref&) {
            return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(opener);
        });
        Toast* toast = w.container->read(toastProvider);
        ToastList* list = toast->active();
        QObject::connect(list, &QAbstractItemModel::rowsInserted, list, [this, list](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                toasts << list->items()[size_t(i)].message;
        });
        QObject::connect(toast, &Toast::loadingChanged, toast, [this, toast] {
            if (toast->loadingShown())
                toasts << QStringLiteral("loading: ") + toast->loadingMessage();
        });
        w.signInAs(uid);
        await(w.container->read(qelSessionProvider)->restore());
    }

    // A page as QML makes it: attached, its route group set, started.
    std::unique_ptr<VipPageViewModel> open(int group = -1)
    {
        auto vm = std::make_unique<VipPageViewModel>();
        vm->attach(*w.container);
        vm->setRouteGroup(group);
        vm->start();
        VipPageViewModel* p = vm.get();
        if (!QTest::qWaitFor([p] { return !p->loading() && p->chosenChannel(); }))
            return nullptr;
        return vm;
    }

    const PendingOrderState& pending() { return w.container->read(pendingOrderNotifierProvider)->state(); }
};

}  // namespace qel::test
