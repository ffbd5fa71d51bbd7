#pragma once
// The lines of the shown group as rows for a list view, and the search over
// them. A new set of lines reaches the view as rows inserted, removed and
// changed, so rows that stay keep their delegates; the search hides and
// shows rows through the filter without touching the rows themselves.

#include "core/ui/keyed_list_model.h"
#include "foundation/preferences/country_model.h"

#include <QSortFilterProxyModel>
#include <optional>

namespace qel {

// What a row shows and what a search looks in; the line itself stays in
// the list the rows were made from (a 5,000-line group keeps one copy).
struct ShownLine {
    QString name;
    QString isoCode;
    bool selected = false;
    // What a search looks in (lineSearchText).
    QString searchText;
    bool operator==(const ShownLine&) const = default;
};

class ServerLineModel : public KeyedListModel<ShownLine> {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, IsoCodeRole, SelectedRole };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows lines (named in Chinese when chinese) with chosen marked.
    void setLines(const QList<CountryModel>& lines, bool chinese, const std::optional<CountryModel>& chosen);

    // The rows are made from these lines, in this order.
    const CountryModel& lineAt(int row) const { return m_from.at(row); }
    const QString& searchTextAt(int row) const { return rows().at(row).searchText; }

private:
    static QString keyOf(const CountryModel& line);

    // What the rows were made from: the same lines again (a keystroke, a
    // traffic tick) make nothing anew.
    QList<CountryModel> m_from;
    bool m_fromChinese = false;
    std::optional<CountryModel> m_fromChosen;
};

// The rows of a ServerLineModel that match the search.
class ServerLineFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ServerLineFilter(ServerLineModel* lines, QObject* parent = nullptr);

    // query as serverSearchQuery gives it; chinese as the names are shown.
    void setQuery(const QString& query, bool chinese);
    const CountryModel& lineAt(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ServerLineModel* m_lines;
    QString m_query;
    bool m_chinese = false;
};

}  // namespace qel
