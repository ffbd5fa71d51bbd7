#pragma once
// The devices signed in to the account, the account's allowance, and
// removing a device other than this one. The last list loaded stays on
// screen while it is fetched again and after a failed fetch; a device this
// page removed leaves the list at once, before the fetch that follows.

#include "core/account_display/device_quota.h"
#include "core/api/api_readers.h"
#include "core/ui/view_model.h"

#include <QSet>
#include <QVariantList>

namespace qel {

class DevicesViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // One map per device shown, in the service's order: id, name, platform,
    // lastSeen (the "Last active ..." text), isSelf, removeLabel (what a
    // screen reader says of its remove button).
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    // The first fetch runs and nothing is known yet.
    Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY stateChanged)
    // The fetch failed and nothing is known: the failure panel with "Retry".
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    // A list is known and shows no device.
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    // The top panel: its title, its text, and the ring (shown only when the
    // allowance is a number) with the count shown and the limit, "1/3".
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description NOTIFY stateChanged)
    Q_PROPERTY(bool hasLimit READ hasLimit NOTIFY stateChanged)
    Q_PROPERTY(QString ringValue READ ringValue NOTIFY stateChanged)
public:
    using ViewModel::ViewModel;

    QVariantList devices() const { return m_devices; }
    bool firstLoad() const { return m_firstLoad; }
    bool failed() const { return m_failed; }
    bool empty() const { return m_empty; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    bool hasLimit() const { return m_hasLimit; }
    QString ringValue() const { return m_ringValue; }

    // Fetches the list and the allowance again.
    Q_INVOKABLE void retry();
    // The confirmation's question for this device name.
    Q_INVOKABLE QString removePrompt(const QString& name) const;
    // Removes the device (the user confirmed). The device in use is never
    // removed from here; a second removal of a device while the first runs
    // does nothing.
    Q_INVOKABLE void remove(const QString& id);

    // The id as the service takes it: a number when the text is a plain
    // decimal that fits 64 bits, else the text as it is, so long ids are
    // never rounded.
    static api::Json wireId(const QString& id);

signals:
    void devicesChanged();
    void stateChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refresh();
    void removed(const QString& id, bool ok);

    std::optional<DeviceQuota> m_quota;
    bool m_loading = true;
    bool m_error = false;
    QSet<QString> m_removed;
    QSet<QString> m_busy;

    QVariantList m_devices;
    bool m_firstLoad = true;
    bool m_failed = false;
    bool m_empty = false;
    QString m_title;
    QString m_description;
    bool m_hasLimit = false;
    QString m_ringValue;
};

}  // namespace qel
