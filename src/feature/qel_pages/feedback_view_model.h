#pragma once
// The feedback page: the form (kind, details up to 500 characters, send)
// and the user's earlier reports with the service's replies. Details need
// at least 5 characters once trimmed; what is sent is the trimmed text.
// A successful send empties the details, keeps the kind and fetches the
// reports again; a failed one keeps the text for another attempt.

#include "core/rewards/reward_records.h"
#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace qel {

class FeedbackViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // [{value, labelKey}] in the order bug, payment, connection, other.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(QString content READ content WRITE editContent NOTIFY contentChanged)
    Q_PROPERTY(QString contentError READ contentError NOTIFY contentErrorChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    // The reports: loading (nothing known yet), failed (historyError is the
    // message) or loaded ([{kindLabelKey, time, content, reply}], reply ""
    // while the service has not answered).
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY historyChanged)
    Q_PROPERTY(QString historyError READ historyError NOTIFY historyChanged)
    Q_PROPERTY(QVariantList history READ history NOTIFY historyChanged)
public:
    static constexpr int kMinLength = 5;
    static constexpr int kMaxLength = 500;

    explicit FeedbackViewModel(QObject* parent = nullptr);

    static QVariantList kinds();
    static QString labelKey(FeedbackType type);
    QString kind() const { return enumName(m_kind); }
    FeedbackType kindType() const { return m_kind; }
    QString content() const { return m_content; }
    QString contentError() const { return m_contentError; }
    bool submitting() const { return m_submitting; }
    int maxLength() const { return kMaxLength; }
    bool historyLoading() const { return m_historyLoading; }
    QString historyError() const { return m_historyError; }
    QVariantList history() const { return m_history; }

    // Unknown names change nothing.
    Q_INVOKABLE void chooseKind(const QString& name);
    // Every edit clears the details' error; text beyond 500 characters is cut.
    void editContent(const QString& text);
    Q_INVOKABLE void submit();
    // Fetches the reports again (retry, pull to refresh).
    Q_INVOKABLE void reloadHistory();

signals:
    void kindChanged();
    void contentChanged();
    void contentErrorChanged();
    void submittingChanged();
    void historyChanged();
    // The details were too short: the field takes the focus.
    void focusContentRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    static QCoro::Task<void> send(QPointer<FeedbackViewModel> self, FeedbackType type, QString content);
    void setContentError(const QString& error);
    void setSubmitting(bool on);
    void showMessage(const QString& message);

    FeedbackType m_kind = FeedbackType::connection;
    QString m_content;
    QString m_contentError;
    bool m_submitting = false;
    bool m_historyLoading = true;
    QString m_historyError;
    QVariantList m_history;
};

}  // namespace qel
