#pragma once
// The service side of lines and nodes: membership groups, lines and node
// lists from the service API, and node configurations built locally from the
// node payload cache. Every failure arrives as a ResponseFailure; nothing
// throws out of here.

#include "core/network/api_http_client.h"
#include "core/node/model/country_list_item.h"
#include "core/node/model/node_model.h"
#include "core/node/model/node_payload_cache.h"
#include "core/node/model/node_request.h"

#include <QPointer>

namespace qel {

// Group id → name of the membership-type data, in list order; a repeated id
// keeps its first position and takes the last name.
using MemberGroups = QList<QPair<qint64, QString>>;

class NodesDatasource {
public:
    NodesDatasource(std::shared_ptr<ApiHttpClient> client, QPointer<NodePayloadCache> cache)
        : m_client(std::move(client)), m_cache(std::move(cache))
    {
    }

    // The line groups, in the order the region list first names each group.
    Deferred<QList<CountryListV2Item>, ResponseFailure> getCountryList() const;
    // The nodes of the one line matching the request (lines loaded first
    // while none are known). No or several matching lines fail with -4.
    Deferred<QList<NodeModel>, ResponseFailure> getNodes(NodeRequest request) const;
    Deferred<QList<NodeModel>, ResponseFailure> getAutoCountryNodes() const;
    // From the cached raw object of the node; -4 when it was never listed.
    Deferred<NodeConfigModel, ResponseFailure> getNodeConfig(NodeConfigRequest request) const;

    static MemberGroups memberGroups(const api::Json& data);
    // The region-list "groups" query: 50 first, then the ids in order,
    // without repeats, as a compact JSON list ("[50,100,200]").
    static QString regionGroupsQuery(const QList<qint64>& groupIds);
    // The group's own name, else the first non-blank line name of the
    // group, else "" (all trimmed).
    static QString groupTitle(const MemberGroups& groups, const QList<VpnLine>& lines, qint64 level);

private:
    std::shared_ptr<ApiHttpClient> m_client;
    QPointer<NodePayloadCache> m_cache;
};

}  // namespace qel
