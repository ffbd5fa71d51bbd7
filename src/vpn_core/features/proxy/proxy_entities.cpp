/*
 * Builds one-line text forms of the entities, a group's text embedding those of its members.
 */
#include "vpn_core/features/proxy/proxy_entities.h"

#include <QStringList>

namespace qel {

QString ProxyItemEntity::toString() const
{
    // The arg() call with several texts fills all places in one pass, so a tag containing "%2"
    // stays as it is.
    return QStringLiteral("ProxyItemEntity(tag: %1, type: %2, urlTestDelay: %3, selectedTag: %4)")
        .arg(tag, printedForm(type), QString::number(urlTestDelay), selectedTag.value_or(QStringLiteral("null")));
}

QString ProxyGroupEntity::toString() const
{
    QStringList items;
    for (const auto& item : m_items)
        items << item.toString();
    return QStringLiteral("ProxyGroupEntity(tag: %1, type: %2, selected: %3, items: [%4])")
        .arg(m_tag, printedForm(m_type), m_selected, items.join(QStringLiteral(", ")));
}

}  // namespace qel
