/*
 * Declares the session that screens read through its getters and change through its coroutines.
 * Shared state is changed in memory and announced through changed(); the coroutines that wait
 * compare a QPointer and the generation before they store results. User actions pass through
 * guarded(), which keeps their names in one running set. restore() comes first after a start with
 * a token, since saving on tunnel reports waits for it.
 */
#pragma once
// What the signed-in user has on the service side: the account, the
// catalogue (lines, packages, payment channels), the chosen and the active
// line, the payment selection with its order, the running user actions and a
// generation counter that makes late results of an earlier user harmless.
// The choices are kept per user in the preferences store.

#include "core/api/qel_api.h"
#include "core/api/qel_api_exception.h"
#include "core/api_model/vpn_line.h"
#include "foundation/preferences/preferences_store.h"
#include "foundation/providers/holder.h"
#include "core/session/session_records.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

namespace qel {

class QelSession : public Holder {
    Q_OBJECT
public:
    using ApiSource = std::function<std::shared_ptr<QelApi>()>;

    // The api source is called without a test and must be set; the other two functions may be
    // empty.
    QelSession(ApiSource apiSource, PreferencesStorePtr preferences, std::function<QCoro::Task<void>()> onInvalidate,
               std::function<QString()> versionSource);

    qint64 pollDelay = 1500;
    qint64 pollInterval = 2000;
    // Tries after the first, so 3 allows four queries.
    int pollRetries = 3;

    // Asks the source on each call, so a coroutine that needs one client throughout must keep the
    // pointer.
    std::shared_ptr<QelApi> api() const { return m_apiSource(); }

    const std::optional<MemberAccount>& account() const { return m_account; }
    const QList<VpnLine>& lines() const { return m_lines; }
    const QList<MemberPackage>& packages() const { return m_packages; }
    const api::Json& channels() const { return m_channels; }
    // Only the channel loader fills it; listeners are not told.
    void setChannels(api::Json channels) { m_channels = std::move(channels); }
    const std::optional<VpnLine>& line() const { return m_line; }
    const std::optional<VpnLine>& activeLine() const { return m_activeLine; }
    const std::optional<VpnLine>& connectingLine() const { return m_connectingLine; }
    const std::optional<VpnLine>& restoredActiveLine() const { return m_restoredActiveLine; }
    bool connected() const { return m_connected; }
    bool tunnelBusy() const { return m_tunnelBusy; }
    const PaymentSelection& payment() const { return m_payment; }
    const QSet<QString>& running() const { return m_running; }
    // Raised by invalidate(); a caller that waits can compare it to see whether the user changed.
    int generation() const { return m_generation; }
    // False until restoreChoices() has run for the current user, and again after invalidate().
    bool choicesRestored() const { return m_choicesRestored; }
    bool disposed() const { return m_disposed; }

    QCoro::Task<void> restore();
    QCoro::Task<void> refreshAccount();
    QCoro::Task<void> refreshCatalog();
    QCoro::Task<void> selectLine(std::optional<VpnLine> line);
    void beginConnection();
    void nativeStatus(bool connected, bool busy);
    QCoro::Task<void> invalidate();

    // One run per name at a time; a second fails with -3.
    template <class T>
    QCoro::Task<T> guarded(QString name, std::function<QCoro::Task<T>()> action);

    void notifyListeners();
    void dispose();

    // Orders and payment selection.
    bool busy() const { return m_running.contains(QStringLiteral("payment")); }
    // The creating phase does not count as pending. An order whose creation ended unclear does,
    // even without an order id.
    bool pendingOrder() const
    {
        return m_payment.phase == PaymentPhase::awaiting || m_payment.phase == PaymentPhase::checking;
    }
    std::optional<MemberPackage> selectedPackage() const;
    std::optional<api::Json> selectedChannel() const;
    QCoro::Task<void> choosePackage(MemberPackage package);
    QCoro::Task<void> chooseChannel(QString channelId);
    // Returns the payment address from the service's answer; fails with -3 while another creation
    // runs.
    QCoro::Task<QString> createOrder();
    // The single shared order check: callers during one check share it.
    QCoro::Task<void> recheckOrder();
    // True from the first recheckOrder() call until its loop ends, including the sleeps between
    // queries.
    bool orderPollRunning() const { return bool(m_orderPoll); }
    QCoro::Task<void> changePassword(QString oldPassword, QString newPassword, bool signOutOthers);

    QString cacheKey() const;

private:
    struct PollState;
    QCoro::Task<void> persist();
    void restoreChoices();
    QCoro::Task<void> pollOrder(std::shared_ptr<PollState> poll);
    QCoro::Task<void> recheckOnce();
    QCoro::Task<QString> createOrderStep();
    void setPayment(PaymentSelection next) { m_payment = std::move(next); }

    ApiSource m_apiSource;
    PreferencesStorePtr m_preferences;
    std::function<QCoro::Task<void>()> m_onInvalidate;
    std::function<QString()> m_versionSource;
    std::optional<MemberAccount> m_account;
    QList<VpnLine> m_lines;
    QList<MemberPackage> m_packages;
    // An array from the start, so lookups before loading simply find nothing.
    api::Json m_channels = api::Json::array();
    std::optional<VpnLine> m_line;
    std::optional<VpnLine> m_activeLine;
    // The line chosen when beginConnection() ran; it moves to m_activeLine once the tunnel is up.
    std::optional<VpnLine> m_connectingLine;
    bool m_connected = false;
    bool m_tunnelBusy = false;
    PaymentSelection m_payment;
    // Names of the actions under way, such as "payment", "order-query" and "password".
    QSet<QString> m_running;
    int m_generation = 0;
    bool m_choicesRestored = false;
    // The active line from the saved record, held until a tunnel report uses or discards it.
    std::optional<VpnLine> m_restoredActiveLine;
    bool m_disposed = false;
    // Set while an order check loop runs; callers that find it join that loop.
    std::shared_ptr<PollState> m_orderPoll;
};

// Name and action are taken by value, so they live in the coroutine's frame for the whole run. The
// name is listed while the action runs, and listeners are told when it enters and leaves.
template <class T>
QCoro::Task<T> QelSession::guarded(QString name, std::function<QCoro::Task<T>()> action)
{
    // Tested before the name is inserted, so a refused second call does not remove the first one's
    // entry.
    if (m_running.contains(name))
        throw QelApiException::keyed(-3, QStringLiteral("errors.actionInProgress"));
    QPointer<QelSession> self(this);
    m_running.insert(name);
    notifyListeners();
    std::exception_ptr failure;
    // An optional cannot hold void, so a bool stands in for actions without a result.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await action();
            value = true;
        } else {
            value = co_await action();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The name goes before the error is rethrown, so a caller that catches it can retry at once.
    if (self) {
        self->m_running.remove(name);
        self->notifyListeners();
    }
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*value);
}

}  // namespace qel
