#pragma once
// The home page's side drawer: who is signed in (the id to copy), the
// membership card or the upgrade button, the menu with its unread dot and
// membership badge, and the About row's version line with its update check.
// The drawer is made when it opens and dropped when it closes; late steps of
// a closed drawer (the end of a check, the end of "Copied") change nothing.

#include "core/ui/qel_tone.h"
#include "core/ui/view_model.h"
#include "foundation/utils/clock.h"

#include <QVariantList>
#include <QVariantMap>

namespace qel {

class SideDrawerModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
    // "" hides the copy row.
    Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(bool member READ member NOTIFY changed)
    // {tier, name, days, daysUnit, expiry} of the main level.
    Q_PROPERTY(QVariantMap vipMain READ vipMain NOTIFY changed)
    // The other levels held: {tier, name, left} each.
    Q_PROPERTY(QVariantList vipOthers READ vipOthers NOTIFY changed)
    // The menu: {id, icon, label, badge, dot, subtitle, check, divider} each.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // The drawer's brand gradient, top to bottom, and the "Copied" mint.
    Q_PROPERTY(qel::QelGradient gradient READ gradient CONSTANT)
    Q_PROPERTY(QColor copiedColour READ copiedColour CONSTANT)
public:
    static constexpr qint64 kCopiedMs = 2000;

    using ViewModel::ViewModel;

    QString accountName() const { return m_accountName; }
    QString accountId() const { return m_accountId; }
    bool copied() const { return m_copied; }
    bool member() const { return !m_vipMain.isEmpty(); }
    QVariantMap vipMain() const { return m_vipMain; }
    QVariantList vipOthers() const { return m_vipOthers; }
    QVariantList entries() const { return m_entries; }
    bool checking() const { return m_checking; }
    static QelGradient gradient();
    static QColor copiedColour() { return QColor::fromRgba(0xFFA7F3D0); }

    // A menu entry by its id; the view closes the drawer first.
    Q_INVOKABLE void activate(const QString& id);
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void openMembership();
    Q_INVOKABLE void copyId();
    // The About row's button; a second press while one check runs does nothing.
    Q_INVOKABLE void checkForUpdate();

    // How many checks were started (tests).
    int checksStarted() const { return m_checks; }

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    void recompute();
    QCoro::Task<void> runCheck();

    QString m_accountName;
    QString m_accountId;
    bool m_copied = false;
    QVariantMap m_vipMain;
    QVariantList m_vipOthers;
    QVariantList m_entries;
    bool m_checking = false;
    int m_checks = 0;
    Timer m_copiedTimer;
};

}  // namespace qel
