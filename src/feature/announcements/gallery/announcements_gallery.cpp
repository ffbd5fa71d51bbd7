// The announcements page: the list (one pane below 840 px, two panes from
// there), the empty list, a failed load and the first load.

#include "core/ui/gallery/gallery.h"
#include "feature/announcements/bulletin.h"

namespace {

using qel::AsyncHolder;
using qel::AsyncValue;
using qel::Bulletin;
using qel::BulletinLoad;
using qel::gallery::Scene;

// Registers four scenes of the announcements page, with bulletinListProvider overridden so that
// the list comes from fixed data and not from a request. The registrations run as initializers of
// namespace-scope constants.
constexpr const char* kPage = "qrc:/qt/qml/Qel/Announcements/AnnouncementsPage.qml";

// The values are positional, in the order Bulletin declares its fields; as those are all strings,
// reordering the struct would shift them without a compile error. The entries cover a link with
// its own text, a link without text and no link.
QList<Bulletin> bulletins()
{
    return {
        {QStringLiteral("3"), QStringLiteral("New VIP lines in Frankfurt"),
         QStringLiteral("Two new VIP lines in Frankfurt are now open to members, with lower latency across Europe."),
         QStringLiteral("2024-03-05 10:00"), QStringLiteral("https://www.example.com/news/frankfurt"),
         QStringLiteral("Read more")},
        {QStringLiteral("2"), QStringLiteral("Scheduled maintenance on the Tokyo lines this Sunday night"),
         QStringLiteral("Tokyo lines restart on Sunday between 02:00 and 03:00 (UTC+8)."),
         QStringLiteral("2024-03-01 09:30"), QStringLiteral("https://www.example.com/status"), QString()},
        {QStringLiteral("1"), QStringLiteral("Welcome to QEL"),
         QStringLiteral("Thanks for choosing QEL. Smart routing sends local sites direct and everything else "
                        "through the tunnel."),
         QStringLiteral("2024-02-20 08:00"), QString(), QString()},
    };
}

// The load is captured by value in both lambdas, since they run after this function has returned.
// BulletinLoad{} is a finished load with no entries, whereas nullopt sets no state at all and
// leaves the holder as constructed, which is the first load.
std::function<void(Scene&)> showing(std::optional<BulletinLoad> load)
{
    return [load](Scene& s) {
        s.container.overrideWith(qel::bulletinListProvider, [load](qel::Ref&) {
            auto* holder = new AsyncHolder<BulletinLoad>();
            if (load)
                holder->setState(AsyncValue<BulletinLoad>::data(*load));
            return holder;
        });
    };
}

const bool list = qel::gallery::add(
    {.name = "announcements-list", .source = kPage, .fixture = showing(BulletinLoad{bulletins(), std::nullopt})});

const bool empty =
    qel::gallery::add({.name = "announcements-empty", .source = kPage, .fixture = showing(BulletinLoad{})});

const bool failed = qel::gallery::add({
    .name = "announcements-failed",
    .source = kPage,
    .fixture = showing(BulletinLoad{{}, QStringLiteral("Failed to load announcements")}),
});

const bool loading =
    qel::gallery::add({.name = "announcements-loading", .source = kPage, .fixture = showing(std::nullopt)});

}  // namespace
