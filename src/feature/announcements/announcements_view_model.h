#pragma once
// The announcements page: the bulletin list of the current service client
// (bulletinListProvider), loaded when the page opens, again when the client
// changes and on every reload (retry, pull to refresh); the list of the last
// load stays shown while a new one runs, and a failed load replaces it. Every listed bulletin with an id is marked read as
// soon as the list shows, once per distinct set of ids, after which the
// unread count is fetched again. Links open as the link rules allow.

#include "core/ui/view_model.h"
#include "feature/announcements/bulletin.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQuickItem>

namespace qel {

class ApiHttpClient;
class PageLinkContext;

class AnnouncementsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The page item: links open only while it is shown.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    // [{id, title, content, date, linkUrl, linkText}]
    Q_PROPERTY(QVariantList bulletins READ bulletins NOTIFY bulletinsChanged)
    Q_PROPERTY(int count READ count NOTIFY bulletinsChanged)
    // The current load has not finished.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The load failed and there is nothing to show.
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    // The bulletin of the detail pane: the chosen index limited to the list.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
public:
    explicit AnnouncementsViewModel(QObject* parent = nullptr);
    ~AnnouncementsViewModel() override;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    QVariantList bulletins() const { return m_bulletinsVariant; }
    int count() const { return int(m_bulletins.size()); }
    bool loading() const { return m_loading; }
    bool errorShown() const { return m_loadFailed && m_bulletins.isEmpty(); }
    QString errorMessage() const { return m_errorMessage; }
    int selectedIndex() const;

    // Starts a new load (retry, pull to refresh).
    Q_INVOKABLE void reload();
    Q_INVOKABLE void select(int index);
    // Opens the link of the bulletin at index with the label as the page's
    // title; a link that cannot open shows "services.links.unavailable".
    Q_INVOKABLE void openLink(int index, const QString& label);

    const QList<Bulletin>& bulletinList() const { return m_bulletins; }

signals:
    void viewChanged();
    void bulletinsChanged();
    void loadingChanged();
    void errorChanged();
    void selectedIndexChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void onLoad(const AsyncValue<BulletinLoad>& state);
    void markRead();
    static QCoro::Task<void> sendReadMark(QPointer<AnnouncementsViewModel> self, std::shared_ptr<ApiHttpClient> client,
                                          QStringList ids);
    static QCoro::Task<void> open(QPointer<AnnouncementsViewModel> self, QPointer<PageLinkContext> context,
                                  QString url, QString title);

    QPointer<QQuickItem> m_view;
    QPointer<PageLinkContext> m_links;
    QList<Bulletin> m_bulletins;
    QVariantList m_bulletinsVariant;
    bool m_loading = true;
    bool m_loadFailed = false;
    QString m_errorMessage;
    int m_selected = 0;
    // The ids last marked read, joined with ",".
    QString m_markedIds;
};

}  // namespace qel
