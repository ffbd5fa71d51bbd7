/*
 * Holds the drawer's decisions as plain functions: the menu table, the account name, the version
 * line and the membership card. They take state and translations as arguments and return finished
 * values, so the model only has to copy them into maps. The card is built by picking a main level
 * and passing each level through rowOf, which settles tier, name, expiry and time left.
 */
#include "feature/home/side_drawer_rules.h"

#include "core/account_display/account_labels.h"
#include "gen/translations.h"

#include <QTextBoundaryFinder>

namespace qel {

namespace {

const QString kNoValue = QStringLiteral("—");

// Both flags start false; drawerEntries sets them afterwards on the entries that need them.
DrawerEntry entry(const char* id, const char* icon, const char* labelKey, const QString& location,
                  DrawerEntry::Extra extra = DrawerEntry::Extra::none)
{
    return DrawerEntry{QString::fromLatin1(id), QString::fromLatin1(icon), QString::fromLatin1(labelKey), location,
                       false, extra, false};
}

// Groups above 199 are tier 3, 51 to 199 tier 2, and the rest tier 1; 50 itself is still tier 1.
int tierOfLevel(const QString& level)
{
    const int group = account_labels::levelGroupId(level);
    if (group > 199)
        return 3;
    if (group > 50)
        return 2;
    return 1;
}

std::optional<QDateTime> expiryOf(const VipLevelStatus& level)
{
    if (!level.expireAt)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*level.expireAt).toLocalTime();
}

DrawerVipRow rowOf(const VipLevelStatus& level, const QMap<int, QString>& names, const Translations& t)
{
    DrawerVipRow row;
    row.level = level.level;
    row.tier = tierOfLevel(level.level);
    row.name = account_labels::levelDisplayName(level.level, names);
    const auto expiry = expiryOf(level);
    // Permanent wins over any expiry the level also carries, and returns before time left is
    // worked out. The unit stays empty, so the sign stands alone.
    if (level.permanent) {
        row.days = QStringLiteral("∞");
        row.expiry = t.vip().permanent();
        row.left = t.vip().permanent();
        return row;
    }
    // A ready-made expiry text is preferred to the date worked out from the timestamp. With
    // neither, the expiry line stays empty.
    if (level.expireText && !level.expireText->isEmpty())
        row.expiry = t.realData().expiresOn(*level.expireText);
    else if (expiry)
        row.expiry = t.realData().expiresOn(expiry->toString(QStringLiteral("yyyy-MM-dd")));
    const auto left = account_labels::membershipLeft(expiry);
    // Without a time left both places show a dash, and the unit stays empty so that no "days"
    // follows it.
    if (!left) {
        row.days = kNoValue;
        row.left = kNoValue;
        return row;
    }
    row.days = QString::number(left->value);
    // The same value is read as hours or days by one flag, so unit and sentence must both follow
    // it: 5 with the flag set means 5 hours in each.
    row.daysUnit = left->hours ? t.vip().hours() : t.vip().days();
    row.left = left->hours ? t.realData().hoursLeft(left->value) : t.realData().daysLeft(left->value);
    return row;
}

}  // namespace

const QList<DrawerEntry>& drawerEntries()
{
    using Extra = DrawerEntry::Extra;
    // Built once on first use and kept for the program's life, so the returned reference stays
    // valid. It holds label keys instead of texts, and so needs no rebuild when the language
    // changes.
    static const QList<DrawerEntry> entries = [] {
        QList<DrawerEntry> list{
            entry("home", "home", "drawer.home", QStringLiteral("/")),
            entry("vip", "", "drawer.vipMembership", QStringLiteral("/vip"), Extra::vipBadge),
            entry("history", "bar-chart-3", "drawer.usageHistory", QStringLiteral("/history")),
            entry("announcements", "megaphone", "drawer.announcements", QStringLiteral("/announcements"),
                  Extra::unreadDot),
            entry("dnsLeakTest", "shield", "drawer.dnsLeakTest", QStringLiteral("/dns-leak-test")),
            entry("invite", "users", "drawer.inviteFriends", QString()),
            entry("rewards", "star", "services.rewards.title", QStringLiteral("/rewards")),
            entry("about", "info", "drawer.about", QStringLiteral("/about"), Extra::versionCheck),
            entry("settings", "settings", "drawer.settings", QStringLiteral("/settings")),
            entry("help", "help-circle", "drawer.helpAndSupport", QStringLiteral("/help")),
        };
        // These go by position: an entry put before home or after help would take over its flag.
        list.first().replacesStack = true;
        list.last().dividerBefore = true;
        return list;
    }();
    return entries;
}

QString drawerAccountName(const AccountDisplay& display, const Translations& t)
{
    // A contact that starts with "ID: " is an id and no address, so the guest name is shown in its
    // place; anything else is masked.
    if (display.contact.startsWith(QStringLiteral("ID: ")))
        return t.drawer().guestUser();
    return AccountDisplay::maskEmail(display.contact);
}

QString drawerVersionSubtitle(const Translations& t, const QString& currentVersion,
                              const std::optional<UpdateAnswer>& answer)
{
    // Before any check has answered, the line is the bare version, such as "v1.2.0", or nothing if
    // that is unknown.
    if (!answer)
        return currentVersion.isEmpty() ? QString() : u'v' + currentVersion;
    if (answer->hasUpdate)
        return t.settings().versionWithUpdate(currentVersion, t.settings().updateAvailable(), answer->latest);
    return t.settings().versionLatest(currentVersion, t.settings().latest());
}

QString drawerVersionShown(const QString& subtitle)
{
    // Keeps the bracketed part on one line, so a narrow row can wrap only before the bracket. In
    // "v1.2.0 (up to date)" the bracket is at 7; the text before it keeps its normal space, while
    // the spaces after it become non-breaking.
    qsizetype open = subtitle.indexOf(u'(');
    if (open < 0)
        open = subtitle.indexOf(QChar(0xFF08));  // full-width, as CJK texts write it
    if (open < 0)
        return subtitle;
    QString answer = subtitle.mid(open);
    answer.replace(u' ', QChar::Nbsp);
    QString out = subtitle.left(open);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, answer);
    for (qsizetype i = 0; i < answer.size(); ++i) {
        // The start of the bracket gets no joiner, since that is the one place where a break is
        // welcome. Joiners go into out and not into answer, so the finder's positions stay right.
        if (i > 0) {
            breaks.setPosition(i);
            if (breaks.isAtBoundary() && (breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
                out += QChar(0x2060);  // word joiner
        }
        out += answer.at(i);
    }
    return out;
}

std::optional<DrawerVipCard> drawerVipCard(const VipStatusSummary& summary, const QMap<int, QString>& levelNames,
                                           const Translations& t)
{
    if (!summary.isMember || summary.levels.isEmpty())
        return std::nullopt;
    // The list is walked from its end, so if two entries share the highest level the later one
    // becomes the main row. If none matches, index 0 stands and the last level given is used.
    // Levels A, B, C with B highest give B as main and then C, A.
    QList<VipLevelStatus> reversed(summary.levels.crbegin(), summary.levels.crend());
    qsizetype mainIndex = 0;
    for (qsizetype i = 0; i < reversed.size(); ++i) {
        if (reversed[i].level == summary.highestLevel) {
            mainIndex = i;
            break;
        }
    }
    DrawerVipCard card;
    card.main = rowOf(reversed[mainIndex], levelNames, t);
    for (qsizetype i = 0; i < reversed.size(); ++i)
        if (i != mainIndex)
            card.others << rowOf(reversed[i], levelNames, t);
    return card;
}

}  // namespace qel
