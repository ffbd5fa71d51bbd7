/*
 * Joins the catalogue, the account, the payment mode, the pay channels and the pending order into
 * the values a membership page reads, and runs its purchase. bind subscribes to the sources; start
 * then applies the route's group and asks for the payment mode, which decides whether channels are
 * loaded. A channel purchase creates an order, records it as pending and opens its address; when
 * the application becomes active again the order is checked, and the outcome arrives in
 * pendingOrderChanged. Coroutines hold guarded pointers, because the page can close while they
 * wait.
 */
#include "feature/vip/vip_page_view_model.h"

#include "core/account/current_user_info.h"
#include "core/account_display/account_display.h"
#include "core/account_display/account_labels.h"
#include "core/api/qel_api_exception.h"
#include "core/ios_switch/ios_switch_notifier.h"
#include "core/links/link_providers.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "core/session/qel_session_provider.h"
#include "core/ui/toast.h"
#include "feature/auth/data/auth_repository.h"
#include "feature/auth/data/vip_status_summary.h"
#include "feature/payment/data/payment_datasource.h"
#include "feature/payment/notifier/pending_order_notifier.h"
#include "feature/vip/notifier/vip_packages_notifier.h"
#include "foundation/utils/clock.h"

#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

namespace qel {

namespace {

// The page's diagnostic lines go to the console only.
void console(const QString& line) { qInfo().noquote() << line; }

QString text(const char* key) { return apiText(QString::fromLatin1(key)); }

// A text that yields nothing becomes an empty string.
QString formatted(const char* key, const QVariantMap& args)
{
    return LocaleSettings::instance().currentTranslations()[QString::fromLatin1(key)].call(args).value_or(QString());
}

const Translations& translations() { return LocaleSettings::instance().currentTranslations(); }

QString stateName(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationSuspended:
        return QStringLiteral("paused");
    case Qt::ApplicationHidden:
        return QStringLiteral("hidden");
    case Qt::ApplicationInactive:
        return QStringLiteral("inactive");
    case Qt::ApplicationActive:
        return QStringLiteral("resumed");
    }
    return QStringLiteral("unknown");
}

// The detail when there is one, else the kind: an order whose creation
// ended unexpectedly carries the warning not to pay twice as its detail.
QString failureMessage(const ResponseFailure& failure)
{
    const PresentablePair pair = failure.present(translations());
    return pair.message && !pair.message->isEmpty() ? *pair.message : pair.type;
}

}  // namespace

// This watch is made on the container directly, not through watch like those in bind, and is ended
// here by hand.
VipPageViewModel::~VipPageViewModel() { m_levelNamesWatch.cancel(); }

void VipPageViewModel::bind(ProviderContainer&)
{
    watch(vipPackagesNotifierProvider, [this](VipPackagesNotifier* n) { showCatalogue(n->state()); });
    watch(isVipProvider, [this](ValueHolder<bool>* member) {
        // Only a change of membership restarts the watch on the level names; a repeated value
        // leaves it running.
        if (m_isMember != member->value()) {
            m_isMember = member->value();
            followLevelNames(m_isMember);
            showMember();
        }
    });
    watch(currentUserInfoProvider, [this](CurrentUserInfo* info) { showAccount(info->state()); });
    watch(pendingOrderNotifierProvider, [this](PendingOrderNotifier* n) { pendingOrderChanged(n->state()); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Taken before connecting, so that the first change is reported with the state it really
        // came from.
        m_appState = app->applicationState();
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            const Qt::ApplicationState previous = std::exchange(m_appState, state);
            if (previous != state)
                lifecycleChanged(previous, state);
        });
    }
}

// --- What the page shows ----------------------------------------------------

void VipPageViewModel::showCatalogue(const VipPackagesState& state)
{
    // Remembered because the route's group is tried again only when the number of groups changes,
    // as from 0 while loading to 3 once the plans are there.
    const qsizetype before = m_groups.size();
    m_state = state;
    m_groups = vipPlanGroups(state);
    emit catalogueChanged();
    emit selectionChanged();
    showMember();
    updateLoading();
    if (m_groups.size() != before)
        applyRouteGroup();
}

void VipPageViewModel::showAccount(const std::optional<UserInfo>& account)
{
    const AccountDisplay display = AccountDisplay::of(account ? std::optional<AccountFacts>(accountFactsOf(*account)) : std::nullopt);
    m_level = display.level;
    m_expiry = display.expiry;
    m_expireText = display.expireText;
    m_permanent = display.permanent;
    m_contactLabel = display.contact;
    m_remaining = account_labels::remainingLabel(translations(), display);
    // A permanent membership shows no end date, even if one is known. Otherwise the account's own
    // text goes before a date formatted here, and with neither the line is empty.
    if (display.permanent)
        m_activeUntil.clear();
    else if (display.expireText && !display.expireText->isEmpty())
        m_activeUntil = *display.expireText;
    else if (display.expiry)
        m_activeUntil = display.expiry->toString(QStringLiteral("yyyy-MM-dd"));
    else
        m_activeUntil.clear();
    showMember();
}

void VipPageViewModel::followLevelNames(bool member)
{
    // The level names (and the line list behind them) are only needed while
    // the member's card shows.
    m_levelNamesWatch.cancel();
    // Cleared at once, so names from an earlier watch are not drawn for a guest or before the new
    // watch delivers.
    m_levelNames.clear();
    if (!member || !container())
        return;
    // The callback belongs to the container's subscription, so it holds a guarded pointer instead
    // of a bare this.
    QPointer<VipPageViewModel> self(this);
    m_levelNamesWatch = container()->listen(
        levelNamesProvider,
        [self](ValueHolder<QMap<int, QString>>* names) {
            if (!self)
                return;
            self->m_levelNames = names->value();
            self->showMember();
        },
        true);
}

// Worked out from the account's level, the catalogue's groups and the level names together, so it
// is called again whenever one of these arrives, in whatever order they come.
void VipPageViewModel::showMember()
{
    const QString level = m_level.value_or(QStringLiteral("FREE"));
    QMap<int, QString> names;
    for (const VipPlanGroup& g : m_groups)
        names.insert(int(g.groupId), g.title);
    // Inserted second on purpose: where both sources name group 200, the level name replaces the
    // catalogue's title.
    for (auto it = m_levelNames.cbegin(); it != m_levelNames.cend(); ++it)
        names.insert(it.key(), it.value());
    m_levelName = account_labels::levelDisplayName(level, names);
    m_memberTier = tierOfGroup(memberGroupId(level, m_groups));
    emit memberChanged();
}

QString VipPageViewModel::catalogueState() const
{
    if (m_state.asSuccess())
        return QStringLiteral("success");
    if (m_state.asError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

QVariantList VipPageViewModel::groups() const
{
    QVariantList out;
    for (const VipPlanGroup& g : m_groups)
        // A selected segment writes white on the middle tier's gradient and
        // dark on the lighter ones.
        out << QVariantMap{{QStringLiteral("groupId"), g.groupId},
                           {QStringLiteral("title"), g.title},
                           {QStringLiteral("tier"), g.tier()},
                           {QStringLiteral("foreground"),
                            g.tier() == 2 ? QColor(Qt::white) : QColor(0x11, 0x18, 0x27)}};
    return out;
}

int VipPageViewModel::groupIndex() const
{
    // Has to come before the clamp, whose upper bound would be -1 and so below its lower bound.
    if (m_groups.isEmpty())
        return 0;
    // The stored index is left alone when the catalogue shrinks: a stored 2 with two groups reads
    // as 1, and reads as 2 again once a third group is back.
    return std::clamp(m_groupIndex, 0, int(m_groups.size()) - 1);
}

QString VipPageViewModel::groupTitle() const { return m_groups.isEmpty() ? QString() : m_groups.at(groupIndex()).title; }

// Without groups the page takes the middle tier, as tierOfGroup does for a missing id.
int VipPageViewModel::groupTier() const { return m_groups.isEmpty() ? 2 : m_groups.at(groupIndex()).tier(); }

std::optional<VipPackage> VipPageViewModel::effectivePackage() const
{
    if (m_groups.isEmpty())
        return std::nullopt;
    const QList<VipPackage>& packages = m_groups.at(groupIndex()).packages;
    // The choice is looked up in the open group. Opening another group shows that group's default
    // without forgetting the choice, and going back shows it again. A choice that a reload no
    // longer contains gives way to the default as well.
    if (m_chosenPackage && packages.contains(*m_chosenPackage))
        return m_chosenPackage;
    return defaultVipPackage(packages);
}

QVariantList VipPageViewModel::packages() const
{
    if (m_groups.isEmpty())
        return {};
    return packagesOf(m_groups.at(groupIndex()));
}

QVariantList VipPageViewModel::packagesOf(const VipPlanGroup& group) const
{
    QVariantList out;
    // The chosen package shows as chosen in whichever group holds it; a
    // group without it shows its default.
    const std::optional<VipPackage> shown =
        m_chosenPackage && group.packages.contains(*m_chosenPackage) ? m_chosenPackage : defaultVipPackage(group.packages);
    for (const VipPackage& k : group.packages) {
        const double p = k.basePrice;
        const double o = k.originalPrice;
        // The catalogue's own saving is used when it is above 0, else the difference: 30 struck
        // and 19.9 to pay give ¥10.10. The value is shown only when the price is below the
        // original, so a negative difference stays hidden.
        const double s = k.savedAmount > 0 ? k.savedAmount : o - p;
        const QString title = k.displayTitle.value_or(QString()).trimmed();
        out << QVariantMap{{QStringLiteral("name"), k.name},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("perDay"), k.avgPrice > 0 ? formatVipPrice(k.avgPrice) : QString()},
                           {QStringLiteral("price"), formatVipPrice(p)},
                           {QStringLiteral("struck"), p < o ? formatVipPrice(o) : QString()},
                           {QStringLiteral("saving"), p < o ? formatVipPrice(s) : QString()},
                           {QStringLiteral("badge"), k.hasBadge() ? k.badgeText->trimmed() : QString()},
                           {QStringLiteral("selected"), shown && *shown == k}};
    }
    return out;
}

QVariantList VipPageViewModel::packagesOfGroup(const QVariant& groupId) const
{
    for (const VipPlanGroup& g : m_groups) {
        // An invalid QVariant converts to 0, so without the validity test a missing id would match
        // a group numbered 0.
        if (groupId.isValid() && g.groupId == groupId.toLongLong())
            return packagesOf(g);
    }
    return {};
}

int VipPageViewModel::tierOfGroup(const QVariant& groupId) const
{
    return groupId.isValid() ? qel::tierOfGroup(groupId.toLongLong()) : 2;
}

QColor VipPageViewModel::renewColor() const
{
    switch (m_memberTier) {
    case 1:
        return QColor(0x04, 0x78, 0x57);
    case 2:
        return QColor(0x43, 0x38, 0xCA);
    default:
        return QColor(0xC2, 0x41, 0x0C);
    }
}

// The selected mark compares ids, so it also holds after the list has been replaced by new copies
// of the same channels.
QVariantList VipPageViewModel::channels() const
{
    QVariantList out;
    for (const ChannelModel& c : m_channels)
        out << QVariantMap{{QStringLiteral("id"), c.id},
                           {QStringLiteral("name"), c.name},
                           {QStringLiteral("pubKey"), c.pubKey},
                           {QStringLiteral("selected"), m_chosenChannel && m_chosenChannel->id == c.id}};
    return out;
}

// Follows effectivePackage, as purchase does, so the price shown is that of the package that would
// be bought.
QString VipPageViewModel::purchasePrice() const
{
    const auto package = effectivePackage();
    return package ? formatVipPrice(package->basePrice) : QString();
}

void VipPageViewModel::updateLoading()
{
    // Compared with the value announced last, so callers may run this after any step and the
    // signals go out only on a real change.
    const bool now = loading();
    if (now != m_loading) {
        m_loading = now;
        emit loadingChanged();
        emit selectionChanged();
    }
}

// --- Choosing ---------------------------------------------------------------

void VipPageViewModel::setRouteGroup(int group)
{
    if (group == m_routeGroup)
        return;
    // Only recorded here. applyRouteGroup uses it once, so a group set after that does not move
    // the page.
    m_routeGroup = group;
    emit routeGroupChanged();
}

void VipPageViewModel::start()
{
    // A second call must not post another channel check.
    if (m_started)
        return;
    m_started = true;
    applyRouteGroup();
    // After the first frame, like every step that is not part of drawing.
    QPointer<VipPageViewModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->checkAndLoadChannels();
    });
}

void VipPageViewModel::applyRouteGroup()
{
    // Needs both the start and a catalogue with groups, whichever comes last; start and
    // showCatalogue each call this for that reason.
    if (!m_started || m_routeGroupApplied || m_groups.isEmpty())
        return;
    // Marked before the search, so a group the catalogue does not hold is given up for good and a
    // later reload does not move the page under the user.
    m_routeGroupApplied = true;
    int index = -1;
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_routeGroup >= 0 && m_groups.at(i).groupId == m_routeGroup) {
            index = i;
            break;
        }
    }
    // With groups 50, 100 and 200, a route group of 200 gives index 2. Not found (-1) and the
    // first group (0) leave the selection as it is.
    if (index <= 0)
        return;
    QPointer<VipPageViewModel> self(this);
    // The step runs from the event loop, not inside the catalogue's delivery. Should the groups
    // change before it runs, groupIndex still clamps the index.
    QTimer::singleShot(0, this, [self, index] {
        if (self)
            self->setGroupIndex(index);
    });
}

// Takes the index unchecked, since groupIndex clamps it on reading; indexes from the page come
// through chooseGroup, which refuses those out of range.
void VipPageViewModel::setGroupIndex(int index)
{
    if (index == m_groupIndex)
        return;
    m_groupIndex = index;
    emit selectionChanged();
}

void VipPageViewModel::chooseGroup(int index)
{
    if (index < 0 || index >= m_groups.size())
        return;
    setGroupIndex(index);
}

void VipPageViewModel::choosePackage(int index)
{
    if (m_groups.isEmpty())
        return;
    const QList<VipPackage>& packages = m_groups.at(groupIndex()).packages;
    if (index < 0 || index >= packages.size())
        return;
    // Kept as a copy of the package and not as an index, so the choice does not slip to another
    // plan when a reload changes the order.
    m_chosenPackage = packages.at(index);
    emit selectionChanged();
}

void VipPageViewModel::chooseChannel(int index)
{
    if (index < 0 || index >= m_channels.size())
        return;
    runChooseChannel(m_channels.at(index));
}

// The channel is taken by value, because m_channels may be replaced while the coroutine waits.
QCoro::Task<void> VipPageViewModel::runChooseChannel(ChannelModel channel)
{
    QPointer<VipPageViewModel> self(this);
    QPointer<Toast> toast(read(toastProvider));
    QPointer<QelSession> session(read(qelSessionProvider));
    if (!session)
        co_return;
    try {
        // The session's account is loaded first when it is not there yet, so the choice is made on
        // a restored session.
        if (!session->account())
            co_await session->restore();
        // Tested again, as the session may have gone during the restore.
        if (!session)
            co_return;
        co_await session->chooseChannel(channel.pubKey);
        if (!self)
            co_return;
        // Set only after the session has taken the choice; if that throws, the channel chosen
        // before stays selected and a toast tells why.
        self->m_chosenChannel = channel;
        emit self->channelsChanged();
    } catch (const QelApiException& e) {
        if (self && toast)
            toast->error(e.message());
    } catch (...) {
        if (self && toast)
            toast->error(text("payment.selectChannelFailed"));
    }
}

void VipPageViewModel::retryCatalogue()
{
    // The task is not awaited: the loading state and the outcome both come back through the watch
    // on this notifier.
    if (auto* notifier = read(vipPackagesNotifierProvider))
        notifier->reload();
}

void VipPageViewModel::renew()
{
    // Opens the group the current level buys into. If the catalogue has no such group the
    // selection stays, but the page still scrolls to the packages.
    const qint64 group = memberGroupId(m_level.value_or(QStringLiteral("FREE")), m_groups);
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).groupId == group) {
            setGroupIndex(i);
            break;
        }
    }
    emit scrollToPackagesRequested();
}

// --- Payment mode and channels ----------------------------------------------

QCoro::Task<void> VipPageViewModel::checkAndLoadChannels()
{
    QPointer<VipPageViewModel> self(this);
    QPointer<IosSwitchNotifier> mode(read(iosSwitchNotifierProvider));
    if (!mode)
        co_return;
    // Until this answers, m_useThirdParty stays empty: the page counts as loading, and a purchase
    // started meanwhile asks for the mode itself.
    const bool channels = co_await mode->ready();
    if (!self)
        co_return;
    self->m_useThirdParty = channels;
    emit self->channelsChanged();
    self->updateLoading();
    if (channels)
        self->loadPayChannels();
}

void VipPageViewModel::loadPayChannels()
{
    // Channels that are there are not loaded again. After a failure or an empty answer the list is
    // still empty, so the next call tries once more.
    if (!m_channels.isEmpty() || m_channelsLoading)
        return;
    runLoadChannels();
}

QCoro::Task<void> VipPageViewModel::runLoadChannels()
{
    QPointer<VipPageViewModel> self(this);
    // Set before the first wait, so that a second loadPayChannels during the request returns
    // without starting another.
    m_channelsLoading = true;
    emit channelsChanged();
    updateLoading();
    try {
        const std::shared_ptr<const PaymentDatasource> payments = read(paymentDatasourceProvider)->value();
        const auto result = co_await payments->getPayChannels();
        if (!self)
            co_return;
        if (result) {
            self->m_channels = *result;
            if (!result->isEmpty()) {
                const QelSession* session = self->read(qelSessionProvider);
                const std::optional<QString> remembered = session ? session->payment().channelId : std::nullopt;
                // The first channel is the fallback, then the one the session remembers replaces
                // it if it is still offered. With A and B listed and B remembered, B is chosen;
                // with C remembered, A.
                self->m_chosenChannel = result->first();
                for (const ChannelModel& c : *result) {
                    if (remembered && c.pubKey == *remembered) {
                        self->m_chosenChannel = c;
                        break;
                    }
                }
            }
        } else {
            console(QStringLiteral("📦 VIPPage: Failed to load channels"));
        }
    } catch (...) {
        console(QStringLiteral("📦 VIPPage: Error loading channels: ") + currentErrorInfo().error);
    }
    if (!self)
        co_return;
    // Reached after success, failure and exception alike. If it were skipped, vipPageLoading would
    // keep the spinner up for as long as the page lives.
    self->m_channelsLoading = false;
    emit self->channelsChanged();
    self->updateLoading();
}

// --- Purchase -----------------------------------------------------------------

void VipPageViewModel::purchase()
{
    const auto package = effectivePackage();
    if (!package)
        return;
    // Package and channel are handed over as copies of this moment, so a later tap on another plan
    // does not change the order being made.
    runPurchase(*package, m_chosenChannel);
}

QCoro::Task<void> VipPageViewModel::runPurchase(VipPackage package, std::optional<ChannelModel> channel)
{
    QPointer<VipPageViewModel> self(this);
    QPointer<Toast> toast(read(toastProvider));
    if (!m_useThirdParty) {
        // A purchase started before the payment mode was known.
        QPointer<IosSwitchNotifier> mode(read(iosSwitchNotifierProvider));
        if (toast)
            toast->loading(text("common.loading"));
        // Without a mode notifier to ask, payment goes through the channels.
        bool channels = true;
        if (mode)
            channels = co_await mode->ready();
        // Hidden before the page is tested, so the loading toast does not stay behind when the
        // page closed during the wait.
        if (toast)
            toast->hide();
        if (!self)
            co_return;
        // The channel may well be missing here, as channels load only once the mode is known;
        // thirdPartyPayment tests for that and asks the user to choose one.
        if (channels)
            co_await self->thirdPartyPayment(package, channel);
        else
            self->inAppPurchase(package);
        co_return;
    }
    console(QStringLiteral("🔄 Payment: useThirdParty = ") +
            (*m_useThirdParty ? QStringLiteral("true") : QStringLiteral("false")));
    // The mode is tested before the channel, because an in-app purchase needs no channel.
    if (!*m_useThirdParty) {
        inAppPurchase(package);
    } else if (!channel) {
        if (toast)
            toast->warning(text("payment.selectChannelFirst"));
    } else {
        co_await thirdPartyPayment(package, channel);
    }
}

void VipPageViewModel::inAppPurchase(const VipPackage& package)
{
    Toast* toast = read(toastProvider);
    if (!toast)
        return;
    console(QStringLiteral("📦 VIPPage: Starting IAP for package: ") + package.name);
    toast->loading(text("payment.processing"));
    toast->hide();
    toast->error(text("iap.iosOnly"));
}

QCoro::Task<void> VipPageViewModel::thirdPartyPayment(VipPackage package, std::optional<ChannelModel> channel)
{
    QPointer<VipPageViewModel> self(this);
    QPointer<Toast> toast(read(toastProvider));
    if (!toast)
        co_return;
    if (!channel) {
        toast->warning(text("payment.selectChannelFirst"));
        co_return;
    }
    toast->loading(text("payment.openingPayment"));
    std::optional<QString> purchaseError;
    try {
        const std::shared_ptr<const PaymentDatasource> payments = read(paymentDatasourceProvider)->value();
        // Named: g++ 12 destroys a braced temporary inside co_await twice.
        PayRequestModel request{package.id, channel->pubKey};
        const auto result = co_await payments->createPayment(std::move(request));
        // Both may have gone while the order was being created, and the steps below use them
        // without another test.
        if (!self || !toast)
            co_return;
        if (!result) {
            toast->hide();
            const QString message = failureMessage(result.error());
            // A failure that carries neither a detail nor a kind still gets a general message, so
            // the toast is not blank.
            toast->error(message.isEmpty() ? text("payment.createOrderFailed") : message);
            co_return;
        }
        // Without an address the user has nowhere to pay, so such an order is turned away before
        // it is recorded as pending.
        if (result->rUrl.isEmpty()) {
            toast->hide();
            toast->error(text("payment.paymentUrlInvalid"));
            co_return;
        }
        toast->hide();
        // Recorded before the address is tried, so an order whose page did
        // not open is still checked when the user comes back.
        self->read(pendingOrderNotifierProvider)->setPendingOrder(result->order);
        // Strict mode reports a malformed address instead of quietly repairing it. The error
        // thrown for it lands in the outer handler, with the order already recorded.
        const QUrl address(result->rUrl, QUrl::StrictMode);
        if (!address.isValid())
            throw QelError(QStringLiteral("Invalid payment address: ") + address.errorString());
        try {
            // Web addresses and the payment apps' own schemes go to the
            // system after the user's purchase; anything else could start
            // whatever program claims its scheme. A user name and password
            // would be handed to the browser, or dress up a host as the
            // provider's ("https://pay.example@evil.example/").
            static const QStringList paymentSchemes{QStringLiteral("https"), QStringLiteral("http"),
                                                    QStringLiteral("alipay"), QStringLiteral("alipays"),
                                                    QStringLiteral("weixin")};
            // Either failing is enough: an "ftp" address is refused for its scheme, and an "https"
            // one that carries a user name is refused too. The order stays recorded in both cases.
            if (!paymentSchemes.contains(address.scheme().toLower()) || !address.userInfo().isEmpty()) {
                toast->error(text("payment.unsupportedUrl"));
                co_return;
            }
            const std::shared_ptr<SystemUrlOpener> opener = self->read(systemUrlOpenerProvider)->value();
            // Stays false when there is no opener, so that case ends in the same message as a page
            // that did not open.
            bool opened = false;
            if (opener)
                opened = co_await opener->openExternal(address);
            if (!self || !toast)
                co_return;
            if (!opened) {
                toast->error(text("payment.pageNotOpened"));
                co_return;
            }
            console(QStringLiteral("📦 VIPPage: URL launched: true"));
            // The purchase ends here for now; lifecycleChanged starts the check when the user
            // comes back.
            toast->info(text("payment.returnToCheck"));
        } catch (const QelApiException& e) {
            if (toast)
                toast->error(e.message());
        } catch (...) {
            if (toast)
                toast->error(text("payment.createOrderFailed"));
        }
    } catch (...) {
        // Errors from creating the order or reading its address end here. Those from opening the
        // page are caught by the inner handlers and do not reach this one.
        purchaseError = currentErrorInfo().error;
    }
    if (purchaseError && self && toast) {
        toast->hide();
        toast->error(formatted("vip.payment.purchaseFailed", {{QStringLiteral("error"), *purchaseError}}));
    }
}

// --- The pending order --------------------------------------------------------

void VipPageViewModel::lifecycleChanged(Qt::ApplicationState previous, Qt::ApplicationState current)
{
    console(QStringLiteral("📦 VIPPage: Lifecycle changed: %1 -> %2").arg(stateName(previous), stateName(current)));
    // Only the state arrived at decides: inactive to active starts a check, while active to
    // inactive is just logged. The previous state serves the log line.
    if (current != Qt::ApplicationActive)
        return;
    console(QStringLiteral("📦 VIPPage: App resumed, will check pending order..."));
    checkPendingOrder();
}

void VipPageViewModel::checkPendingOrder()
{
    auto* pending = read(pendingOrderNotifierProvider);
    if (!pending)
        return;
    const bool hasPending = std::holds_alternative<PendingOrderWaiting>(pending->state());
    console(QStringLiteral("📦 VIPPage: _checkPendingOrder called, state: %1, hasPending: %2")
                .arg(pendingOrderStateText(pending->state()), hasPending ? QStringLiteral("true") : QStringLiteral("false")));
    // Only a waiting order is queried, so coming back to the page without one shows no loading
    // toast.
    if (!hasPending) {
        console(QStringLiteral("📦 VIPPage: No pending order to query"));
        return;
    }
    console(QStringLiteral("📦 VIPPage: Found pending order, starting query..."));
    // No code here hides this toast; pendingOrderChanged does so when the query ends in success or
    // failure.
    if (Toast* toast = read(toastProvider))
        toast->loading(text("order.queryingStatus"));
    pending->queryPendingOrder();
}

void VipPageViewModel::pendingOrderChanged(const PendingOrderState& state)
{
    // The first delivery is where the state stands when the page opens.
    const std::optional<PendingOrderState> before = std::exchange(m_pendingSeen, state);
    // So a success or failure left from before the page opened is not announced a second time.
    if (!before)
        return;
    console(QStringLiteral("📦 VIPPage: PendingOrderState changed: %1 -> %2")
                .arg(pendingOrderStateText(*before), pendingOrderStateText(state)));
    Toast* toast = read(toastProvider);
    // Only success and failure act on the page; other states are logged and leave the toasts
    // alone.
    if (std::holds_alternative<PendingOrderSuccess>(state)) {
        if (toast) {
            toast->hide();
            toast->success(text("order.paymentSuccess"));
        }
        console(QStringLiteral("VIPPage: payment confirmed"));
        // The paid membership reaches the page through the account, so the account is fetched
        // again after a success; a failed order changes nothing there.
        refreshUserInfo();
        afterOutcome();
    } else if (const auto* failed = std::get_if<PendingOrderFailed>(&state)) {
        if (toast) {
            toast->hide();
            toast->warning(failed->message);
        }
        console(QStringLiteral("VIPPage: payment not confirmed"));
        afterOutcome();
    }
}

void VipPageViewModel::afterOutcome()
{
    // The outcome shows for a moment; then the state goes back to what the
    // session implies (an order still awaiting is checked again next time).
    resetLater(QPointer<VipPageViewModel>(this), QPointer<ProviderContainer>(container()));
}

// Works on the pointers passed in and not on this, as page and container may both be gone after
// the sleep. If either is, the state is not reset here.
QCoro::Task<void> VipPageViewModel::resetLater(QPointer<VipPageViewModel> self, QPointer<ProviderContainer> c)
{
    co_await Clock::instance().sleep(500);
    if (self && c)
        c->read(pendingOrderNotifierProvider)->resetState();
}

QCoro::Task<void> VipPageViewModel::refreshUserInfo()
{
    // After the wait the code goes on with the container alone, so the account is still updated if
    // the page closes during the request.
    QPointer<ProviderContainer> c(container());
    if (!c)
        co_return;
    try {
        // The repository stays while its answer is awaited.
        Subscription keep = c->listen(authRepositoryProvider, [](AuthRepository*) {});
        const auto result = co_await c->read(authRepositoryProvider)->getUserInfo();
        if (!c)
            co_return;
        // A failed refresh leaves the account as it was and only logs, since the payment itself
        // has already been reported as successful.
        if (result) {
            c->read(currentUserInfoProvider)->updateUserInfo(*result);
            console(QStringLiteral("📦 VIPPage: User info refreshed"));
        } else {
            console(QStringLiteral("📦 VIPPage: Failed to refresh user info"));
        }
    } catch (...) {
        console(QStringLiteral("📦 VIPPage: Error refreshing user info: ") + currentErrorInfo().error);
    }
}

}  // namespace qel

#include "moc_vip_page_view_model.cpp"
