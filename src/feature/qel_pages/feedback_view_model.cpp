/*
 * Holds the feedback form's state and shapes the earlier reports for display. The watch in bind()
 * reduces the list provider's state to loading, failed or loaded. Sending starts in submit(),
 * which checks the trimmed text and sets m_submitting against a second press, and continues in the
 * static coroutine send(), which clears the flag at its end. After a success send() invalidates
 * the list provider, so the new report comes in through the same watch.
 */
#include "feature/qel_pages/feedback_view_model.h"

#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"
#include "core/rewards/rewards_service.h"
#include "core/ui/toast.h"

namespace qel {

namespace {

// Gives both the order on the page and the names chooseKind() accepts: a type left out here can be
// neither listed nor chosen.
constexpr FeedbackType kKinds[] = {FeedbackType::bug, FeedbackType::payment, FeedbackType::connection,
                                   FeedbackType::other};

QString timeText(const std::optional<QDateTime>& time)
{
    // A missing time and an invalid one both show as a dash; others are converted to the local
    // time zone first.
    if (!time || !time->isValid())
        return QStringLiteral("—");
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

FeedbackViewModel::FeedbackViewModel(QObject* parent) : ViewModel(parent) {}

QString FeedbackViewModel::labelKey(FeedbackType type)
{
    // There is no default label, which lets a compiler warn when the enum gains a value. `other`
    // leaves the switch and shares the final return with any value not named here.
    switch (type) {
    case FeedbackType::bug:
        return QStringLiteral("services.feedback.typeBug");
    case FeedbackType::payment:
        return QStringLiteral("services.feedback.typePayment");
    case FeedbackType::connection:
        return QStringLiteral("services.feedback.typeConnection");
    case FeedbackType::other:
        break;
    }
    return QStringLiteral("services.feedback.typeOther");
}

QVariantList FeedbackViewModel::kinds()
{
    QVariantList list;
    for (FeedbackType type : kKinds)
        list << QVariantMap{{QStringLiteral("value"), enumName(type)}, {QStringLiteral("labelKey"), labelKey(type)}};
    return list;
}

void FeedbackViewModel::bind(ProviderContainer&)
{
    // Watching keeps the released-when-unused list alive while the page is
    // open; every opening fetches it afresh.
    watch(feedbackListProvider, [this](AsyncHolder<QList<FeedbackItem>>* holder) {
        const auto& state = holder->state();
        bool loading = false;
        QString error;
        QVariantList items;
        // The order decides when a state holds several things at once. An error wins over a value
        // kept from before, and a reload counts as loading even with an older list there, so
        // `items` is empty in both cases.
        if (state.hasError()) {
            error = state.error().error.isEmpty() ? apiText(QStringLiteral("realData.loadFailed")) : state.error().error;
        } else if (!state.hasValue() || state.isLoading()) {
            loading = true;
        } else {
            for (const FeedbackItem& item : state.value()) {
                items << QVariantMap{{QStringLiteral("kindLabelKey"), labelKey(item.type)},
                                     {QStringLiteral("time"), timeText(item.createdAt)},
                                     {QStringLiteral("content"), item.content},
                                     {QStringLiteral("reply"), item.reply.value_or(QString())}};
            }
        }
        // One signal serves the three properties, and a state that would show the same is passed
        // over so that the list is not rebuilt.
        if (loading == m_historyLoading && error == m_historyError && items == m_history)
            return;
        m_historyLoading = loading;
        m_historyError = error;
        m_history = items;
        emit historyChanged();
    });
}

void FeedbackViewModel::chooseKind(const QString& name)
{
    for (FeedbackType type : kKinds) {
        if (enumName(type) == name && type != m_kind) {
            m_kind = type;
            emit kindChanged();
        }
    }
}

void FeedbackViewModel::editContent(const QString& text)
{
    // Cut before the comparison: with 500 characters present, appending one more gives the same
    // `cut` and no contentChanged. The count is in UTF-16 units, so most emoji take two or more.
    const QString cut = text.left(kMaxLength);
    // Comes before the early return, so an edit that changes nothing still clears the error.
    setContentError(QString());
    if (cut == m_content)
        return;
    m_content = cut;
    emit contentChanged();
}

void FeedbackViewModel::setContentError(const QString& error)
{
    assign(m_contentError, error, &FeedbackViewModel::contentErrorChanged);
}

void FeedbackViewModel::setSubmitting(bool on) { assign(m_submitting, on, &FeedbackViewModel::submittingChanged); }

void FeedbackViewModel::showMessage(const QString& message)
{
    if (container())
        container()->read(toastProvider)->floating(message);
}

void FeedbackViewModel::submit()
{
    if (m_submitting || !container())
        return;
    // " app " is five characters long but three once trimmed, so it is refused. m_content keeps
    // its blanks; only the copy that is sent loses them.
    const QString text = m_content.trimmed();
    if (text.size() < kMinLength) {
        setContentError(apiText(QStringLiteral("services.feedback.tooShort")));
        emit focusContentRequested();
        return;
    }
    setContentError(QString());
    setSubmitting(true);
    // Kind and text are passed as copies, so what the user changes while the request runs does not
    // alter the report on its way.
    send(QPointer<FeedbackViewModel>(this), m_kind, text);
}

// Static, with the view model held only by a QPointer, because the page may be destroyed while the
// request is awaited. After the co_await, `self` has to be tested before it is used.
QCoro::Task<void> FeedbackViewModel::send(QPointer<FeedbackViewModel> self, FeedbackType type, QString content)
{
    std::optional<QString> failure;
    try {
        // Inside the try, so a failure to get the client is reported like a failed request.
        std::shared_ptr<QelApi> api = self->read(httpClientProvider)->client()->api();
        co_await rewards::submitFeedback(std::move(api), type, std::move(content));
    } catch (const std::exception& e) {
        failure = apiErrorText(e, apiText(QStringLiteral("services.feedback.failed")));
    } catch (...) {
        failure = apiText(QStringLiteral("services.feedback.failed"));
    }
    // A page that closed meanwhile shows nothing.
    if (!self)
        co_return;
    if (failure) {
        self->showMessage(*failure);
    } else {
        // Goes through editContent() so that the field is told of the change and an error shown
        // there goes too.
        self->editContent(QString());
        if (self->container())
            self->container()->invalidate(feedbackListProvider);
        self->showMessage(apiText(QStringLiteral("services.feedback.submitted")));
    }
    // Reached after success and failure alike; without it submit() would refuse every later
    // attempt.
    self->setSubmitting(false);
}

void FeedbackViewModel::reloadHistory()
{
    if (container())
        container()->invalidate(feedbackListProvider);
}

}  // namespace qel

#include "moc_feedback_view_model.cpp"
