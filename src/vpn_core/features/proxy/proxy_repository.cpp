/*
 * Sits between the engine service and the proxy features, turning raw group reports into entities
 * and errors into ProxyFailure values. watchActiveProxies() maps each report through toEntities()
 * and then wraps the stream so that its errors become results. urlTest() settles the tag first,
 * then asks the service and hands on its answer.
 */
#include "vpn_core/features/proxy/proxy_repository.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/exception_handler.h"

#include <QHash>

namespace qel {

namespace {
const Logger& log() { return Logger::named(QStringLiteral("ProxyRepositoryImpl")); }
}  // namespace

ProxyRepositoryImpl::ProxyRepositoryImpl(SingboxService& service) : m_service(&service) {}

QList<ProxyGroupEntity> ProxyRepositoryImpl::toEntities(const QList<SingboxOutboundGroup>& report)
{
    // The whole report is indexed first because a member may name a group that comes later in the
    // list. With duplicate group tags the last selection wins.
    QHash<QString, QString> selectedOf;
    for (const auto& group : report)
        selectedOf.insert(group.tag, group.selected);
    QList<ProxyGroupEntity> groups;
    for (const auto& group : report) {
        QList<ProxyItemEntity> items;
        for (const auto& item : group.items) {
            // For example, if group "select" has members "auto" and "a", and group "auto" has
            // selected "a", the member "auto" gets selectedTag "a" while the member "a" gets none.
            const auto it = selectedOf.constFind(item.tag);
            items << ProxyItemEntity{item.tag, item.type, item.urlTestDelay,
                                     it == selectedOf.constEnd() ? std::nullopt : std::optional<QString>(*it)};
        }
        groups << ProxyGroupEntity(group.tag, group.type, group.selected, items);
    }
    return groups;
}

Stream<ProxyGroupsResult> ProxyRepositoryImpl::watchActiveProxies()
{
    // The pointer turns null when the service is destroyed. This throw happens before the stream
    // is wrapped, so it reaches the caller directly; ActiveProxyNotifier catches it in its
    // constructor.
    if (!m_service)
        throw QelError(QStringLiteral("engine service gone"));
    const auto groups = m_service->watchActiveGroups().map(&ProxyRepositoryImpl::toEntities);
    return handleExceptions<QList<ProxyGroupEntity>, ProxyFailure>(
        groups, [](const QString& error, const QString& stackTrace) {
            log().error(QStringLiteral("error watching active proxies"), error, stackTrace);
            return ProxyFailure::unexpected(error, stackTrace);
        });
}

Deferred<Unit, ProxyFailure> ProxyRepositoryImpl::urlTest(QString groupTag)
{
    return exceptionHandler<Unit, ProxyFailure>(
        [this, groupTag]() -> Deferred<Unit, ProxyFailure> {
            QString tag = groupTag;
            if (tag != u"auto" && tag != u"select") {
                log().warning(QStringLiteral("only proxy group can do url test"));
                tag = QStringLiteral("select");
            }
            if (!m_service)
                throw QelError(QStringLiteral("engine service gone"));
            // An error the service returns is converted here; one it throws goes through the
            // handler below. Both end as unexpected, but only the thrown one carries a trace.
            const auto result = co_await m_service->urlTest(tag);
            if (!result)
                co_return std::unexpected(ProxyFailure::unexpected(result.error()));
            co_return Unit{};
        },
        [](const QString& error, const QString& stackTrace) { return ProxyFailure::unexpected(error, stackTrace); });
}

const Provider<ProxyRepositoryImpl> proxyRepositoryProvider(QStringLiteral("proxyRepositoryProvider"), [](Ref& ref) {
    return new ProxyRepositoryImpl(*ref.watch(singboxServiceProvider));
});

}  // namespace qel

#include "moc_proxy_repository.cpp"
