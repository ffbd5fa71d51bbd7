/*
 * Takes the helper from unknown to ready in one coroutine, runEnsureReady, which returns at the
 * first step that fails, with a code and a message for the user. If the port is already open, it
 * goes straight to the owner check; otherwise it checks routes, launches the helper and polls the
 * port. Both paths can succeed only through verifyPortOwner. The provider at the end binds the
 * steps to a platform adapter.
 */
#include "core/vpn/desktop/desktop_tun_service.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/clock.h"
#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "core/vpn/desktop/desktop_tun_route_guard.h"

#include "vpn_core/core/app_directories.h"
#include "vpn_core/singbox/service/singbox_service.h"
#include <typeinfo>

namespace qel {

namespace {

const Logger& serviceAppLog() { return Logger::named(QString::fromUtf8("app")); }

// A message from the collaborator wins over the fallback, even when it is present but empty.
DesktopTunOperationResult failure(DesktopTunFailureCode code, std::optional<QString> message, const char* fallback)
{
    return {code, message.value_or(QString::fromUtf8(fallback))};
}

// An open port proves only that something is listening, so readiness also needs the owner to be
// the helper. The service is taken by reference, which holds because the calling coroutine keeps
// it in its frame while it awaits.
QCoro::Task<DesktopTunOperationResult> verifyPortOwner(const DesktopTunService& s)
{
    // Starting from unknown sends a probe that throws a standard exception down the same path as
    // one that could not decide.
    DesktopTunPortOwner owner = DesktopTunPortOwner::unknown;
    try {
        owner = co_await s.inspectPortOwner(s.helperPort);
    } catch (const std::exception& e) {
        serviceAppLog().error(QString::fromUtf8("[DesktopTun] owner probe threw: ") + QString::fromLatin1(typeid(e).name()));
    }
    switch (owner) {
    case DesktopTunPortOwner::helper:
        serviceAppLog().info(QString::fromUtf8("[DesktopTun] helper port owner verified"));
        co_return kDesktopTunReady;
    case DesktopTunPortOwner::other:
        serviceAppLog().error(QString::fromUtf8("[DesktopTun] helper port is owned by another process"));
        co_return DesktopTunOperationResult{DesktopTunFailureCode::portOccupied,
                                            QString::fromUtf8("端口 18020 已被其他程序占用，请关闭占用程序后重试")};
    case DesktopTunPortOwner::unknown: break;
    }
    serviceAppLog().error(QString::fromUtf8("[DesktopTun] helper port owner could not be verified"));
    co_return DesktopTunOperationResult{DesktopTunFailureCode::helperVerificationFailed,
                                        QString::fromUtf8("无法验证本地连接服务，请重试或提供日志")};
}

// The log tail only helps diagnosis, so a failure to read it is logged and becomes an empty result
// instead of replacing the timeout that the caller is about to report. An unset reader goes the
// same way, through the throw below.
QCoro::Task<std::optional<QString>> readHelperLogTailSafely(const DesktopTunService& s)
{
    try {
        if (!s.readHelperLogTail)
            throw QelError(QString::fromUtf8("no helper log reader"));
        co_return co_await s.readHelperLogTail();
    } catch (const QelError& e) {
        serviceAppLog().error(QString::fromUtf8("[DesktopTun] helper log reader failed: ") + e.message());
    } catch (const std::exception& e) {
        serviceAppLog().error(QString::fromUtf8("[DesktopTun] helper log reader failed: ") + QString::fromLocal8Bit(e.what()));
    }
    co_return std::nullopt;
}

// Takes the service by value, so the coroutine frame owns the collaborators across every
// suspension.
QCoro::Task<DesktopTunOperationResult> runEnsureReady(DesktopTunService s)
{
    using IS = DesktopTunHelperInspectionStatus;
    using LS = DesktopTunHelperLaunchStatus;
    using C = DesktopTunFailureCode;

    const DesktopTunHelperInspection inspection = co_await s.inspectHelper();
    serviceAppLog().info(QString::fromUtf8("[DesktopTun] helper inspection: ") + statusName(inspection.status));
    if (inspection.status == IS::incompatible)
        co_return failure(C::helperIncompatible, inspection.message, "TUN 提权组件与当前系统架构不兼容");
    if (inspection.status == IS::missing)
        co_return failure(C::helperMissing, inspection.message, "TUN 提权组件缺失，请重新安装应用后重试");

    // An open port means no launch and no approval prompt. If another program holds it, the owner
    // check reports that before anything is started.
    if (co_await s.isPortOpen(s.helperPort))
        co_return co_await verifyPortOwner(s);

    // Runs before the launch so that a conflict is reported without first asking for administrator
    // approval. A table that could not be read skips the guard and does not fail the connect.
    if (const auto table = co_await s.readRouteTable()) {
        const auto conflicts = findDesktopTunRouteConflicts(s.platform, *table);
        if (!conflicts.isEmpty()) {
            serviceAppLog().info(QString::fromUtf8("[DesktopTun] route conflict detected: ") + QString::number(conflicts.size()));
            co_return DesktopTunOperationResult{C::routeConflict,
                                                QString::fromUtf8("检测到其他 VPN/代理正在占用 TUN 路由，请先关闭后重试")};
        }
    }

    const DesktopTunHelperLaunchResult launch = co_await s.launchHelper();
    serviceAppLog().info(QString::fromUtf8("[DesktopTun] helper launch result: ") + statusName(launch.status));
    switch (launch.status) {
    case LS::failed: co_return failure(C::helperLaunchFailed, launch.message, "TUN 提权服务启动失败");
    case LS::cancelled: co_return failure(C::authorizationCancelled, launch.message, "未完成管理员授权，无法开启 TUN 模式");
    case LS::missing: co_return failure(C::helperMissing, launch.message, "TUN 提权组件缺失，请重新安装应用后重试");
    // Neither status shows that the port is listening yet, so both go on to the polling below.
    case LS::started:
    case LS::alreadyRunning: break;
    }

    // With the defaults, 60 probes have 59 pauses of 250 ms between them, so the wait is about
    // 14.75 seconds plus the time of the probes themselves. There is no pause after the last
    // probe, and an attempt count of zero goes straight to the timeout.
    for (int probe = 1; probe <= s.probeAttempts; ++probe) {
        if (co_await s.isPortOpen(s.helperPort)) {
            serviceAppLog().info(QString::fromUtf8("[DesktopTun] helper port ready after %1 probe(s)").arg(probe));
            co_return co_await verifyPortOwner(s);
        }
        if (probe < s.probeAttempts)
            co_await s.delay(s.probeIntervalMs);
    }

    const auto tail = co_await readHelperLogTailSafely(s);
    QString line = QString::fromUtf8("[DesktopTun] helper port readiness timed out");
    if (tail)
        line += QString::fromUtf8("\nhelper log tail:\n") + *tail;
    // The helper's log tail goes only to the application log; the user gets the short message
    // below.
    serviceAppLog().error(line);
    co_return DesktopTunOperationResult{C::helperTimeout, QString::fromUtf8("TUN 提权服务未能启动，请重试")};
}

QCoro::Task<void> clockDelay(qint64 ms) { co_await Clock::instance().sleep(ms); }

}  // namespace

// Every lambda holds its own reference to the adapter, so the adapter lives as long as any copy of
// the service, including the one inside a running ensureReady(). The adapter must not be null,
// since its platform is read at once. Port, attempt count and interval keep their defaults.
DesktopTunService DesktopTunService::forAdapter(std::shared_ptr<DesktopTunPlatformAdapter> a)
{
    DesktopTunService s;
    s.platform = a->platform;
    s.inspectHelper = [a] { return a->inspectHelper(); };
    s.readRouteTable = [a] { return a->readRouteTable(); };
    s.isPortOpen = [a](int port) { return a->isPortOpen(port); };
    s.inspectPortOwner = [a](int port) { return a->inspectPortOwner(port); };
    s.launchHelper = [a] { return a->launchHelper(); };
    s.readHelperLogTail = [a] { return a->readHelperLogTail(); };
    s.delay = clockDelay;
    return s;
}

// This is a plain function and not a coroutine, so the copy is made before the call returns and
// the task never touches this object again.
QCoro::Task<DesktopTunOperationResult> DesktopTunService::ensureReady() const
{
    DesktopTunService copy = *this;
    // A service put together by hand may leave the delay unset; calling an empty function would
    // throw std::bad_function_call between probes.
    if (!copy.delay)
        copy.delay = clockDelay;
    return runEnsureReady(std::move(copy));
}

const Provider<DesktopTunServiceHolder> desktopTunServiceProvider(QString::fromUtf8("desktopTunServiceProvider"), [](Ref& ref) {
    // The watched value is not used here; the call only ties this provider's rebuild to the engine
    // service.
    ref.watch(singboxServiceProvider);
    const auto& directories = ref.read(appDirectoriesProvider)->state();
    if (!directories.hasValue())
        throw QelError(QString::fromUtf8("application directories are not loaded"));
    auto adapter = std::make_shared<DesktopTunPlatformAdapter>(directories.value().workingDir);
    return new DesktopTunServiceHolder(DesktopTunService::forAdapter(std::move(adapter)));
});

}  // namespace qel
