#pragma once
// What the DNS leak test page shows: the test's state, the texts and icon of
// its status card and action button, the verdict's colours and the result's
// details. Starting a test is the one action; the page offers it only while
// no test runs.

#include "core/dns_leak_test/dns_leak_test_state.h"
#include "core/ui/qel_tone.h"
#include "core/ui/view_model.h"

#include <QVariantList>

namespace qel {

class DnsLeakTestViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "initial", "loading", "success" or "error".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // The failure code of an error ("network", "incomplete"), else "".
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged)
    // The status card of every state but success: its icon ("" while the
    // ring turns) and the keys of its texts.
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY stateChanged)
    Q_PROPERTY(QString statusTitleKey READ statusTitleKey NOTIFY stateChanged)
    Q_PROPERTY(QString statusTextKey READ statusTextKey NOTIFY stateChanged)
    // The action button: its label key, its icon ("" while loading) and
    // whether it takes a tap.
    Q_PROPERTY(QString actionLabelKey READ actionLabelKey NOTIFY stateChanged)
    Q_PROPERTY(QString actionIcon READ actionIcon NOTIFY stateChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY stateChanged)
    // The verdict of a success: leak or not, its banner gradient (the
    // verdict colour lightened 6 % toward white, to the verdict colour) and
    // the colour of the banner's icon and texts.
    Q_PROPERTY(bool isLeak READ isLeak NOTIFY stateChanged)
    Q_PROPERTY(qel::QelGradient verdictGradient READ verdictGradient NOTIFY verdictLookChanged)
    Q_PROPERTY(QColor verdictInk READ verdictInk NOTIFY verdictLookChanged)
    Q_PROPERTY(QString userIp READ userIp NOTIFY stateChanged)
    Q_PROPERTY(QString userCountry READ userCountry NOTIFY stateChanged)
    // Each server as {ip, detail (country and provider joined by " • "), isVpn}.
    Q_PROPERTY(QVariantList servers READ servers NOTIFY stateChanged)
    Q_PROPERTY(int serverCount READ serverCount NOTIFY stateChanged)
    // A fixed-width face for addresses.
    Q_PROPERTY(QString monospaceFamily READ monospaceFamily CONSTANT)

public:
    using ViewModel::ViewModel;

    QString state() const { return m_state; }
    QString failure() const { return m_failure; }
    QString statusIcon() const;
    QString statusTitleKey() const;
    QString statusTextKey() const;
    QString actionLabelKey() const;
    QString actionIcon() const { return m_state == u"loading" ? QString() : QStringLiteral("play"); }
    bool canStart() const { return m_state != u"loading"; }
    bool isLeak() const { return m_isLeak; }
    QelGradient verdictGradient() const;
    QColor verdictInk() const;
    QString userIp() const { return m_userIp; }
    QString userCountry() const { return m_userCountry; }
    QVariantList servers() const { return m_servers; }
    int serverCount() const { return int(m_servers.size()); }
    static QString monospaceFamily();

    // Starts a test unless one runs.
    Q_INVOKABLE void startTest();

signals:
    void stateChanged();
    void verdictLookChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void show(const DnsLeakTestState& state);
    const QelTone& tone() const;

    QString m_state = QStringLiteral("initial");
    QString m_failure;
    bool m_isLeak = false;
    bool m_dark = false;
    QString m_userIp;
    QString m_userCountry;
    QVariantList m_servers;
};

}  // namespace qel
