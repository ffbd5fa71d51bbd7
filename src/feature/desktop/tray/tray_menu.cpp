/*
 * Builds what the tray displays as plain data, without touching the tray or any holder. The
 * controller first calls trayLineGroups and trayNodeLabel to fill a TrayViewState, then
 * buildTrayMenu turns that view into a tree of items with labels, ticks and keys, while the icon
 * and speed functions supply the rest. Keys are what ties the two sides together: each one given
 * to an item here is matched in the controller's handleMenuClick, and items without a key lead to
 * no action.
 */
#include "feature/desktop/tray/tray_menu.h"

#include "core/localization/app_locale.h"
#include "core/node/model/group_level_converter.h"
#include "feature/servers/line_group.h"
#include "gen/translations.h"

#include <cmath>

namespace qel {

namespace {

const Translations& textsOf(const TrayViewState& view)
{
    // English stands in while the view carries no translations.
    return view.translations ? *view.translations : translations(AppLocale::en);
}

QString text(const Translations& tr, QStringView key) { return tr[key].text(); }

// A parameterised text with its one argument; a refused call shows nothing
// rather than a half-built text.
QString call(const Translations& tr, QStringView key, const QString& name, const QString& value)
{
    return tr[key].call({{name, value}}).value_or(QString());
}

bool isBusy(const ConnectionStatus& status)
{
    return status.kind() == ConnectionStatus::Kind::connecting ||
           status.kind() == ConnectionStatus::Kind::disconnecting;
}

TrayMenuItem item(std::optional<QString> key, TrayMenuItemType type, QString label, bool ticked = false,
                  bool disabled = false)
{
    TrayMenuItem i;
    i.key = std::move(key);
    i.type = type;
    i.label = std::move(label);
    i.ticked = ticked;
    i.disabled = disabled;
    return i;
}

TrayMenuItem separator() { return item(std::nullopt, TrayMenuItemType::separator, QString()); }

// Numbers depth first, a parent before its children, with one counter shared by all levels so that
// no id repeats. In the full menu the routing item gets 4, its two entries 5 and 6, and the server
// item 7.
void numberItems(QList<TrayMenuItem>& items, int& next)
{
    for (TrayMenuItem& i : items) {
        i.id = next++;
        numberItems(i.submenu, next);
    }
}

}  // namespace

TrayMenuItem trayStatusItem(const TrayViewState& view)
{
    const Translations& tr = textsOf(view);
    // The same key in every state, so a click always means toggle. While connecting or
    // disconnecting the item is a disabled plain entry that just reports progress.
    const QString key = QStringLiteral("toggle");
    switch (view.status.kind()) {
    case ConnectionStatus::Kind::connected: {
        const QString info = view.nodeLabel ? *view.nodeLabel : text(tr, u"home.connected");
        return item(key, TrayMenuItemType::checkbox, call(tr, u"desktop.tray.connectedTo", QStringLiteral("info"), info),
                    true, false);
    }
    case ConnectionStatus::Kind::connecting:
        return item(key, TrayMenuItemType::normal, text(tr, u"home.connecting"), false, true);
    case ConnectionStatus::Kind::disconnecting:
        return item(key, TrayMenuItemType::normal, text(tr, u"desktop.tray.disconnecting"), false, true);
    case ConnectionStatus::Kind::disconnected:
        break;
    }
    return item(key, TrayMenuItemType::checkbox, text(tr, u"home.connect"), false, false);
}

QString trayDelayText(const TrayViewState& view)
{
    const Translations& tr = textsOf(view);
    const auto result = [&](const QString& value) {
        return call(tr, u"desktop.tray.connectivityResult", QStringLiteral("result"), value);
    };
    // Tested first, so a result left from an earlier test does not show while a new one is
    // running.
    if (view.isTestingDelay)
        return result(text(tr, u"home.testing") + QStringLiteral("…"));
    // Zero or less means there is no measurement to show, so the item offers the test instead.
    if (view.delayMs <= 0)
        return text(tr, u"desktop.tray.connectivityTest");
    // 5999 still shows as "5999 ms", while 6000 and above show the timeout text.
    if (view.delayMs < 6000)
        return result(QString::number(view.delayMs) + QStringLiteral(" ms"));
    return result(text(tr, u"home.timeout"));
}

QList<TrayMenuItem> buildTrayMenu(const TrayViewState& view)
{
    const Translations& tr = textsOf(view);
    const bool busy = isBusy(view.status);
    // Any mode other than smart is shown as global, so exactly one of the two routing entries is
    // ticked.
    const bool smart = view.routeMode == ConnectionMode::smart;

    TrayMenuItem routing = item(std::nullopt, TrayMenuItemType::submenu,
                                call(tr, u"desktop.tray.routeMode", QStringLiteral("mode"),
                                     text(tr, smart ? u"settings.smart" : u"settings.global")));
    routing.submenu = {
        item(QStringLiteral("route:smart"), TrayMenuItemType::checkbox, text(tr, u"settings.smart"), smart, busy),
        item(QStringLiteral("route:global"), TrayMenuItemType::checkbox, text(tr, u"settings.global"), !smart, busy),
    };

    TrayMenuItem server = item(std::nullopt, TrayMenuItemType::submenu,
                               call(tr, u"desktop.tray.server", QStringLiteral("name"), view.serverLabel));
    server.submenu << item(QStringLiteral("line:auto"), TrayMenuItemType::checkbox, text(tr, u"servers.autoSelect"),
                           view.isAuto, busy);
    // Each group opens with a separator and a disabled item that serves as its heading. The lines
    // cannot be chosen while a connection is being made or ended.
    for (const TrayLineGroup& group : view.lineGroups) {
        server.submenu << separator() << item(std::nullopt, TrayMenuItemType::normal, group.title, false, true);
        for (const TrayLine& line : group.lines)
            server.submenu << item(line.key, TrayMenuItemType::checkbox, line.label, line.ticked, busy);
    }
    // The loading note appears just when there is nothing to list; lines already known stay
    // visible during a reload.
    if (view.lineGroups.isEmpty() && view.linesLoading)
        server.submenu << separator() << item(std::nullopt, TrayMenuItemType::normal, text(tr, u"common.loading"), false, true);

    const bool connected = view.status.isConnected();
    // The connectivity item is enabled only while connected with no test running; open, speed view
    // and quit stay available in every state.
    QList<TrayMenuItem> menu{
        item(QStringLiteral("open"), TrayMenuItemType::normal, text(tr, u"desktop.tray.open")),
        trayStatusItem(view),
        separator(),
        routing,
        server,
        item(QStringLiteral("connectivity"), TrayMenuItemType::normal, trayDelayText(view), false,
             !connected || view.isTestingDelay),
        separator(),
        item(QStringLiteral("speedView"), TrayMenuItemType::checkbox, text(tr, u"desktop.tray.speedView"),
             view.speedView),
        separator(),
        item(QStringLiteral("quit"), TrayMenuItemType::normal, text(tr, u"desktop.tray.quit")),
    };
    // Done last, when all submenus are in place, because items added later would be left without a
    // number from this run.
    int next = 1;
    numberItems(menu, next);
    return menu;
}

QString trayNodeLabel(const ConnectedNodeInfo& node, bool chinese, const QMap<int, QString>& levelNames)
{
    QStringList parts;
    // A level with no name, or a blank one, is left out so the label does not begin with a space:
    // "Gold Japan 12" becomes "Japan 12".
    const QString level = levelNames.value(groupLevelCode(node.level)).trimmed();
    if (!level.isEmpty())
        parts << level;
    parts << (chinese ? node.countryName : node.englishName) << QString::number(node.nodeId);
    return parts.join(u' ');
}

std::pair<QList<TrayLineGroup>, QMap<QString, CountryModel>> trayLineGroups(const CountrysState& state,
                                                                            const ServerSelection& selection,
                                                                            bool chinese)
{
    // Stays empty in automatic mode, so no line is ticked and the tick is left to the automatic
    // entry.
    std::optional<CountryModel> chosen;
    if (!selection.isAuto())
        chosen = selection.country();
    QList<TrayLineGroup> groups;
    QMap<QString, CountryModel> byKey;
    const QList<CountryListV2Item> shown = lineGroups(state);
    for (qsizetype g = 0; g < shown.size(); ++g) {
        const CountryListV2Item& group = shown[g];
        TrayLineGroup out;
        out.title = groupLabel(group);
        for (qsizetype i = 0; i < group.countries.size(); ++i) {
            const CountryModel& line = group.countries[i];
            // Built from the positions of group and line, so the third line of the first group is
            // "line:0:2". A line listed in two groups thus gets two distinct keys, and every entry
            // that sameLine accepts is ticked.
            const QString key = QStringLiteral("line:%1:%2").arg(g).arg(i);
            out.lines << TrayLine{key, localizedName(line, chinese), chosen && sameLine(*chosen, line)};
            byKey.insert(key, line);
        }
        groups << out;
    }
    return {groups, byKey};
}

QString trayIconAsset(TrayIconState state)
{
    switch (state) {
    case TrayIconState::connected:
        return QStringLiteral("assets/tray/tray_connected.svg");
    case TrayIconState::connecting:
        return QStringLiteral("assets/tray/tray_connecting.svg");
    case TrayIconState::disconnected:
        break;
    }
    return QStringLiteral("assets/tray/tray_disconnected.svg");
}

TrayIconState trayIconStateOf(const ConnectionStatus& status)
{
    // Disconnecting shares the connecting state, so the icon blinks during both.
    if (isBusy(status))
        return TrayIconState::connecting;
    return status.isConnected() ? TrayIconState::connected : TrayIconState::disconnected;
}

QString formatTraySpeed(double bytesPerSecond)
{
    // Negative and NaN figures count as zero and show as "0B/s".
    const double x = bytesPerSecond < 0 || std::isnan(bytesPerSecond) ? 0.0 : bytesPerSecond;
    // The unit is chosen before rounding: 1023.6 stays in bytes as "1024B/s".
    if (x < 1024)
        return QString::number(qint64(std::round(x))) + QStringLiteral("B/s");
    // The limits are powers of 1024: 1536 gives "1.5K/s" and 1572864 gives "1.5M/s". Just below
    // the upper limit, 1048575 rounds to "1024.0K/s".
    if (x < 1048576)
        return QString::number(x / 1024, 'f', 1) + QStringLiteral("K/s");
    return QString::number(x / 1048576, 'f', 1) + QStringLiteral("M/s");
}

}  // namespace qel
