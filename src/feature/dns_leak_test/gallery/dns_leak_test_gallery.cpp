// The DNS leak test page in each of its states.

#include "core/dns_leak_test/dns_leak_test_notifier.h"
#include "core/ui/gallery/gallery.h"

#include <QQuickItem>

namespace {

using qel::gallery::Scene;

// The address of the page that every scene in this gallery loads; the scenes differ only in
// fixture and scroll position.
constexpr const char* kPage = "qrc:/qt/qml/Qel/DnsLeakTest/DnsLeakTestPage.qml";

// Makes a fixture that pins the page to one state by replacing the notifier's provider. Both
// lambdas hold their own copy of the state, since the argument is gone by the time the fixture
// runs.
std::function<void(Scene&)> showing(qel::DnsLeakTestState state)
{
    return [state](Scene& s) {
        s.container.overrideWith(qel::dnsLeakTestNotifierProvider, [state](qel::Ref& ref) {
            auto* notifier = new qel::DnsLeakTestNotifier(&ref.container());
            // Set before the notifier is handed over, so its first reader already finds the wanted
            // state.
            notifier->set(state);
            return notifier;
        });
    };
}

// A finished test with one detected server. With leak false the server is in Germany like the user
// and counts as VPN; with leak true it is in the Netherlands and does not.
qel::DnsLeakTestResult result(bool leak)
{
    qel::DnsServer server;
    server.ip = QStringLiteral("198.51.100.53");
    server.country = leak ? QStringLiteral("Netherlands") : QStringLiteral("Germany");
    server.provider = leak ? QStringLiteral("Example Broadband Networks B.V.") : QStringLiteral("Example Net");
    if (!leak)
        server.countryCode = QStringLiteral("DE");
    server.isVpn = !leak;
    return qel::DnsLeakTestResult{leak, {server}, QStringLiteral("203.0.113.24"), QStringLiteral("Germany"),
                                  QStringLiteral("2024-03-05T14:07:09.042")};
}

// The list scrolled to its end, where the detected servers are.
void scrollToEnd(Scene& s)
{
    auto* list = s.root->findChild<QQuickItem*>(QStringLiteral("dnsLeakTestList"));
    if (!list)
        return;
    // The furthest scroll position: content of 1400 in a list 800 high gives 600. Content of 500
    // would give -300, which the clamp below turns into 0.
    const qreal end = list->property("contentHeight").toReal() - list->height();
    list->setProperty("contentY", std::max<qreal>(0, end));
}

// The constant only gives the registration a place to run, during static initialisation. Without a
// fixture the notifier's provider is left as it is.
const bool initial = qel::gallery::add({.name = "dns-leak-test-initial", .source = kPage});

const bool loading = qel::gallery::add({
    .name = "dns-leak-test-loading",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::loading()),
});

const bool noLeak = qel::gallery::add({
    .name = "dns-leak-test-no-leak",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::success(result(false))),
});

const bool leak = qel::gallery::add({
    .name = "dns-leak-test-leak",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::success(result(true))),
});

const bool noLeakServers = qel::gallery::add({
    .name = "dns-leak-test-no-leak-servers",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::success(result(false))),
    .ready = scrollToEnd,
});

const bool leakServers = qel::gallery::add({
    .name = "dns-leak-test-leak-servers",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::success(result(true))),
    .ready = scrollToEnd,
});

const bool networkError = qel::gallery::add({
    .name = "dns-leak-test-error",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::error(QStringLiteral("network"))),
});

const bool incomplete = qel::gallery::add({
    .name = "dns-leak-test-incomplete",
    .source = kPage,
    .fixture = showing(qel::DnsLeakTestState::error(QStringLiteral("incomplete"))),
});

}  // namespace
