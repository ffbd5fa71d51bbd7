#pragma once
// The server list: the line groups with the current choice marked, the
// search over the shown group, and the two choices (automatic or one line).
// A choice is stored, announced and closes the screen; while connected it
// also reconnects so that it takes effect at once. Nothing here ever starts
// a connection that was not running.

#include "core/node/model/country_state.h"
#include "core/node/model/server_selection.h"
#include "core/ui/view_model.h"
#include "feature/servers/overview/server_line_model.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace qel {

class ServersViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Nothing loaded yet, or a load under way.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The shown groups: {label, tier, count}. Its own signal: views made
    // from it are made again only when the groups change.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupsChanged)
    Q_PROPERTY(int shownIndex READ shownIndex NOTIFY changed)
    Q_PROPERTY(QString shownLabel READ shownLabel NOTIFY changed)
    // What the group pager shows: {key, mode ("loading", "error", "empty",
    // "lines"), empty ("noMatch", "noServers" while the mode is "empty"),
    // tier}. The key changes with the shown group. Its own signal: a
    // keystroke that leaves the page as it was touches nothing bound to it.
    Q_PROPERTY(QVariantMap page READ page NOTIFY pageChanged)
    // The shown group's lines that match the search: rows {name, isoCode,
    // selected}. One model for the screen's life; it changes row by row.
    Q_PROPERTY(QAbstractItemModel* lines READ lines CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool automatic READ automatic NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    // Connecting or disconnecting: no choice is taken.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The label at the end of the selected row: the delay while connected,
    // else "In use".
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY changed)
public:
    using ViewModel::ViewModel;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QVariantList groups() const { return m_groupsShown; }
    int groupCount() const { return int(m_groups.size()); }
    int shownIndex() const { return m_shownIndex; }
    QString shownLabel() const { return m_shownLabel; }
    QVariantMap page() const { return m_page; }
    QAbstractItemModel* lines() const { return m_lineFilter; }
    QString query() const { return m_queryText; }
    bool automatic() const { return m_automatic; }
    bool connected() const { return m_connected; }
    bool busy() const { return m_busy; }
    QString selectedLabel() const { return m_selectedLabel; }

    void setQuery(const QString& text);
    // Shows another group; it stays shown while the screen is open, whatever
    // the selection does.
    Q_INVOKABLE void showGroup(int index);
    // Loads the line groups again (refresh and retry).
    Q_INVOKABLE void reload();
    // The two choices; ignored while the connection is changing.
    Q_INVOKABLE void chooseAutomatic();
    // The row-th line shown; ignored for the line already chosen.
    Q_INVOKABLE void chooseLine(int row);
    // Takes the page off the navigation stack when a page lies below it
    // (the header's back action; every choice ends with it too).
    Q_INVOKABLE void close();

signals:
    // Any property but groups (and groupCount), page and query.
    void changed();
    void groupsChanged();
    void pageChanged();
    void queryChanged();
    // The page leaves (a choice or back), just before it is taken off.
    void closeRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    // Emits the signals of what changed.
    void recompute();
    void reconnectSoon(ProviderContainer& container, QCoro::Task<void> storing);

    QList<CountryListV2Item> m_groups;
    ServerLineModel* m_lineModel = new ServerLineModel(this);
    ServerLineFilter* m_lineFilter = new ServerLineFilter(m_lineModel, this);
    ServerSelection::Ptr m_selection;
    std::optional<int> m_switchedTo;

    bool m_loading = true;
    bool m_failed = false;
    QVariantList m_groupsShown;
    int m_shownIndex = 0;
    QString m_shownLabel;
    QVariantMap m_page;
    QString m_queryText;
    bool m_automatic = true;
    bool m_connected = false;
    bool m_busy = false;
    QString m_selectedLabel;
};

}  // namespace qel
