/*
 * Reads a pushed notice and decides whether a given moment lies in its window. Parsing does not
 * check the window, so callers must ask isActive themselves.
 */
#include "core/notices/home_notice.h"

#include "core/notices/service_values.h"

namespace qel {

std::optional<HomeNotice> HomeNotice::tryParse(const api::Json& data)
{
    const api::Json map = api::object(data);
    HomeNotice notice;
    notice.id = api::integer(api::member(map, "id"));
    if (notice.id < 1)
        return std::nullopt;
    const QString h5 = api::string(api::member(map, "h5_url")).trimmed();
    // A blank address stays none, so a present h5Url is never empty.
    if (!h5.isEmpty())
        notice.h5Url = h5;
    notice.title = api::string(api::member(map, "title"));
    notice.contentHtml = api::string(api::member(map, "content_html"));
    notice.startTime = serviceTime(api::member(map, "start_time"));
    notice.endTime = serviceTime(api::member(map, "end_time"));
    return notice;
}

bool HomeNotice::isActive(const QDateTime& now) const
{
    if (startTime && now < *startTime)
        return false;
    // A missing bound is open. With a window from 10:00 to 12:00, 10:00 is active and 12:00 is
    // not.
    return !endTime || now < *endTime;
}

}  // namespace qel
