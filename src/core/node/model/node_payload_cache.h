#pragma once
// The raw node objects of every node list received in this run, by node id,
// and the lines of the last line-list load. The tunnel configuration of a
// node is built from its raw object, so every listed node stays retrievable.

#include "core/api/api_readers.h"
#include "core/api_model/vpn_line.h"
#include "foundation/providers/provider_container.h"

#include <QList>
#include <optional>

namespace qel {

class NodePayloadCache : public Holder {
    Q_OBJECT
public:
    // The object stored for the node with this id, or none.
    std::optional<api::Json> operator[](qint64 id) const;
    std::optional<api::Json> operator[](const QString& idText) const;

    // Stores every node of a node list's data and gives the normalised
    // objects, in order, ready for NodeModel::fromJson. Each raw object is
    // kept under the decimal text of its normalised id (the id a NodeModel
    // read from the result carries), so lookups by NodeModel::id find it.
    QList<api::Json> store(const api::Json& data, const std::optional<VpnLine>& line = std::nullopt);

    // The node-list request body of one line.
    static api::Json nodeListBody(const VpnLine& line);

    // The region name of the first known line with this ISO code (any case,
    // blanks around ignored) and a non-blank country; none otherwise.
    std::optional<QString> countryName(const QString& isoCode) const;

    const QList<VpnLine>& lines() const { return m_lines; }
    void setLines(QList<VpnLine> lines) { m_lines = std::move(lines); }
    int size() const { return int(m_payloads.size()); }

private:
    api::Json m_payloads = api::Json::object();
    QList<VpnLine> m_lines;
};

// One per container, created empty at first use and never released.
extern const Provider<NodePayloadCache> nodePayloadCacheProvider;

}  // namespace qel
