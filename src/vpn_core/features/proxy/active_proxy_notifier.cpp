/*
 * Turns the stream of group reports into one async value: the first member of the first group, or
 * an error. The constructor either fails at once or subscribes; from then on onReport publishes
 * data or goes to fail. The subscription stays in place after a failed report, so a later good one
 * replaces the error.
 */
#include "vpn_core/features/proxy/active_proxy_notifier.h"

#include "vpn_core/features/connection/connection_notifier.h"

namespace qel {

namespace {
constexpr qint64 kReleaseDelayMs = 20'000;
}  // namespace

ActiveProxyNotifier::ActiveProxyNotifier(bool serviceRunning, ProxyRepositoryImpl* repository)
{
    if (!serviceRunning || !repository) {
        fail(ProxyFailure::serviceNotRunning());
        return;
    }
    try {
        m_groups = repository->watchActiveProxies().listen([this](const ProxyGroupsResult& r) { onReport(r); });
    } catch (...) {
        const ErrorInfo e = currentErrorInfo();
        fail(ProxyFailure::unexpected(e.error, e.stackTrace));
    }
}

void ActiveProxyNotifier::fail(const ProxyFailure& failure)
{
    // Set before the state changes, so failure() already matches the error state; onReport resets
    // it before publishing data for the same reason.
    m_failure = failure;
    setState(AsyncValue<ProxyItemEntity>::error(
        ErrorInfo{failure.toString(), failure.stackTrace().value_or(captureStackTrace())}));
}

void ActiveProxyNotifier::onReport(const ProxyGroupsResult& report)
{
    if (!report) {
        fail(report.error());
        return;
    }
    if (report->isEmpty() || report->first().items().isEmpty()) {
        fail(ProxyFailure::unexpected(QStringLiteral("no active proxy in the group report")));
        return;
    }
    m_failure.reset();
    setState(AsyncValue<ProxyItemEntity>::data(report->first().items().first()));
}

const Provider<ActiveProxyNotifier> activeProxyNotifierProvider(
    QStringLiteral("activeProxyNotifierProvider"),
    [](Ref& ref) {
        ref.disposeDelay(kReleaseDelayMs);
        // The repository is watched only while running, so a stopped tunnel adds no dependency on
        // it.
        const bool running = ref.watch(serviceRunningProvider)->value();
        return new ActiveProxyNotifier(running, running ? ref.watch(proxyRepositoryProvider) : nullptr);
    },
    ProviderOptions{.autoDispose = true});

}  // namespace qel

#include "moc_active_proxy_notifier.cpp"
