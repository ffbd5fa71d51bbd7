#pragma once
// Two markers a subtree inherits from the nearest ancestor that sets them:
//   QelHeroPage.inside  true inside a page background (QelBackground sets it
//                       on its content), so a header knows it sits on the
//                       coloured hero band;
//   QelOnHero.value     set by a header (or the home header) for its own
//                       subtree, so icon buttons switch to white glyphs.
// Reading gives the nearest explicit value above (false when there is none);
// a change reaches the subtree only when the inherited value really changes.
//   QelOnHero.value: QelHeroPage.inside        // in a header
//   color: QelOnHero.value ? Theme.white : Theme.textSecondary   // in a button

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace qel {

class InheritedFlag : public QObject {
    Q_OBJECT
public:
    explicit InheritedFlag(QObject* owner);
    bool value() const { return m_explicit ? m_own : m_inherited; }
    void setValue(bool value);
    void resetValue();

signals:
    void valueChanged();

protected:
    // The same marker's attached object of an item, made when asked to.
    virtual InheritedFlag* flagOf(QQuickItem* item) const = 0;
    // Call from the subclass constructor: follows the owner's parents.
    void start();

private:
    void follow();
    void refresh();

    QPointer<QQuickItem> m_item;
    QPointer<InheritedFlag> m_parentFlag;
    QMetaObject::Connection m_parentConnection;
    bool m_explicit = false;
    bool m_own = false;
    bool m_inherited = false;
};

class QelOnHeroAttached : public InheritedFlag {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool value READ value WRITE setValue RESET resetValue NOTIFY valueChanged)
public:
    explicit QelOnHeroAttached(QObject* owner) : InheritedFlag(owner) { start(); }

protected:
    InheritedFlag* flagOf(QQuickItem* item) const override;
};

class QelOnHero : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an attached marker: QelOnHero.value")
    QML_ATTACHED(QelOnHeroAttached)
public:
    static QelOnHeroAttached* qmlAttachedProperties(QObject* o) { return new QelOnHeroAttached(o); }
};

class QelHeroPageAttached : public InheritedFlag {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool inside READ value WRITE setValue RESET resetValue NOTIFY valueChanged)
public:
    explicit QelHeroPageAttached(QObject* owner) : InheritedFlag(owner) { start(); }

protected:
    InheritedFlag* flagOf(QQuickItem* item) const override;
};

class QelHeroPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an attached marker: QelHeroPage.inside")
    QML_ATTACHED(QelHeroPageAttached)
public:
    static QelHeroPageAttached* qmlAttachedProperties(QObject* o) { return new QelHeroPageAttached(o); }
};

}  // namespace qel
