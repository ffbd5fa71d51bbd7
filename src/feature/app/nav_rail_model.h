#pragma once
// The side rail of wide windows: its items, which one the current path
// selects, where each leads, and the unread dot of the announcements.

#include "core/ui/qel_tone.h"
#include "core/ui/view_model.h"

#include <QVariantList>

namespace qel {

struct NavRailItem {
    QString key;
    QString icon;      // an AppIcon name; "" for the membership badge
    QString labelKey;
    QString path;      // where a tap goes; "" for the invite
    bool operator==(const NavRailItem&) const = default;
};

class NavRailModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The items above the divider (home first, then the scrolling list) and
    // below it: [{key, icon, labelKey, path}].
    Q_PROPERTY(QVariantList mainItems READ mainItems CONSTANT)
    Q_PROPERTY(QVariantList footerItems READ footerItems CONSTANT)
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY hasUnreadChanged)
    Q_PROPERTY(qel::QelGradient gradient READ gradient CONSTANT)
public:
    using ViewModel::ViewModel;

    static const QList<NavRailItem>& items();
    // Home only for "/" itself; the others for their path and what lies below it.
    static bool selects(const NavRailItem& item, const QString& path);

    QVariantList mainItems() const;
    QVariantList footerItems() const;
    bool hasUnread() const { return m_unread > 0; }
    // Top to bottom: 0xFF4338CA, 0xFF6B21A8, 0xFF9D174D.
    static QelGradient gradient();

    Q_INVOKABLE bool isSelected(const QString& key, const QString& path) const;
    // Goes to the item's screen (replacing the stack), or opens the invite.
    Q_INVOKABLE void activate(const QString& key);

signals:
    void hasUnreadChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void watchUnread();
    qint64 m_unread = 0;
};

}  // namespace qel
