#pragma once
// The home notice the service pushes: shown once per id, only inside its
// active window (start inclusive, end exclusive).

#include "core/api/api_readers.h"
#include "foundation/model/record.h"

#include <QDateTime>
#include <optional>

namespace qel {

struct HomeNotice {
    qint64 id = 0;
    QString title;
    QString contentHtml;
    std::optional<QString> h5Url;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;

    QEL_RECORD(HomeNotice, id, title, contentHtml, h5Url, startTime, endTime)

    // None when the data has no id of at least 1.
    static std::optional<HomeNotice> tryParse(const api::Json& data);
    bool isActive(const QDateTime& now) const;
};

}  // namespace qel
