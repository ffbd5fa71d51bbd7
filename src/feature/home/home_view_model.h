#pragma once
// The home page: its start prompts (the server lines, the request for the
// first-use agreement, then once per page the home notice and the
// free-membership offer), the line-permission dialog
// whenever a connect was refused for a line, the notice banner and its
// dialog, the floating bar's visibility from the scroll position, and the
// header's settings action.
//
// Its dialogs are shown by the page when asked through the signals below and
// answer through the matching invokables, each answer carrying the token of
// its request. The start dialogs (agreement, update, membership required)
// follow the application state's flags on their own.

#include "core/notices/home_notice.h"
#include "core/ui/view_model.h"
#include "feature/home/home_prompts.h"
#include "feature/home/line_permission_plan.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QVariantMap>

namespace qel {

class LinkContext;

class HomeViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The banner: the active notice, seen or not.
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY noticeChanged)
public:
    // Strictly more than this scroll offset shows the floating bar.
    static constexpr double kFloatingBarOffset = 420;

    explicit HomeViewModel(QObject* parent = nullptr);
    ~HomeViewModel() override;

    bool hasNotice() const { return m_banner.has_value(); }
    QString noticeTitle() const;

    Q_INVOKABLE void scrolled(double offset);
    Q_INVOKABLE void openSettings();
    // A tap on the banner: the dialog of the notice on screen (not marked seen).
    Q_INVOKABLE void openBannerNotice();
    // The notice dialog closed: true from its "View details" button.
    Q_INVOKABLE void answerNotice(int token, bool accepted);
    // A link tapped inside the notice's page.
    Q_INVOKABLE void openNoticeLink(const QString& url, const QString& title);
    // The line-permission dialog closed: true from its main button.
    Q_INVOKABLE void answerLinePermission(int token, bool accepted);

signals:
    void noticeChanged();
    // {token, title, html, link} (link "" without one).
    void noticeRequested(const QVariantMap& notice);
    // {token, code, invite, tier, tag, lineCode, lineName, hasLine}.
    void linePermissionRequested(const QVariantMap& dialog);
    // The notice step is over: the free-membership offer may follow.
    void freeMemberOfferDue();
    // Internal: a notice dialog answered.
    void noticeAnswered(int token, bool accepted);

protected:
    void bind(ProviderContainer& container) override;

private:
    void reviewPrompts();
    void raise(HomePrompt prompt);
    void onRefusedLine(int code);
    QCoro::Task<void> runHomePrompts();
    QCoro::Task<void> showHomeNotice();
    QCoro::Task<void> showNoticeDetail(HomeNotice notice);
    void followLinePermission(const LinePermissionPlan& plan);

    HomePromptRules m_rules;
    bool m_linesLoading = false;
    std::optional<HomeNotice> m_banner;
    int m_nextToken = 1;
    QHash<int, LinePermissionPlan> m_linePlans;
    LinkContext* m_links = nullptr;
};

}  // namespace qel
