/*
 * Turns the states of bulletinListProvider into the properties QML reads, and sends read marks and
 * link openings from the same list. bind subscribes to the provider; a finished load passes
 * through onLoad, which replaces the list and the error, emits what changed and ends in markRead.
 * The view and the container can arrive in either order, so setView and bind both try to create
 * the link context. The two coroutines are static and hold QPointers, because the view model may
 * be destroyed while they are suspended.
 */
#include "feature/announcements/announcements_view_model.h"

#include "core/api/qel_api_exception.h"
#include "core/links/app_links.h"
#include "core/network/http_client_provider.h"
#include "core/notices/notice_providers.h"
#include "core/ui/page_link_context.h"

namespace qel {

AnnouncementsViewModel::AnnouncementsViewModel(QObject* parent) : ViewModel(parent) {}

AnnouncementsViewModel::~AnnouncementsViewModel() = default;

void AnnouncementsViewModel::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    m_view = view;
    // Deleting the context clears the QPointer, so m_links stays null when no new one can be made
    // yet, and bind can still create it later.
    delete m_links;
    if (container() && m_view)
        m_links = new PageLinkContext(*container(), m_view, this);
    emit viewChanged();
}

int AnnouncementsViewModel::selectedIndex() const
{
    if (m_bulletins.isEmpty())
        return 0;
    // m_selected keeps the user's choice while the result is limited: with 4 chosen and a list cut
    // to 2 entries this gives 1, and 4 again once the list has 5 entries.
    return std::clamp(m_selected, 0, int(m_bulletins.size()) - 1);
}

void AnnouncementsViewModel::bind(ProviderContainer& container)
{
    if (m_view && !m_links)
        m_links = new PageLinkContext(container, m_view, this);
    watch(bulletinListProvider, [this](AsyncHolder<BulletinLoad>* holder) { onLoad(holder->state()); });
}

void AnnouncementsViewModel::reload()
{
    if (container())
        container()->invalidate(bulletinListProvider);
}

void AnnouncementsViewModel::select(int index)
{
    if (index < 0 || index >= m_bulletins.size() || index == m_selected)
        return;
    m_selected = index;
    emit selectedIndexChanged();
}

void AnnouncementsViewModel::onLoad(const AsyncValue<BulletinLoad>& state)
{
    if (state.isLoading() || !state.hasValue()) {
        // The last list stays while the new one loads.
        assign(m_loading, true, &AnnouncementsViewModel::loadingChanged);
        return;
    }
    const BulletinLoad& load = state.value();
    // The old values are taken before the members change, because errorShown and selectedIndex are
    // computed from m_bulletins and could not be compared afterwards.
    const bool hadError = errorShown();
    const QString oldMessage = m_errorMessage;
    const int oldSelected = selectedIndex();
    // A failed reload holds no list any more: its error replaces the list.
    m_bulletins = load.error ? QList<Bulletin>() : load.bulletins;
    m_loadFailed = load.error.has_value();
    m_errorMessage = load.error.value_or(QString());
    QVariantList variant;
    for (const Bulletin& b : m_bulletins)
        variant << b.toVariant();
    // m_bulletins is already replaced here, so a handler of bulletinsChanged that reads count gets
    // the new number.
    assign(m_bulletinsVariant, variant, &AnnouncementsViewModel::bulletinsChanged);
    assign(m_loading, false, &AnnouncementsViewModel::loadingChanged);
    if (hadError != errorShown() || oldMessage != m_errorMessage)
        emit errorChanged();
    if (oldSelected != selectedIndex())
        emit selectedIndexChanged();
    markRead();
}

void AnnouncementsViewModel::markRead()
{
    const QStringList ids = markableIds(m_bulletins);
    const QString joined = ids.join(u',');
    if (joined == m_markedIds)
        return;
    // Remembered before the request goes out, so a failed mark is not repeated for the same ids.
    // An empty list stores an empty string, so "3,2,1", then a failed load, then "3,2,1" sends the
    // mark twice.
    m_markedIds = joined;
    if (ids.isEmpty() || !container())
        return;
    std::shared_ptr<ApiHttpClient> client;
    try {
        client = read(httpClientProvider)->client();
    } catch (...) {
        // No service client (no address yet): nothing can be marked.
        return;
    }
    sendReadMark(QPointer<AnnouncementsViewModel>(this), std::move(client), ids);
}

QCoro::Task<void> AnnouncementsViewModel::sendReadMark(QPointer<AnnouncementsViewModel> self,
                                                       std::shared_ptr<ApiHttpClient> client, QStringList ids)
{
    try {
        ApiCall call{.path = QStringLiteral("/api/bulletin_read"), .method = QStringLiteral("POST"),
                     .body = readMarkBody(ids)};
        co_await client->api()->call(std::move(call));
    } catch (...) {
        // The count stays as it was; nothing is shown and nothing retried.
        co_return;
    }
    // The view model may have gone during the request, so self is checked before its container is
    // used.
    if (!self || !self->container())
        co_return;
    self->container()->invalidate(bulletinUnreadCountProvider);
}

void AnnouncementsViewModel::openLink(int index, const QString& label)
{
    if (index < 0 || index >= m_bulletins.size() || m_bulletins[index].linkUrl.isEmpty())
        return;
    open(QPointer<AnnouncementsViewModel>(this), m_links, m_bulletins[index].linkUrl, label);
}

QCoro::Task<void> AnnouncementsViewModel::open(QPointer<AnnouncementsViewModel> self, QPointer<PageLinkContext> context,
                                               QString url, QString title)
{
    if (!self || !context)
        co_return;
    QPointer<ProviderContainer> ref = self->container();
    const bool opened = co_await app_links::openUrl(QPointer<LinkContext>(context.data()), ref, url, title);
    if (!opened && context && context->isShown())
        context->showToast(apiText(QStringLiteral("services.links.unavailable")));
}

}  // namespace qel

#include "moc_announcements_view_model.cpp"
