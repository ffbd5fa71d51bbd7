/*
 * Turns the DNS leak test's state into plain values for a page: a state name, the result's fields,
 * translation keys and verdict colours. bind follows the theme and the test notifier; each new
 * test state passes through show, which stores it as one snapshot and then emits the signals. The
 * status and action getters derive their answers from the stored state name, the colour getters
 * from the leak flag and the dark flag. startTest hands the work to the notifier, whose state
 * changes come back through show.
 */
#include "core/dns_leak_test/dns_leak_test_notifier.h"
#include "core/ui/theme.h"
#include "feature/dns_leak_test/dns_leak_test_view_model.h"

#include <QFontDatabase>

namespace qel {

namespace {

// Moves each channel the given part of its way to 255 and keeps alpha: at 0.06 a channel of 100
// becomes 100 + 155 * 0.06 = 109.3, rounded to 109, while 255 stays.
QColor mixTowardWhite(const QColor& color, qreal fraction)
{
    const auto toward = [fraction](int channel) { return qRound(channel + (255 - channel) * fraction); };
    return QColor(toward(color.red()), toward(color.green()), toward(color.blue()), color.alpha());
}

QVariantMap serverItem(const DnsServer& server)
{
    // Empty parts are left out before joining, so the separator appears only between two real
    // texts; with neither country nor provider the detail is empty.
    QStringList detail;
    if (!server.country.isEmpty())
        detail << server.country;
    if (server.provider && !server.provider->isEmpty())
        detail << *server.provider;
    return QVariantMap{{QStringLiteral("ip"), server.ip},
                       {QStringLiteral("detail"), detail.join(QStringLiteral(" • "))},
                       {QStringLiteral("isVpn"), server.isVpn}};
}

}  // namespace

void DnsLeakTestViewModel::bind(ProviderContainer&)
{
    // The dark flag affects colours alone, so it is tied to verdictLookChanged and not to
    // stateChanged.
    watch(themeProvider, [this](Theme* theme) { assign(m_dark, theme->isDark(), &DnsLeakTestViewModel::verdictLookChanged); });
    watch(dnsLeakTestNotifierProvider, [this](DnsLeakTestNotifier* notifier) { show(notifier->state()); });
}

void DnsLeakTestViewModel::show(const DnsLeakTestState& state)
{
    // The locals start blank and each state fills in just what it carries, so a retry clears the
    // old servers and an old error message as soon as loading begins.
    QString name;
    QString failure;
    bool leak = false;
    QString userIp;
    QString userCountry;
    QVariantList servers;
    state.visit([&](const DnsLeakTestState::Initial&) { name = QStringLiteral("initial"); },
                [&](const DnsLeakTestState::Loading&) { name = QStringLiteral("loading"); },
                [&](const DnsLeakTestState::Success& s) {
                    name = QStringLiteral("success");
                    leak = s.result.isLeak;
                    userIp = s.result.userIp;
                    userCountry = s.result.userCountry;
                    for (const DnsServer& server : s.result.dnsServers)
                        servers << serverItem(server);
                },
                [&](const DnsLeakTestState::Error& e) {
                    name = QStringLiteral("error");
                    failure = e.message;
                });
    // Compared before the members are overwritten. Going from a found leak to loading resets the
    // flag, so both signals fire; a first result without a leak emits stateChanged alone.
    const bool verdictChanged = leak != m_isLeak;
    const bool changed = name != m_state || failure != m_failure || leak != m_isLeak || userIp != m_userIp ||
                         userCountry != m_userCountry || servers != m_servers;
    m_state = name;
    m_failure = failure;
    m_isLeak = leak;
    m_userIp = userIp;
    m_userCountry = userCountry;
    m_servers = servers;
    // Signals go out after all members are set, so a slot that reads several of them sees one
    // consistent state.
    if (changed)
        emit stateChanged();
    if (verdictChanged)
        emit verdictLookChanged();
}

// Loading has no icon; the initial state and a finished test share the shield.
QString DnsLeakTestViewModel::statusIcon() const
{
    if (m_state == u"loading")
        return {};
    return m_state == u"error" ? QStringLiteral("alert-circle") : QStringLiteral("shield");
}

QString DnsLeakTestViewModel::statusTitleKey() const
{
    if (m_state == u"loading")
        return QStringLiteral("dnsLeakTest.testing");
    if (m_state == u"error")
        return QStringLiteral("dnsLeakTest.testFailed");
    return QStringLiteral("dnsLeakTest.readyToTest");
}

QString DnsLeakTestViewModel::statusTextKey() const
{
    if (m_state == u"loading")
        return QStringLiteral("dnsLeakTest.pleaseWait");
    // A network failure is recognised by its message and gets its own text; other failures share
    // one general hint.
    if (m_state == u"error")
        return m_failure == QLatin1String(kDnsLeakNetworkFailure) ? QStringLiteral("realData.networkError")
                                                                  : QStringLiteral("dnsLeakTest.testFailedHint");
    return QStringLiteral("dnsLeakTest.testHint");
}

QString DnsLeakTestViewModel::actionLabelKey() const
{
    if (m_state == u"loading")
        return QStringLiteral("dnsLeakTest.testing");
    // Success has its own label here, whereas in the status title and text it falls through to the
    // initial state's keys.
    if (m_state == u"success")
        return QStringLiteral("dnsLeakTest.testAgain");
    if (m_state == u"error")
        return QStringLiteral("common.retry");
    return QStringLiteral("dnsLeakTest.startTest");
}

const QelTone& DnsLeakTestViewModel::tone() const { return QelTone::of(m_dark); }

// Runs from a slightly lightened verdict colour to the pure one. Until a test reports a leak, the
// flag is false and the success colour is used.
QelGradient DnsLeakTestViewModel::verdictGradient() const
{
    const QColor verdict = m_isLeak ? tone().danger : tone().success;
    return QelGradient::diagonal({{0.0, mixTowardWhite(verdict, 0.06)}, {1.0, verdict}});
}

QColor DnsLeakTestViewModel::verdictInk() const
{
    // Dark text on the dark palette's bright verdict colours, white on the
    // light palette's deep ones.
    return m_dark ? QelTone::light().textPrimary : QColor(Qt::white);
}

QString DnsLeakTestViewModel::monospaceFamily() { return QFontDatabase::systemFont(QFontDatabase::FixedFont).family(); }

void DnsLeakTestViewModel::startTest()
{
    auto* notifier = read(dnsLeakTestNotifierProvider);
    // A test already running is left to finish, so repeated presses do not start a second one.
    if (!notifier || notifier->state().isLoading())
        return;
    // The notifier outlives nothing it does not guard itself: a test that
    // ends after the page closed is dropped there.
    notifier->performTest();
}

}  // namespace qel

#include "moc_dns_leak_test_view_model.cpp"
