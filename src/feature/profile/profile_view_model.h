#pragma once
// What the account page shows of the signed-in account: who it is (the
// contact, or "Guest User" without one), the membership, whether the tunnel
// protects this device, the device figures and the user id; and its actions:
// copy the id, refresh the account and the figures, sign out.

#include "core/account_display/device_quota.h"
#include "core/ui/view_model.h"

namespace qel {

class ProfileViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    // One upper-case character for the avatar.
    Q_PROPERTY(QString initial READ initial NOTIFY accountChanged)
    // The user id, or "—" when none is known.
    Q_PROPERTY(QString shownId READ shownId NOTIFY accountChanged)
    // No e-mail and no phone: the page offers to bind one.
    Q_PROPERTY(bool canBind READ canBind NOTIFY accountChanged)
    // "FREE", "FVIP", "VIP" or "SVIP"; tier 0 for the free level, else 1 to 3.
    Q_PROPERTY(QString level READ level NOTIFY accountChanged)
    Q_PROPERTY(int tier READ tier NOTIFY accountChanged)
    Q_PROPERTY(QString planLabel READ planLabel NOTIFY accountChanged)
    // "Lifetime member", "Membership expires: ...", or "" for no such pill.
    Q_PROPERTY(QString expiryLabel READ expiryLabel NOTIFY accountChanged)
    // Only a connected tunnel protects.
    Q_PROPERTY(bool isProtected READ isProtected NOTIFY protectionChanged)
    // The device pill, "" while nothing is known or after a failed fetch.
    Q_PROPERTY(QString devicesPill READ devicesPill NOTIFY devicesChanged)
    // The subtitle of the device row: "…" during the first fetch, "Failed
    // to load" after a failure, else the rule's sentence or the figure.
    Q_PROPERTY(QString devicesSubtitle READ devicesSubtitle NOTIFY devicesChanged)
    // The id has been copied (the button keeps its check mark).
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    using ViewModel::ViewModel;

    QString displayName() const { return m_displayName; }
    QString initial() const { return m_initial; }
    QString shownId() const { return m_shownId; }
    bool canBind() const { return m_canBind; }
    QString level() const { return m_level; }
    int tier() const { return m_tier; }
    QString planLabel() const { return m_planLabel; }
    QString expiryLabel() const { return m_expiryLabel; }
    bool isProtected() const { return m_protected; }
    QString devicesPill() const { return m_devicesPill; }
    QString devicesSubtitle() const { return m_devicesSubtitle; }
    bool copied() const { return m_copied; }
    bool refreshing() const { return m_refreshing; }

    // Puts the shown id on the clipboard and says so.
    Q_INVOKABLE void copyUserId();
    // Fetches the device figures and the account again; a second call while
    // one runs does nothing. A failed account fetch keeps the old account.
    Q_INVOKABLE void refresh();
    // Tells the service, stops the tunnel, forgets the credentials and the
    // account; the router then shows the sign-in screen.
    Q_INVOKABLE void signOut();

signals:
    void accountChanged();
    void protectionChanged();
    void devicesChanged();
    void copiedChanged();
    void refreshingChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void updateAccount();
    void updateDevices();
    void setRefreshing(bool on) { assign(m_refreshing, on, &ProfileViewModel::refreshingChanged); }

    std::optional<DeviceQuota> m_quota;
    bool m_quotaLoading = true;
    bool m_quotaFailed = false;

    QString m_displayName;
    QString m_initial;
    QString m_shownId;
    bool m_canBind = false;
    QString m_level = QStringLiteral("FREE");
    int m_tier = 0;
    QString m_planLabel;
    QString m_expiryLabel;
    bool m_protected = false;
    QString m_devicesPill;
    QString m_devicesSubtitle;
    bool m_copied = false;
    bool m_refreshing = false;
};

}  // namespace qel
