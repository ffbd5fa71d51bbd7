/*
 * Passes a boolean down the item tree through attached objects. Following a parent asks for its
 * flag, which is made if absent and follows its own parent in turn, so a chain forms up to the
 * root. Changes then travel down it by valueChanged.
 */
#include "core/ui/hero_markers.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace qel {

InheritedFlag::InheritedFlag(QObject* owner) : QObject(owner), m_item(qobject_cast<QQuickItem*>(owner)) {}

// Kept out of the base constructor because follow calls flagOf, which is pure virtual there.
void InheritedFlag::start()
{
    if (!m_item)
        return;
    connect(m_item, &QQuickItem::parentChanged, this, [this] { follow(); });
    follow();
}

void InheritedFlag::follow()
{
    disconnect(m_parentConnection);
    QQuickItem* parent = m_item ? m_item->parentItem() : nullptr;
    m_parentFlag = parent ? flagOf(parent) : nullptr;
    if (m_parentFlag)
        m_parentConnection = connect(m_parentFlag, &InheritedFlag::valueChanged, this, [this] { refresh(); });
    refresh();
}

void InheritedFlag::refresh()
{
    const bool before = value();
    m_inherited = m_parentFlag ? m_parentFlag->value() : false;
    if (value() != before)
        emit valueChanged();
}

void InheritedFlag::setValue(bool value)
{
    const bool before = this->value();
    // Setting the value already inherited emits nothing, yet from now on changes above no longer
    // show.
    m_explicit = true;
    m_own = value;
    if (this->value() != before)
        emit valueChanged();
}

void InheritedFlag::resetValue()
{
    const bool before = value();
    m_explicit = false;
    if (value() != before)
        emit valueChanged();
}

InheritedFlag* QelOnHeroAttached::flagOf(QQuickItem* item) const
{
    return qobject_cast<InheritedFlag*>(qmlAttachedPropertiesObject<QelOnHero>(item, true));
}

InheritedFlag* QelHeroPageAttached::flagOf(QQuickItem* item) const
{
    return qobject_cast<InheritedFlag*>(qmlAttachedPropertiesObject<QelHeroPage>(item, true));
}

}  // namespace qel

#include "moc_hero_markers.cpp"
