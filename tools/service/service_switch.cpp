/*
 * Linear lookups in a request: the first match wins, header names ignore case, query names do not,
 * and a missing name reads as empty.
 */
#include "service/service_switch.h"

namespace qel::service {

QByteArray ServiceRequest::header(const QByteArray& name) const
{
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QString ServiceRequest::queryValue(const QString& name) const
{
    for (const auto& [k, v] : query) {
        if (k == name)
            return v;
    }
    return {};
}

}  // namespace qel::service
