// The orders page over the local service: loading, the failure, no orders,
// and a list of paid and unpaid orders.

#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/payment/orders_view_model.h"

namespace {

using namespace qel::gallery::signin;
using qel::gallery::Scene;
using qel::service::Json;

constexpr const char* kPage = "qrc:/qt/qml/Qel/Payment/OrdersPage.qml";

// Signs in with the same uid that the rows of the list scene carry, and returns the world so that
// a fixture can go on to change its service.
World* signedIn(Scene& s)
{
    World* world = setUp(s);
    signInAs(s, world, QStringLiteral("1001"));
    return world;
}

qel::OrdersViewModel* page(Scene& s) { return find<qel::OrdersViewModel>(s); }

// Any state other than loading ends the wait, so the same condition serves the error, empty and
// list scenes.
void loaded(Scene& s)
{
    waitUntil([&] { return page(s)->state() != u"loading"; });
}

// The answer to the order list is held back so the page stays in its loading state. Waiting with
// loaded would not fit here, as that waits for loading to end.
const bool loading = qel::gallery::add({
    .name = "membership-orders-loading",
    .source = kPage,
    .fixture = [](Scene& s) { holdNext(signedIn(s), QStringLiteral("/api/order_list")); },
    .ready = [](Scene& s) { endHeldWithScene(s); },
});

const bool failed = qel::gallery::add({
    .name = "membership-orders-error",
    .source = kPage,
    .fixture = [](Scene& s) {
        // Only the order list's path is switched to drop, so the sign-in is not affected.
        qel::service::ServiceSwitch sw;
        sw.drop = true;
        signedIn(s)->service.setSwitch(QStringLiteral("/api/order_list"), sw);
    },
    .ready = loaded,
});

const bool empty = qel::gallery::add({
    .name = "membership-orders-empty",
    .source = kPage,
    .fixture = [](Scene& s) { signedIn(s); },
    .ready = loaded,
});

const bool list = qel::gallery::add({
    .name = "membership-orders-list",
    .source = kPage,
    .fixture = [](Scene& s) {
        World* world = signedIn(s);
        // A reference, so the rows pushed below go straight into the service's data.
        Json& orders = world->service.world().data()["orders"];
        // The rows differ in shape on purpose: created_at is a number here and a text in the
        // second, and the third has no order id, price or date and gives its status as "paid".
        orders.push_back(Json{{"order_id", "o20240305-0042"}, {"uid", "1001"}, {"name", "12 months"}, {"pay_price", "198"},
                              {"pay_id", 2}, {"pay_status", 1}, {"created_at", 1709647620}, {"reply", nullptr}});
        orders.push_back(Json{{"order_id", "o20240301-0007"}, {"uid", "1001"}, {"name", "1 month"}, {"pay_price", "30"},
                              {"pay_id", 1}, {"pay_status", 0}, {"created_at", "2024-03-01 09:15:00"}, {"reply", nullptr}});
        orders.push_back(Json{{"uid", "1001"}, {"name", "Gift plan"}, {"pay_status", "paid"}, {"reply", nullptr}});
    },
    .ready = loaded,
});

}  // namespace
