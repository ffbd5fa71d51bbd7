#pragma once
// What the tray shows, as plain values: a snapshot of the state the menu
// depends on, the menu built from it, the icon of a connection state and the
// speed text. Pure functions, so every label and rule can be checked without
// a tray.

#include "core/connect/connected_node_provider.h"
#include "core/node/model/country_state.h"
#include "core/node/model/server_selection.h"
#include "foundation/preferences/connection_mode.h"
#include "vpn_core/features/connection/connection_status.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

namespace qel {

class Translations;

struct TrayLine {
    QString key;
    QString label;
    bool ticked = false;
    bool operator==(const TrayLine&) const = default;
};

struct TrayLineGroup {
    QString title;
    QList<TrayLine> lines;
    bool operator==(const TrayLineGroup&) const = default;
};

// Everything one menu is built from.
struct TrayViewState {
    const Translations* translations = nullptr;
    ConnectionStatus status = ConnectionStatus::disconnected();
    // Only while connected and a node is known.
    std::optional<QString> nodeLabel;
    ConnectionMode routeMode = ConnectionMode::smart;
    bool isAuto = true;
    QString serverLabel;
    QList<TrayLineGroup> lineGroups;
    // The line list is loading or was never loaded.
    bool linesLoading = false;
    qint64 delayMs = 0;
    bool isTestingDelay = false;
    bool speedView = true;
};

enum class TrayMenuItemType { normal, checkbox, separator, submenu };

struct TrayMenuItem {
    int id = 0;
    std::optional<QString> key;
    TrayMenuItemType type = TrayMenuItemType::normal;
    QString label;
    bool ticked = false;
    bool disabled = false;
    QList<TrayMenuItem> submenu;
};

enum class TrayIconState { connected, connecting, disconnected };

// The top-level menu; ids are numbered from 1, depth first.
QList<TrayMenuItem> buildTrayMenu(const TrayViewState& view);
// The connect/disconnect item (key "toggle").
TrayMenuItem trayStatusItem(const TrayViewState& view);
// The connectivity item's label.
QString trayDelayText(const TrayViewState& view);

// Level name (when the map has one), country name and node id, by single blanks.
QString trayNodeLabel(const ConnectedNodeInfo& node, bool chinese, const QMap<int, QString>& levelNames);

// The shown groups with their lines keyed "line:<group>:<line>", and the line
// behind each key.
std::pair<QList<TrayLineGroup>, QMap<QString, CountryModel>> trayLineGroups(const CountrysState& state,
                                                                            const ServerSelection& selection,
                                                                            bool chinese);

// "assets/tray/tray_<state>.svg".
QString trayIconAsset(TrayIconState state);
// The icon a connection status shows (changing states blink between two).
TrayIconState trayIconStateOf(const ConnectionStatus& status);

// "512B/s", "1.5K/s", "2.0M/s"; a negative rate counts as 0.
QString formatTraySpeed(double bytesPerSecond);

}  // namespace qel
