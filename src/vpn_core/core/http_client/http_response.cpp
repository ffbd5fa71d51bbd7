/*
 * Looks up headers by a linear, case-insensitive search; with repeated names the first value wins,
 * and only hasHeader() tells an empty value from a missing header.
 */
#include "vpn_core/core/http_client/http_response.h"

namespace qel {

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool HttpResponse::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace qel
