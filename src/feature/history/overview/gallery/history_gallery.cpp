// The usage history page: a day with several kinds of connection, an empty
// period, a card opened, and the month with three days.

#include "core/ui/gallery/gallery.h"
#include "feature/history/connection_history_store.h"

#include <QQuickItem>

namespace {

using qel::ConnectionRecord;
using qel::gallery::Scene;

constexpr const char* kPage = "qrc:/qt/qml/Qel/History/HistoryPage.qml";

ConnectionRecord record(qint64 startMs, qint64 seconds, const char* iso, const char* en, const char* line, qint64 group,
                        bool isAuto, const char* mode, qint64 node)
{
    ConnectionRecord r;
    r.countryName = QString::fromUtf8(en);
    r.englishName = QString::fromUtf8(en);
    r.isoCode = QString::fromLatin1(iso);
    r.start = QDateTime::fromMSecsSinceEpoch(startMs);
    r.end = r.start.addSecs(seconds);
    r.up = seconds * 5300;
    r.down = seconds * 48100;
    r.lineName = QString::fromUtf8(line);
    r.group = group;
    r.isAuto = isAuto;
    r.mode = QString::fromLatin1(mode);
    r.nodeId = node;
    return r;
}

// Newest first, as the store keeps them: three today, one yesterday, one
// a week earlier (only in the month, when the month started before it).
QList<ConnectionRecord> records(qint64 now)
{
    const qint64 midnight = QDateTime::fromMSecsSinceEpoch(now).date().startOfDay().toMSecsSinceEpoch();
    constexpr qint64 h = 3600 * 1000;
    return {
        record(now - 2 * h, 3660, "JP", "Japan", "Tokyo Free", 50, true, "smart", 501),
        record(midnight + 9 * h, 59, "US", "United States", "Los Angeles VIP", 100, false, "global", 601),
        record(midnight + 1 * h, 7200, "", "", "", 0, false, "", 0),
        record(midnight - 3 * h, 2520, "GB", "United Kingdom", "London SVIP", 200, false, "smart", 701),
        record(midnight - 5 * 24 * h, 600, "DE", "Germany", "Germany", 100, true, "global", 602),
    };
}

std::function<void(Scene&)> withHistory(bool empty)
{
    return [empty](Scene& s) {
        const qint64 now = s.clock.nowMs();
        s.container.overrideWith(qel::connectionHistoryProvider, [empty, now](qel::Ref&) {
            auto* store = new qel::ConnectionHistoryStore(nullptr);
            if (!empty) {
                const auto list = records(now);
                for (auto it = list.crbegin(); it != list.crend(); ++it)
                    store->add(*it);
            }
            return store;
        });
    };
}

// The first item below root (in the visual tree, where delegates live) whose
// name starts with prefix.
QQuickItem* find(QQuickItem* root, const QString& prefix)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName().startsWith(prefix))
            return child;
        if (QQuickItem* found = find(child, prefix))
            return found;
    }
    return nullptr;
}

void click(Scene& s, const char* segment)
{
    if (QQuickItem* item = find(s.root, QString::fromLatin1(segment)))
        QMetaObject::invokeMethod(item, "clicked");
}

const bool today = qel::gallery::add({.name = "history-today", .source = kPage, .fixture = withHistory(false)});

const bool empty = qel::gallery::add({.name = "history-empty", .source = kPage, .fixture = withHistory(true)});

const bool expanded = qel::gallery::add({
    .name = "history-expanded",
    .source = kPage,
    .fixture = withHistory(false),
    .ready =
        [](Scene& s) {
            if (QQuickItem* tile = find(s.root, QStringLiteral("record_")))
                tile->setProperty("expanded", true);
        },
});

const bool month = qel::gallery::add({
    .name = "history-month",
    .source = kPage,
    .fixture = withHistory(false),
    .ready = [](Scene& s) { click(s, "segment_2"); },
});

}  // namespace
