// The membership page over the local service: a guest and a member, a
// channel chosen, an order waiting to be checked, and the paid order.

#include "core/account/current_user_info.h"
#include "core/links/link_providers.h"
#include "core/session/qel_session_provider.h"
#include "core/ui/toast.h"
#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/payment/notifier/pending_order_notifier.h"
#include "feature/vip/vip_page_view_model.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace {

using namespace qel::gallery::signin;
using qel::gallery::Scene;

constexpr const char* kScene = "qrc:/gallery/feature/vip/VipScene.qml";

// Takes the payment address and says it opened; nothing leaves the program.
class RecordingOpener : public qel::SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url;
        co_return true;
    }
    QList<QUrl> opened;
};

// The session loads the account, as the start-up does; a failure leaves
// the placeholder.
QCoro::Task<void> restore(QPointer<qel::QelSession> session)
{
    try {
        if (session)
            co_await session->restore();
    } catch (...) {
    }
}

void signedIn(Scene& s, World* world, const QString& uid)
{
    signInAs(s, world, uid);
    QCoro::waitFor(restore(s.container.read(qel::qelSessionProvider)));
}

// A guest-like account without any membership, signed in.
void guest(Scene& s)
{
    World* world = setUp(s);
    world->service.world().data()["accounts"][1]["info"] = qel::service::Json::array();
    signedIn(s, world, QStringLiteral("1002"));
}

void member(Scene& s) { signedIn(s, setUp(s), QStringLiteral("1001")); }

std::shared_ptr<RecordingOpener> recordOpens(Scene& s)
{
    auto opener = std::make_shared<RecordingOpener>();
    s.container.overrideWith(qel::systemUrlOpenerProvider, [opener](qel::Ref&) {
        return new qel::ValueHolder<std::shared_ptr<qel::SystemUrlOpener>>(opener);
    });
    return opener;
}

qel::VipPageViewModel* page(Scene& s) { return find<qel::VipPageViewModel>(s); }

void settled(Scene& s)
{
    waitUntil([&] { return !page(s)->loading() && page(s)->chosenChannel().has_value(); });
    waitUntil([&] { return s.container.read(qel::currentUserInfoProvider)->state().has_value(); });
}

// The plans and the channels in view.
void scrollToEnd(Scene& s)
{
    auto* list = s.root->findChild<QQuickItem*>(QStringLiteral("vipList"));
    if (!list)
        return;
    const qreal end = list->property("contentHeight").toReal() - list->height();
    list->setProperty("contentY", std::max<qreal>(0, end));
}

// Buys the chosen package: the order is created and its page "opened".
void purchased(Scene& s)
{
    settled(s);
    page(s)->purchase();
    waitUntil([&] {
        return std::holds_alternative<qel::PendingOrderWaiting>(
            s.container.read(qel::pendingOrderNotifierProvider)->state());
    });
    waitUntil([&] { return s.container.read(qel::toastProvider)->active()->rowCount() > 0; });
}

const bool guestPage = qel::gallery::add({
    .name = "membership-guest",
    .source = kScene,
    .fixture = guest,
    .ready = settled,
});

const bool memberPage = qel::gallery::add({
    .name = "membership-member",
    .source = kScene,
    .fixture = member,
    .ready = [](Scene& s) {
        settled(s);
        waitUntil([&] { return page(s)->isMember(); });
    },
});

const bool channelChoice = qel::gallery::add({
    .name = "membership-channel-choice",
    .source = kScene,
    .fixture = guest,
    .ready = [](Scene& s) {
        settled(s);
        page(s)->chooseGroup(1);
        page(s)->chooseChannel(1);
        waitUntil([&] { return page(s)->chosenChannel()->id == 2; });
        scrollToEnd(s);
    },
});

// Back from the payment page: the waiting order is being checked.
const bool pending = qel::gallery::add({
    .name = "membership-pending",
    .source = kScene,
    .fixture = [](Scene& s) {
        guest(s);
        recordOpens(s);
    },
    .ready = [](Scene& s) {
        purchased(s);
        page(s)->lifecycleChanged(Qt::ApplicationInactive, Qt::ApplicationActive);
    },
});

// Paid on the payment page, then checked on return: the member card.
const bool success = qel::gallery::add({
    .name = "membership-success",
    .source = kScene,
    .fixture = [](Scene& s) {
        guest(s);
        recordOpens(s);
    },
    .ready = [](Scene& s) {
        auto opener = std::static_pointer_cast<RecordingOpener>(
            s.container.read(qel::systemUrlOpenerProvider)->value());
        purchased(s);
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply* reply = manager.get(QNetworkRequest(opener->opened.value(0)));
        waitUntil([&] { return reply->isFinished(); });
        reply->deleteLater();
        page(s)->lifecycleChanged(Qt::ApplicationInactive, Qt::ApplicationActive);
        s.clock.advance(1500);
        waitUntil([&] { return page(s)->isMember(); });
        waitUntil([&] { return !page(s)->loading(); });
    },
});

}  // namespace
