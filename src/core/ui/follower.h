#pragma once
// An item that keeps itself over another item placed elsewhere in the tree:
// its own box is the target's, mapped into its parent, and it follows every
// move, resize, scale or turn of the target and of the items above either
// of them (a list scrolling, a column laying out anew). It lets a part that
// changes every frame draw in a plain layer above a cached picture of the
// page while it stays where its place in the page is.
//   Follower { parent: stage; target: slotInThePage; ...moving parts... }

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

class Follower : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit Follower(QQuickItem* parent = nullptr);
    ~Follower() override;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Listens to the target and to every item above it and above this one.
    void watch();
    void place();

    QPointer<QQuickItem> m_target;
    QList<QMetaObject::Connection> m_watches;
};

}  // namespace qel
