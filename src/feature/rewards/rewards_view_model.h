#pragma once
// The rewards page: the daily check-in, the one-time free membership, the
// lucky draw and the history of draws won. What it shows comes from the
// service's three status holders and the account (today's check-in bonus);
// the done states are the service's alone. One reward action runs at a
// time; after every gain the account is reloaded quietly, so membership
// states elsewhere (drawer, profile) follow.
//
// Dialogs are shown by the page when asked through the signals below and
// answered through answerDialog with the token of the request; an action
// stays busy until its dialog closes.

#include "core/rewards/reward_records.h"
#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace qel {

class RewardsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "", "checkin", "free" or "lottery": the action running.
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY busyKeyChanged)
    // {visible, loading, error, value, done, description}: error is "" unless
    // the first load failed; value is the bare amount shown after "+".
    Q_PROPERTY(QVariantMap checkIn READ checkIn NOTIFY checkInChanged)
    // {loading, error, amount, claimed, claimable}: amount "" shows no value
    // block; claimed shows the done badge.
    Q_PROPERTY(QVariantMap freeMember READ freeMember NOTIFY freeMemberChanged)
    // {title, loading, error, running, winners, winnersText, wonText,
    // endsText, claimable}: running false shows the "no draw" note.
    Q_PROPERTY(QVariantMap lottery READ lottery NOTIFY lotteryChanged)
    // [{title, time, amount}] in the service's order.
    Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(bool recordsLoading READ recordsLoading NOTIFY recordsChanged)
    Q_PROPERTY(bool recordsFailed READ recordsFailed NOTIFY recordsChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY recordsChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit RewardsViewModel(QObject* parent = nullptr);

    QString busyKey() const { return m_busyKey; }
    QVariantMap checkIn() const { return m_checkIn; }
    QVariantMap freeMember() const { return m_freeMember; }
    QVariantMap lottery() const { return m_lottery; }
    QVariantList records() const { return m_records; }
    bool recordsLoading() const { return m_recordsLoading; }
    bool recordsFailed() const { return m_recordsFailed; }
    bool hasMore() const { return m_hasMore; }
    bool refreshing() const { return m_refreshing; }
    // The page number of the last history answer.
    qint64 recordsPage() const { return m_page; }

    // Each is dropped while another action runs, or when its card does not
    // offer it.
    Q_INVOKABLE void doCheckIn();
    Q_INVOKABLE void doClaimFree();
    Q_INVOKABLE void doLottery();
    // The next page of the history.
    Q_INVOKABLE void loadMore();
    // Pull to refresh: the three statuses, the account and the history.
    Q_INVOKABLE void refresh();
    // A dialog asked for by a signal closed: true from its main button.
    Q_INVOKABLE void answerDialog(int token, const QVariant& result);

signals:
    void busyKeyChanged();
    void checkInChanged();
    void freeMemberChanged();
    void lotteryChanged();
    void recordsChanged();
    void refreshingChanged();
    // {token, title, amount, caption, message, actionLabel}.
    void rewardDialogRequested(const QVariantMap& dialog);
    // {token, title, message, actionLabel}: a draw that won nothing.
    void lostDialogRequested(const QVariantMap& dialog);
    // Internal: a dialog answered.
    void dialogAnswered(int token, const QVariant& result);

protected:
    void bind(ProviderContainer& container) override;

private:
    using Action = QCoro::Task<void> (*)(QPointer<RewardsViewModel>);
    void rebuild();
    void run(const QString& key, Action action);
    static QCoro::Task<void> runAction(QPointer<RewardsViewModel> self, Action action);
    static QCoro::Task<void> checkInFlow(QPointer<RewardsViewModel> self);
    static QCoro::Task<void> claimFreeFlow(QPointer<RewardsViewModel> self);
    static QCoro::Task<void> lotteryFlow(QPointer<RewardsViewModel> self);
    static QCoro::Task<void> loadRecords(QPointer<RewardsViewModel> self, bool reset);
    static QCoro::Task<void> refreshFlow(QPointer<RewardsViewModel> self);
    // Asks the page for a dialog and waits for its answer.
    QCoro::Task<QVariant> showDialog(bool won, QVariantMap dialog);
    void setBusyKey(const QString& key);
    void showToast(const QString& message);

    QString m_busyKey;
    QVariantMap m_checkIn;
    QVariantMap m_freeMember;
    QVariantMap m_lottery;
    QVariantList m_records;
    QList<LotteryRecord> m_recordList;
    qint64 m_page = 0;
    bool m_hasMore = true;
    bool m_recordsLoading = false;
    bool m_recordsFailed = false;
    bool m_refreshing = false;
    int m_nextToken = 1;
    bool m_bound = false;
};

}  // namespace qel
