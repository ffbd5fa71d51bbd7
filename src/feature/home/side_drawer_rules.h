#pragma once
// What the side drawer shows: its menu with the screen each entry leads to,
// the signed-in name, the membership card (or the upgrade button) and the
// About row's version line.

#include "core/account/user_info.h"
#include "core/account_display/account_display.h"
#include "feature/auth/data/vip_status_summary.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace qel {

class Translations;

struct DrawerEntry {
    enum class Extra { none, vipBadge, unreadDot, versionCheck };
    QString id;
    // The icon's name; "" for the membership row, which shows a tier badge.
    QString icon;
    QString labelKey;
    // Where a tap goes; "" for the invite entry, which opens the invite activity.
    QString location;
    // Home replaces the navigation stack; the others go on top of it.
    bool replacesStack = false;
    Extra extra = Extra::none;
    // A thin divider sits above it.
    bool dividerBefore = false;
};
// The menu, top to bottom.
const QList<DrawerEntry>& drawerEntries();

// The account record as the display helpers read it.

// The name on the account row: the masked e-mail or the masked phone, else
// "Guest User" (also for an account that only has an id).
QString drawerAccountName(const AccountDisplay& display, const Translations& t);

// "v1.2.0" before any check; "v1.2.0 (Latest)" after one without an update;
// "v1.2.0 (Update Available: 1.3.0)" after one that found 1.3.0; "" without
// a version.
struct UpdateAnswer {
    bool hasUpdate = false;
    QString latest;
};
QString drawerVersionSubtitle(const Translations& t, const QString& currentVersion,
                              const std::optional<UpdateAnswer>& answer);
// The version line as the drawer lays it out: the check's answer in
// parentheses (the label with the version it names) is never broken across
// lines; the line may break only before it. Spaces in it become no-break
// spaces, and a word joiner holds together what a line could still split
// there (CJK characters, a full-width colon).
QString drawerVersionShown(const QString& subtitle);

// The membership card: the main level with its tier, name, time left and
// expiry line, and one row for every other level held.
struct DrawerVipRow {
    QString level;
    int tier = 1;
    QString name;
    // "∞", "—", or the count with its unit ("2", "Days").
    QString days;
    QString daysUnit;
    // Under the name: "Permanent", "Expires 2026-01-31", or "".
    QString expiry;
    // Other levels: "Permanent", "—", "5 hours", "2 days".
    QString left;
    bool operator==(const DrawerVipRow&) const = default;
};
struct DrawerVipCard {
    DrawerVipRow main;
    QList<DrawerVipRow> others;
};
// None when the summary holds no active level (the upgrade button shows instead).
std::optional<DrawerVipCard> drawerVipCard(const VipStatusSummary& summary, const QMap<int, QString>& levelNames,
                                           const Translations& t);

}  // namespace qel
