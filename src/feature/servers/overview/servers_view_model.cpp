/*
 * Gathers the line list, the selection, the connection, the traffic figures and the language into
 * the properties of the server page, and carries out the user's choice of a line. A change in a
 * watched provider, a new search text or a group switch leads to recompute, which rereads all
 * sources, feeds the line model and its filter, and then signals what differs. A choice updates
 * the selection, shows a toast, queues a reconnect if connected, and closes the page last. The
 * reconnect outlives the page, so it works only on guarded pointers of its own.
 */
#include "feature/servers/overview/servers_view_model.h"

#include "core/api/qel_api_exception.h"
#include "core/connect/connect_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/node/country_notifier.h"
#include "core/node/model/group_level_converter.h"
#include "core/router/app_router.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/ui/toast.h"
#include "feature/servers/line_group.h"
#include "feature/servers/server_list.h"
#include "gen/translations.h"

#include <QTimer>

namespace qel {

namespace {

// The guarded pointer is a by-value parameter, so the coroutine keeps its own copy; a notifier
// already gone makes this a finished task.
QCoro::Task<void> loadLines(QPointer<CountryNotifier> notifier)
{
    if (notifier)
        co_await notifier->loadServers();
}

// The line is stored first, so that the reconnect connects through the
// line just chosen.
QCoro::Task<void> afterChoice(QCoro::Task<void> storing, QPointer<ConnectNotifier> controller, QPointer<Toast> toast)
{
    co_await std::move(storing);
    // The controller may have been destroyed while the storing was awaited, so it is checked only
    // now.
    if (!controller)
        co_return;
    std::optional<QString> failure;
    try {
        co_await controller->reconnect();
    } catch (const QelApiException& e) {
        failure = e.message();
    }
    if (failure && toast)
        toast->error(*failure);
}

// Lets the automatic choice share the path of afterChoice, which always awaits a storing task
// first.
QCoro::Task<void> nothingToStore() { co_return; }

QString pageKeyOf(const std::optional<CountryListV2Item>& group)
{
    // The level number and not the position, so the key stays the same when groups before this one
    // come or go.
    return group ? QString::number(groupLevelCode(group->level)) : QString();
}

}  // namespace

void ServersViewModel::bind(ProviderContainer& container)
{
    // The argument is ignored: recompute reads every source afresh, so it does not matter which
    // one changed or in what order.
    auto again = [this](auto*) { recompute(); };
    watch(countryNotifierProvider, again);
    watch(serverSelectionNotifierProvider, again);
    watch(connectNotifierProvider, again);
    watch(trafficStatsNotifierProvider, again);
    watch(localePreferencesProvider, again);
    watch(translationsProvider, again);

    // Opening the screen loads the lines only when nothing was ever asked
    // for; a list already there, or a failure, waits for refresh or retry.
    if (container.read(countryNotifierProvider)->value().kind() == CountrysState::Kind::none)
        QTimer::singleShot(0, this, &ServersViewModel::reload);
}

void ServersViewModel::recompute()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const CountrysState& state = c->read(countryNotifierProvider)->value();
    const ServerSelection::Ptr selection = c->read(serverSelectionNotifierProvider)->value();
    const ConnectionStatus& status = c->read(connectNotifierProvider)->state();
    const qint64 delayMs = c->read(trafficStatsNotifierProvider)->state().delayMs;
    const bool chinese = languageCode(c->read(localePreferencesProvider)->value()) == u"zh";
    const Translations& t = c->read(translationsProvider)->translations();

    m_groups = lineGroups(state);
    m_selection = selection;
    const std::optional<CountryModel> chosen = selection ? selection->country() : std::nullopt;
    const int index = shownGroupIndex(int(m_groups.size()), m_switchedTo, groupIndexOfLine(m_groups, chosen));
    // The position is used unchecked, so shownGroupIndex has to return one inside the list
    // whenever there are groups.
    const std::optional<CountryListV2Item> shown =
        m_groups.isEmpty() ? std::nullopt : std::optional<CountryListV2Item>(m_groups.at(index));
    const QString query = serverSearchQuery(m_queryText);
    // Lines first, then the query, and both before the row count is read below; otherwise the mode
    // would describe the previous rows.
    m_lineModel->setLines(shown ? shown->countries : QList<CountryModel>(), chinese, chosen);
    m_lineFilter->setQuery(query, chinese);

    // The state none counts as loading, since bind queues a load for it and the page would
    // otherwise show an empty list for a moment.
    const bool loading =
        state.kind() == CountrysState::Kind::none || state.kind() == CountrysState::Kind::loading;
    const bool failed = state.kind() == CountrysState::Kind::error;
    const bool connected = status.isConnected();
    const bool busy = status.kind() == ConnectionStatus::Kind::connecting ||
                      status.kind() == ConnectionStatus::Kind::disconnecting;
    const QString delay = serverDelayLabel(delayMs, t.home().timeout());
    // The selected row shows the delay only while connected and when there is a delay text; in all
    // other cases it shows the "in use" text.
    const QString selectedLabel = connected && !delay.isEmpty() ? delay : t.servers().inUse();

    QVariantList groups;
    for (const CountryListV2Item& group : std::as_const(m_groups))
        groups.append(QVariantMap{{QStringLiteral("label"), groupLabel(group)},
                                  {QStringLiteral("tier"), groupTier(group)},
                                  {QStringLiteral("count"), int(group.countries.size())}});

    // Loading and failure are tested before the row count: both come without groups, so their zero
    // rows would otherwise read as "empty".
    QString mode = QStringLiteral("lines");
    if (loading)
        mode = QStringLiteral("loading");
    else if (failed)
        mode = QStringLiteral("error");
    else if (m_lineFilter->rowCount() == 0)
        mode = QStringLiteral("empty");
    const QVariantMap page{{QStringLiteral("key"), pageKeyOf(shown)},
                           {QStringLiteral("mode"), mode},
                           {QStringLiteral("empty"), mode != u"empty" ? QString()
                                                     : query.isEmpty() ? QStringLiteral("noServers")
                                                                       : QStringLiteral("noMatch")},
                           {QStringLiteral("tier"), shown ? groupTier(*shown) : 2}};

    // Every field is set before any signal goes, so that nothing bound to
    // one property reads another one stale.
    const bool groupsDiffer = m_groupsShown != groups;
    // Compared before the assignments below, after which old and new would be equal and no signal
    // would go out.
    const bool pageDiffers = m_page != page;
    m_groupsShown = groups;
    m_page = page;
    bool any = false;
    // Stores a value only if it differs and notes that in any, so several changed fields lead to a
    // single changed signal.
    auto set = [&any](auto& field, auto value) {
        if (field == value)
            return;
        field = std::move(value);
        any = true;
    };
    set(m_loading, loading);
    set(m_failed, failed);
    set(m_shownIndex, index);
    set(m_shownLabel, shown ? groupLabel(*shown) : QString());
    set(m_automatic, !selection || selection->isAuto());
    set(m_connected, connected);
    set(m_busy, busy);
    set(m_selectedLabel, selectedLabel);
    if (any)
        emit changed();
    if (groupsDiffer)
        emit groupsChanged();
    if (pageDiffers)
        emit pageChanged();
}

void ServersViewModel::setQuery(const QString& text)
{
    if (text == m_queryText)
        return;
    // Handlers of queryChanged run before the recompute and still see the old rows; on return the
    // rows match the new text.
    m_queryText = text;
    emit queryChanged();
    recompute();
}

void ServersViewModel::showGroup(int index)
{
    if (index < 0 || index >= m_groups.size())
        return;
    // Kept as a position in m_groups and handed to shownGroupIndex on each later recompute, so a
    // traffic tick does not forget the switch.
    m_switchedTo = index;
    recompute();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void ServersViewModel::reload() { loadLines(read(countryNotifierProvider)); }

void ServersViewModel::chooseAutomatic()
{
    ProviderContainer* c = container();
    if (!c || m_busy)
        return;
    const Translations& t = c->read(translationsProvider)->translations();
    // Worked out before setAutoMode, after which isAuto would be true and the reconnect would be
    // skipped.
    auto* selection = c->read(serverSelectionNotifierProvider);
    // Automatic again changes nothing, so it needs no reconnect.
    const bool reconnect = !selection->value()->isAuto() && m_connected;
    selection->setAutoMode();
    c->read(toastProvider)->floating(t.servers().autoSelected());
    if (reconnect)
        reconnectSoon(*c, nothingToStore());
    close();
}

void ServersViewModel::chooseLine(int row)
{
    ProviderContainer* c = container();
    // The row counts the filtered rows, so the limit is the filter's row count and not the size of
    // the group.
    if (!c || m_busy || row < 0 || row >= m_lineFilter->rowCount())
        return;
    // A copy, because lineAt returns a reference into the model's list, which a recompute set off
    // by the calls below can replace.
    const CountryModel line = m_lineFilter->lineAt(row);
    // Choosing the current line again leaves the page open, with no toast and no reconnect.
    if (m_selection && m_selection->country() && sameLine(*m_selection->country(), line))
        return;
    const Translations& t = c->read(translationsProvider)->translations();
    // Storing begins with this call; if there is no connection, nobody waits for the task and it
    // finishes on its own.
    QCoro::Task<void> storing = c->read(countryNotifierProvider)->selectCountry(line);
    c->read(serverSelectionNotifierProvider)->setManualMode(line);
    c->read(toastProvider)->floating(t.servers().regionSelected());
    if (m_connected)
        reconnectSoon(*c, std::move(storing));
    close();
}

void ServersViewModel::close()
{
    emit closeRequested();
    // Last: taking the page off may end this view-model.
    if (AppRouter* router = read(appRouterProvider))
        router->pop();
}

void ServersViewModel::reconnectSoon(ProviderContainer& container, QCoro::Task<void> storing)
{
    // Runs on its own after the screen has closed: it holds the controller
    // and the toasts, never this view-model.
    QPointer<ConnectNotifier> controller = container.read(connectNotifierProvider);
    QPointer<Toast> toast = container.read(toastProvider);
    // A task can be moved but not copied. Behind a shared pointer the lambda stays copyable and
    // can still move the task out, although its captures are const.
    auto pending = std::make_shared<QCoro::Task<void>>(std::move(storing));
    // The controller is the timer's context, so the call is dropped if it is destroyed first. The
    // zero delay puts the work after close has returned to the event loop.
    QTimer::singleShot(0, controller.data(), [pending, controller, toast] {
        afterChoice(std::move(*pending), controller, toast);
    });
}

}  // namespace qel

#include "moc_servers_view_model.cpp"
