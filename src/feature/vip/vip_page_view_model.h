#pragma once
// The membership page: the account's status card, the plan groups with
// their packages, the payment channels, and the purchase with its pending
// order. Choices live here while the page is shown (the channel also goes
// to the session); the order, its check and its outcome go through the
// session and the pending-order holder, which outlive the page. A return of
// the application to the foreground checks a waiting order once.

#include "core/ui/view_model.h"
#include "feature/payment/model/channel_model.h"
#include "feature/payment/notifier/pending_order_state.h"
#include "feature/vip/model/vip_plans.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QVariantList>

namespace qel {

struct UserInfo;

class VipPageViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The plan group the route asks to show first (-1: none). Looked at
    // once, when the catalogue first has groups.
    Q_PROPERTY(int routeGroup READ routeGroup WRITE setRouteGroup NOTIFY routeGroupChanged)

    // Status card.
    Q_PROPERTY(bool isMember READ isMember NOTIFY memberChanged)
    Q_PROPERTY(QString levelName READ levelName NOTIFY memberChanged)
    Q_PROPERTY(int memberTier READ memberTier NOTIFY memberChanged)
    Q_PROPERTY(QString contactLabel READ contactLabel NOTIFY memberChanged)
    Q_PROPERTY(QString remaining READ remaining NOTIFY memberChanged)
    // "" when the membership is permanent or has no end shown.
    Q_PROPERTY(QString activeUntil READ activeUntil NOTIFY memberChanged)

    // "loading", "success" or "error": what the plan section shows.
    Q_PROPERTY(QString catalogueState READ catalogueState NOTIFY catalogueChanged)
    // Each group as {groupId, title, tier, foreground}.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY catalogueChanged)
    // The group on show, clamped into the list (0 without groups).
    Q_PROPERTY(int groupIndex READ groupIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString groupTitle READ groupTitle NOTIFY selectionChanged)
    // The tier of the group on show (2 without one): purchase bar colours.
    Q_PROPERTY(int groupTier READ groupTier NOTIFY selectionChanged)
    // The packages of the group on show as {name, title, perDay, price,
    // struck, saving, badge, selected}; price texts are formatted, "" for
    // what the card leaves out.
    Q_PROPERTY(QVariantList packages READ packages NOTIFY selectionChanged)

    // Payment mode: -1 not known yet, 1 channels, 0 in-app.
    Q_PROPERTY(int payMode READ payMode NOTIFY channelsChanged)
    // Each channel as {id, name, pubKey, selected}.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY channelsChanged)
    Q_PROPERTY(bool channelsLoading READ channelsLoading NOTIFY channelsChanged)

    // The spinner in place of plans and channels.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The purchase bar shows (a package to buy, nothing loading).
    Q_PROPERTY(bool canPurchase READ canPurchase NOTIFY selectionChanged)
    // The purchase price text of the package shown as chosen.
    Q_PROPERTY(QString purchasePrice READ purchasePrice NOTIFY selectionChanged)
    // The colour of the member card's renew pill, by the member's tier.
    Q_PROPERTY(QColor renewColor READ renewColor NOTIFY memberChanged)
    // The dark writing on the light tiers' surfaces.
    Q_PROPERTY(QColor darkInk READ darkInk CONSTANT)

public:
    using ViewModel::ViewModel;
    ~VipPageViewModel() override;

    int routeGroup() const { return m_routeGroup; }
    void setRouteGroup(int group);

    bool isMember() const { return m_isMember; }
    QString levelName() const { return m_levelName; }
    int memberTier() const { return m_memberTier; }
    QString contactLabel() const { return m_contactLabel; }
    QString remaining() const { return m_remaining; }
    QString activeUntil() const { return m_activeUntil; }

    QString catalogueState() const;
    QVariantList groups() const;
    int groupIndex() const;
    QString groupTitle() const;
    int groupTier() const;
    QVariantList packages() const;

    int payMode() const { return m_useThirdParty ? (*m_useThirdParty ? 1 : 0) : -1; }
    QVariantList channels() const;
    bool channelsLoading() const { return m_channelsLoading; }

    bool loading() const { return vipPageLoading(m_state, m_channelsLoading, m_useThirdParty); }
    bool canPurchase() const { return effectivePackage().has_value() && !loading(); }
    QString purchasePrice() const;
    QColor renewColor() const;
    QColor darkInk() const { return QColor(0x11, 0x18, 0x27); }

    // The packages of a group (as the packages property) and its tier, for
    // a page of the group pager that keeps showing its own group.
    Q_INVOKABLE QVariantList packagesOfGroup(const QVariant& groupId) const;
    Q_INVOKABLE int tierOfGroup(const QVariant& groupId) const;

    // Actions of the page.
    Q_INVOKABLE void chooseGroup(int index);
    Q_INVOKABLE void choosePackage(int index);
    Q_INVOKABLE void chooseChannel(int index);
    Q_INVOKABLE void retryCatalogue();
    // The channel selector's retry; does nothing while channels are listed
    // or a load runs.
    Q_INVOKABLE void loadPayChannels();
    Q_INVOKABLE void purchase();
    // The member card's renew: the member's group, then the plans in view.
    Q_INVOKABLE void renew();

    // Starts the page once its properties are set: the route's group, the
    // payment mode and the channels. QML creation calls it; tests that
    // attach by hand call it themselves.
    void start();
    // A change of the application's state while the page is shown; a
    // return to the foreground checks a waiting order.
    void lifecycleChanged(Qt::ApplicationState previous, Qt::ApplicationState current);

    // What the page's operations wait on, for tests.
    std::optional<VipPackage> effectivePackage() const;
    const std::optional<ChannelModel>& chosenChannel() const { return m_chosenChannel; }
    const QList<VipPlanGroup>& planGroups() const { return m_groups; }

signals:
    void routeGroupChanged();
    void memberChanged();
    void catalogueChanged();
    void selectionChanged();
    void channelsChanged();
    void loadingChanged();
    // The page scrolls the plans into view.
    void scrollToPackagesRequested();

protected:
    void bind(ProviderContainer& container) override;
    void componentComplete() override { start(); }

private:
    QVariantList packagesOf(const VipPlanGroup& group) const;
    void showCatalogue(const VipPackagesState& state);
    void showAccount(const std::optional<UserInfo>& account);
    void showMember();
    void applyRouteGroup();
    void setGroupIndex(int index);
    void updateLoading();
    void followLevelNames(bool member);
    void pendingOrderChanged(const PendingOrderState& state);
    void checkPendingOrder();
    void afterOutcome();

    QCoro::Task<void> checkAndLoadChannels();
    QCoro::Task<void> runLoadChannels();
    QCoro::Task<void> runChooseChannel(ChannelModel channel);
    QCoro::Task<void> runPurchase(VipPackage package, std::optional<ChannelModel> channel);
    QCoro::Task<void> thirdPartyPayment(VipPackage package, std::optional<ChannelModel> channel);
    void inAppPurchase(const VipPackage& package);
    QCoro::Task<void> refreshUserInfo();
    static QCoro::Task<void> resetLater(QPointer<VipPageViewModel> self, QPointer<ProviderContainer> container);

    int m_routeGroup = -1;
    bool m_started = false;
    bool m_routeGroupApplied = false;
    int m_groupIndex = 0;
    std::optional<VipPackage> m_chosenPackage;
    QList<ChannelModel> m_channels;
    std::optional<ChannelModel> m_chosenChannel;
    bool m_channelsLoading = false;
    std::optional<bool> m_useThirdParty;
    bool m_loading = true;

    VipPackagesState m_state = VipPackagesState::loading();
    QList<VipPlanGroup> m_groups;

    std::optional<QString> m_level;
    std::optional<QString> m_expireText;
    std::optional<QDateTime> m_expiry;
    bool m_permanent = false;
    bool m_isMember = false;
    QMap<int, QString> m_levelNames;
    QString m_levelName;
    int m_memberTier = 2;
    QString m_contactLabel;
    QString m_remaining;
    QString m_activeUntil;
    Subscription m_levelNamesWatch;

    std::optional<PendingOrderState> m_pendingSeen;
    Qt::ApplicationState m_appState = Qt::ApplicationActive;
};

}  // namespace qel
