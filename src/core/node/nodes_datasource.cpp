/*
 * Fetches membership groups, lines and node lists from the service and builds node configurations
 * from what was cached. Groups come first because their ids form the region query; the lines that
 * come back go into the shared payload cache, where getNodes looks up its line, and node answers
 * are stored there too. getNodeConfig sends no request, so it needs the node's raw object to have
 * been stored by an earlier listing.
 */
#include "core/node/nodes_datasource.h"

#include "core/api/qel_api_exception.h"

namespace qel {

namespace {

// The cache is held weakly and can be destroyed while a request is suspended, so callers ask for
// it again after an await instead of keeping the reference.
NodePayloadCache& requireCache(const QPointer<NodePayloadCache>& cache)
{
    if (!cache)
        throw QelError(QStringLiteral("the node payload cache is gone"));
    return *cache;
}

// Built as a named value: a braced temporary inside a co_await expression is
// destroyed twice by this compiler.
ApiCall serviceCall(QString path)
{
    ApiCall call;
    call.path = std::move(path);
    return call;
}

// Absent data becomes JSON null, so the parsers are handed a Json value either way.
api::Json dataOf(const std::optional<api::Json>& data)
{
    return data.value_or(api::Json(nullptr));
}

QCoro::Task<MemberGroups> loadGroups(QelApi& api)
{
    ApiCall call = serviceCall(QStringLiteral("/api/vip_types"));
    const auto data = co_await api.call(std::move(call));
    co_return NodesDatasource::memberGroups(dataOf(data));
}

// Loads the lines of the groups (and the free group) and makes them the
// cache's known lines.
QCoro::Task<QList<VpnLine>> loadLines(QelApi& api, QPointer<NodePayloadCache> cache, MemberGroups groups)
{
    QList<qint64> ids;
    for (const auto& [id, name] : groups)
        ids.append(id);
    api::Json query = api::Json::object();
    // The list travels as text that holds JSON, not as an array inside the query object.
    query["groups"] = NodesDatasource::regionGroupsQuery(ids).toStdString();
    ApiCall call = serviceCall(QStringLiteral("/api/region_list"));
    call.query = std::move(query);
    const auto data = co_await api.call(std::move(call));
    QList<VpnLine> lines = VpnLine::fromRegions(dataOf(data));
    // Must happen before returning: getNodes reads the lines back from the cache, not from this
    // result.
    requireCache(cache).setLines(lines);
    co_return lines;
}

QList<NodeModel> readNodes(const QList<api::Json>& normalised)
{
    QList<NodeModel> nodes;
    for (const api::Json& node : normalised)
        nodes.append(NodeModel::fromJson(node));
    return nodes;
}

}  // namespace

MemberGroups NodesDatasource::memberGroups(const api::Json& data)
{
    MemberGroups groups;
    for (const api::Json& group : api::objects(api::member(api::object(data), "groups"))) {
        const qint64 id = api::integer(api::member(group, "group_id"), 0);
        const QString name = api::string(api::member(group, "name"));
        // A repeated id overwrites the name in place: (1, A), (2, B), (1, C) gives (1, C), (2, B).
        auto it = std::ranges::find_if(groups, [id](const auto& g) { return g.first == id; });
        if (it != groups.end())
            it->second = name;
        else
            groups.append({id, name});
    }
    return groups;
}

QString NodesDatasource::regionGroupsQuery(const QList<qint64>& groupIds)
{
    // Seeding the list with 50 puts it first and also drops a later 50: ids 100, 50, 100 give
    // "[50,100]", and no ids give "[50]".
    QList<qint64> ordered{50};
    for (qint64 id : groupIds) {
        if (!ordered.contains(id))
            ordered.append(id);
    }
    api::Json list = api::Json::array();
    for (qint64 id : ordered)
        list.push_back(id);
    return QString::fromStdString(list.dump());
}

QString NodesDatasource::groupTitle(const MemberGroups& groups, const QList<VpnLine>& lines, qint64 level)
{
    for (const auto& [id, name] : groups) {
        // A group with a blank name does not end the search for a title; the line names below are
        // tried next.
        if (id == level && !name.trimmed().isEmpty())
            return name.trimmed();
    }
    for (const VpnLine& line : lines) {
        if (line.group == level && !line.name.trimmed().isEmpty())
            return line.name.trimmed();
    }
    return {};
}

Deferred<QList<CountryListV2Item>, ResponseFailure> NodesDatasource::getCountryList() const
{
    // Captures the cache pointer rather than this object, so the running request does not depend
    // on the data source's lifetime.
    return m_client->run<QList<CountryListV2Item>>([cache = m_cache](QelApi& api) -> QCoro::Task<QList<CountryListV2Item>> {
        const MemberGroups groups = co_await loadGroups(api);
        const QList<VpnLine> lines = co_await loadLines(api, cache, groups);
        // Distinct groups in order of first appearance: lines of groups 200, 50, 200 give levels
        // 200, 50, so two items, the first with two lines. Groups without lines get no item.
        QList<qint64> levels;
        for (const VpnLine& line : lines) {
            if (!levels.contains(line.group))
                levels.append(line.group);
        }
        QList<CountryListV2Item> items;
        for (qint64 level : levels) {
            // Each item is assembled as JSON so that CountryListV2Item::fromJson stays the one way
            // it is built.
            api::Json group = api::Json::object();
            group["level"] = level;
            group["title"] = groupTitle(groups, lines, level).toStdString();
            group["countries"] = api::Json::array();
            for (const VpnLine& line : lines) {
                if (line.group != level)
                    continue;
                group["countries"].push_back({{"country", line.country.toStdString()},
                                              {"line_id", line.lineId.toStdString()},
                                              {"iso_code", line.isoCode.toStdString()},
                                              {"vip_level", level}});
            }
            items.append(CountryListV2Item::fromJson(group));
        }
        co_return items;
    });
}

Deferred<QList<NodeModel>, ResponseFailure> NodesDatasource::getNodes(NodeRequest request) const
{
    return m_client->run<QList<NodeModel>>([cache = m_cache, request](QelApi& api) -> QCoro::Task<QList<NodeModel>> {
        // Loads groups and lines just when the cache has none; otherwise the known lines are used
        // without refreshing them.
        if (requireCache(cache).lines().isEmpty())
            co_await loadLines(api, cache, co_await loadGroups(api));
        QList<VpnLine> matches;
        for (const VpnLine& line : requireCache(cache).lines()) {
            // An empty line id matches any line of the country and level. With lines a and b both
            // US at level 100, a request without an id finds two and fails as ambiguous, while one
            // with id a finds exactly one.
            if (line.isoCode == request.isoCode && line.group == request.vipLevel &&
                (request.lineId.isEmpty() || line.lineId == request.lineId))
                matches.append(line);
        }
        if (matches.isEmpty())
            throw QelApiException::keyed(-4, QStringLiteral("errors.lineInvalid"));
        if (matches.size() > 1)
            throw QelApiException::keyed(-4, QStringLiteral("errors.lineAmbiguous"));
        // Copied because it is needed again after the await, when the cache's own list may have
        // been replaced.
        const VpnLine line = matches.constFirst();
        ApiCall call = serviceCall(QStringLiteral("/api/node_list"));
        call.method = QStringLiteral("POST");
        call.body = NodePayloadCache::nodeListBody(line);
        const auto data = co_await api.call(std::move(call));
        // Storing comes before reading the models, and it is what lets getNodeConfig find these
        // nodes later.
        co_return readNodes(requireCache(cache).store(dataOf(data), line));
    });
}

// Needs neither groups nor lines, as no line is chosen here. The answer still goes through the
// cache, this time without a line, so that its nodes can be configured as well.
Deferred<QList<NodeModel>, ResponseFailure> NodesDatasource::getAutoCountryNodes() const
{
    return m_client->run<QList<NodeModel>>([cache = m_cache](QelApi& api) -> QCoro::Task<QList<NodeModel>> {
        ApiCall call = serviceCall(QStringLiteral("/api/auto_node_list"));
        const auto data = co_await api.call(std::move(call));
        co_return readNodes(requireCache(cache).store(dataOf(data)));
    });
}

// Does not go through m_client->run, so it has to turn exceptions into a ResponseFailure itself.
Deferred<NodeConfigModel, ResponseFailure> NodesDatasource::getNodeConfig(NodeConfigRequest request) const
{
    std::optional<ResponseFailure> failure;
    try {
        // The id may come with a sign or leading zeros; the cache keys by
        // the plain decimal form.
        bool isNumber = false;
        const qint64 id = request.nodeId.trimmed().toLongLong(&isNumber, 10);
        // For example "+007" looks up 7. Text that is not a decimal number, or does not fit in 64
        // bits, is looked up unchanged.
        const auto payload = isNumber ? requireCache(m_cache)[id] : requireCache(m_cache)[request.nodeId];
        if (!payload)
            throw QelApiException::keyed(-4, QStringLiteral("errors.nodeConfigInvalid"));
        api::Json copy = *payload;
        const api::Json* host = api::member(copy, "host");
        // NodeConfigModel reads a few fields beyond the cached object, set here on the copy:
        // conn_host repeats host or is null without one, and conn_port is always text.
        copy["conn_host"] = host ? *host : api::Json(nullptr);
        copy["conn_port"] = api::string(api::member(copy, "conn_port")).toStdString();
        copy["connect_id"] = 0;
        co_return NodeConfigModel::fromJson(copy);
    } catch (...) {
        failure = ResponseFailure::fromCurrentException();
    }
    co_return std::unexpected(*failure);
}

}  // namespace qel
