/*
 * Maps short names to the resources the interface draws: icon names to glyph names, country codes
 * to flag images and relative paths to bundled files. Icon lookups go through one constant table
 * with a spelling rule as fallback. The two URL functions return an empty QUrl for input they
 * reject, so callers can test for that.
 */
#include "core/ui/assets.h"

#include <QFile>
#include <QHash>

namespace qel {

namespace {

// Built on the first call and kept for the run, which also avoids depending on the order in which
// static objects are set up.
const QHash<QString, QString>& iconTable()
{
    // Keys are spelled with hyphens, glyph names with underscores. Several keys may share a glyph:
    // "x" and "close" both give "close". Entries such as "cloud-off" match what the fallback in
    // iconGlyph() would produce anyway, but being listed here is what makes them appear in
    // knownIconNames().
    static const QHash<QString, QString> table = {
        {QStringLiteral("activity"), QStringLiteral("show_chart")},
        {QStringLiteral("alert-circle"), QStringLiteral("error_outline")},
        {QStringLiteral("alert-triangle"), QStringLiteral("warning_amber")},
        {QStringLiteral("arrow-left"), QStringLiteral("arrow_back")},
        {QStringLiteral("at-sign"), QStringLiteral("alternate_email")},
        {QStringLiteral("back-arrow"), QStringLiteral("arrow_back")},
        {QStringLiteral("bar-chart-3"), QStringLiteral("bar_chart")},
        {QStringLiteral("bell"), QStringLiteral("notifications_none")},
        {QStringLiteral("brain"), QStringLiteral("psychology")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
        {QStringLiteral("calendar-check"), QStringLiteral("event_available")},
        {QStringLiteral("check"), QStringLiteral("check")},
        {QStringLiteral("check-circle"), QStringLiteral("check_circle")},
        {QStringLiteral("chevron-left"), QStringLiteral("chevron_left")},
        {QStringLiteral("chevron-right"), QStringLiteral("chevron_right")},
        {QStringLiteral("chevrons-left"), QStringLiteral("keyboard_double_arrow_left")},
        {QStringLiteral("chevrons-right"), QStringLiteral("keyboard_double_arrow_right")},
        {QStringLiteral("clock"), QStringLiteral("schedule")},
        {QStringLiteral("close"), QStringLiteral("close")},
        {QStringLiteral("cloud-off"), QStringLiteral("cloud_off")},
        {QStringLiteral("copy"), QStringLiteral("content_copy")},
        {QStringLiteral("crown"), QStringLiteral("workspace_premium")},
        {QStringLiteral("devices"), QStringLiteral("devices")},
        {QStringLiteral("dns"), QStringLiteral("dns")},
        {QStringLiteral("download"), QStringLiteral("download")},
        {QStringLiteral("edit"), QStringLiteral("edit")},
        {QStringLiteral("edit-note"), QStringLiteral("edit_note")},
        {QStringLiteral("external-link"), QStringLiteral("open_in_new")},
        {QStringLiteral("eye"), QStringLiteral("visibility")},
        {QStringLiteral("eye-off"), QStringLiteral("visibility_off")},
        {QStringLiteral("file-text"), QStringLiteral("description")},
        {QStringLiteral("gift"), QStringLiteral("card_giftcard")},
        {QStringLiteral("globe"), QStringLiteral("public")},
        {QStringLiteral("help-circle"), QStringLiteral("help_outline")},
        {QStringLiteral("home"), QStringLiteral("home")},
        {QStringLiteral("info"), QStringLiteral("info")},
        {QStringLiteral("key"), QStringLiteral("vpn_key")},
        {QStringLiteral("lightbulb"), QStringLiteral("lightbulb")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        {QStringLiteral("lock-outline"), QStringLiteral("lock_outline")},
        {QStringLiteral("lock-reset"), QStringLiteral("lock_reset")},
        {QStringLiteral("log-out"), QStringLiteral("logout")},
        {QStringLiteral("mail"), QStringLiteral("mail_outline")},
        {QStringLiteral("map-pin"), QStringLiteral("location_on")},
        {QStringLiteral("megaphone"), QStringLiteral("campaign")},
        {QStringLiteral("menu"), QStringLiteral("menu")},
        {QStringLiteral("message-circle"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("phone"), QStringLiteral("phone")},
        {QStringLiteral("pin"), QStringLiteral("pin")},
        {QStringLiteral("play"), QStringLiteral("play_arrow")},
        {QStringLiteral("receipt"), QStringLiteral("receipt_long")},
        {QStringLiteral("refresh"), QStringLiteral("refresh")},
        {QStringLiteral("rocket"), QStringLiteral("rocket_launch")},
        {QStringLiteral("router"), QStringLiteral("router")},
        {QStringLiteral("search"), QStringLiteral("search")},
        {QStringLiteral("send"), QStringLiteral("send")},
        {QStringLiteral("settings"), QStringLiteral("settings")},
        {QStringLiteral("share"), QStringLiteral("share")},
        {QStringLiteral("shield"), QStringLiteral("shield")},
        {QStringLiteral("smartphone"), QStringLiteral("smartphone")},
        {QStringLiteral("star"), QStringLiteral("star_outline")},
        {QStringLiteral("trash"), QStringLiteral("delete_outline")},
        {QStringLiteral("trending-down"), QStringLiteral("trending_down")},
        {QStringLiteral("trending-up"), QStringLiteral("trending_up")},
        {QStringLiteral("upload"), QStringLiteral("upload")},
        {QStringLiteral("user"), QStringLiteral("person_outline")},
        {QStringLiteral("users"), QStringLiteral("group")},
        {QStringLiteral("verified-user"), QStringLiteral("verified_user")},
        {QStringLiteral("warning"), QStringLiteral("warning")},
        {QStringLiteral("wifi"), QStringLiteral("wifi")},
        {QStringLiteral("x"), QStringLiteral("close")},
        {QStringLiteral("zap"), QStringLiteral("bolt")},
    };
    return table;
}

}  // namespace

// The lookup is case-sensitive. A name outside the table is not an error: it is returned with its
// hyphens turned into underscores, so "arrow-up" gives "arrow_up", without a check that such a
// glyph exists.
QString Assets::iconGlyph(const QString& name)
{
    const auto it = iconTable().constFind(name);
    // Comparing iterators from separate iconTable() calls works because each call returns the same
    // hash.
    if (it != iconTable().cend())
        return *it;
    // replace() edits the string in place, so it works on a copy of the constant argument.
    QString own = name;
    return own.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QStringList Assets::knownIconNames()
{
    QStringList names = iconTable().keys();
    // QHash gives its keys in no fixed order; sorting makes the list the same on each call.
    names.sort();
    return names;
}

// Finds the flag for a two-letter code in either case: "DE" becomes ":/qel/flags/de.svg" and, if
// that resource exists, "qrc:/qel/flags/de.svg".
QUrl Assets::flagSource(const QString& isoCode)
{
    // Checked first so that at(0) and at(1) below stay within the string; an empty code ends here
    // too.
    if (isoCode.size() != 2)
        return {};
    const QString lower = isoCode.toLower();
    // Keeps digits, dots and slashes out of the path. isLetter() accepts letters of any script, so
    // a code in another alphabet gets through here and depends on the file check below.
    if (!lower.at(0).isLetter() || !lower.at(1).isLetter())
        return {};
    const QString path = QStringLiteral(":/qel/flags/%1.svg").arg(lower);
    if (!QFile::exists(path))
        return {};
    // QFile addresses resources as ":/..." while a URL needs the "qrc:" scheme, so the tested path
    // only gets the prefix.
    return QUrl(QStringLiteral("qrc") + path);
}

// Unlike flagSource(), this does not check that the file exists, so a wrong path still gives a
// non-empty URL. The path is appended as it is and should have no leading slash: "img/a.png" gives
// "qrc:/qel/assets/img/a.png".
QUrl Assets::image(const QString& relativePath)
{
    // Two dots could step out of the assets folder. The test covers the whole text, so a file name
    // such as "a..b.png" is refused as well.
    if (relativePath.contains(QLatin1String("..")))
        return {};
    return QUrl(QStringLiteral("qrc:/qel/assets/") + relativePath);
}

}  // namespace qel

#include "moc_assets.cpp"
