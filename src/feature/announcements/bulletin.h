#pragma once
// A bulletin of the announcements screen as the service lists it, and the
// body that marks listed bulletins read.

#include "core/api/api_readers.h"
#include "foundation/providers/provider_container.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace qel {

struct Bulletin {
    QString id;
    QString title;
    // The trimmed content, or the trimmed summary when the content is blank.
    QString content;
    // The publication time exactly as sent; shown, never parsed.
    QString date;
    QString linkUrl;
    QString linkText;

    bool operator==(const Bulletin&) const = default;

    static Bulletin fromJson(const api::Json& item);
    QVariantMap toVariant() const;
};

// The bulletins of "/api/bulletin_list" data in the service's order; data
// that is not a list gives none, and so does an entry that is not an object.
QList<Bulletin> bulletinsFromData(const std::optional<api::Json>& data);

// What one load of the list gave: the bulletins, or the message of its
// failure (the service's message, else "announcements.loadFailed").
struct BulletinLoad {
    QList<Bulletin> bulletins;
    std::optional<QString> error;
    bool operator==(const BulletinLoad&) const = default;
};

// GET "/api/bulletin_list" on the current client; released when no page
// shows it, so every opening loads afresh, and loaded again when the client
// changes or it is invalidated (a reload). It never fails: a failure is the
// load's error.
extern const Provider<AsyncHolder<BulletinLoad>> bulletinListProvider;

// The non-empty ids in list order.
QStringList markableIds(const QList<Bulletin>& bulletins);

// {"bulletin_ids": [...]}: an id that is a whole number (digits with an
// optional minus, within 64 bits) goes as a number, any other as its text.
api::Json readMarkBody(const QStringList& ids);

}  // namespace qel
