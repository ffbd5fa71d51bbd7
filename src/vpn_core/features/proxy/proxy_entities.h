#pragma once
// The application's view of the core's outbound groups.

#include "vpn_core/singbox/model/proxy_type.h"

#include <QList>
#include <optional>

namespace qel {

struct ProxyItemEntity {
    QString tag;
    ProxyType type = ProxyType::unknown;
    qint64 urlTestDelay = 0;
    // When the member is itself a group of the same report: its selection.
    std::optional<QString> selectedTag;

    // "ProxyItemEntity(tag: ..., type: ProxyType.x, urlTestDelay: ..., selectedTag: ...)"
    QString toString() const;
    bool operator==(const ProxyItemEntity&) const = default;
};

class ProxyGroupEntity {
public:
    ProxyGroupEntity(QString tag, ProxyType type, QString selected, QList<ProxyItemEntity> items)
        : m_tag(std::move(tag)), m_type(type), m_selected(std::move(selected)), m_items(std::move(items))
    {
    }
    const QString& tag() const { return m_tag; }
    ProxyType type() const { return m_type; }
    const QString& selected() const { return m_selected; }
    const QList<ProxyItemEntity>& items() const { return m_items; }

    // "ProxyGroupEntity(tag: ..., type: ..., selected: ..., items: [...])"
    QString toString() const;
    bool operator==(const ProxyGroupEntity&) const = default;

private:
    QString m_tag;
    ProxyType m_type;
    QString m_selected;
    QList<ProxyItemEntity> m_items;
};

}  // namespace qel
