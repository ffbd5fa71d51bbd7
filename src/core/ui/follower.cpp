/*
 * Keeps an item lying exactly over its target by listening to signals. watch() connects to the
 * target, its ancestors and this item's ancestors, and runs again when the target or a parent in
 * those chains changes. It ends in place(), which the geometry signals also call and which copies
 * the mapped box.
 */
#include "core/ui/follower.h"

namespace qel {

Follower::Follower(QQuickItem* parent) : QQuickItem(parent) {}

Follower::~Follower()
{
    for (const QMetaObject::Connection& c : std::as_const(m_watches))
        disconnect(c);
}

void Follower::setTarget(QQuickItem* target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit targetChanged();
    watch();
}

void Follower::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // The chain in watch() starts at the parent, so this item's own move to a new parent is caught
    // here.
    if (change == ItemParentHasChanged)
        watch();
}

void Follower::watch()
{
    for (const QMetaObject::Connection& c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    QList<QQuickItem*> chain;
    for (QQuickItem* i = m_target; i; i = i->parentItem())
        chain << i;
    for (QQuickItem* i = parentItem(); i; i = i->parentItem())
        if (!chain.contains(i))
            chain << i;
    for (QQuickItem* i : std::as_const(chain)) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged})
            m_watches << connect(i, signal, this, &Follower::place);
        // A new parent anywhere on the way (or none, as an item above goes)
        // changes the way itself.
        m_watches << connect(i, &QQuickItem::parentChanged, this, &Follower::watch);
    }
    place();
}

void Follower::place()
{
    // A destroyed target reads as null through the QPointer, and the last box then stays.
    if (!m_target || !parentItem())
        return;
    // The result is the upright bounding box: a 100 by 50 target turned by 90 degrees gives 50 by
    // 100.
    const QRectF box = m_target->mapRectToItem(parentItem(), QRectF(0, 0, m_target->width(), m_target->height()));
    setPosition(box.topLeft());
    setSize(box.size());
}

}  // namespace qel

#include "moc_follower.cpp"
