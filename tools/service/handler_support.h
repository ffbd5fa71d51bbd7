#pragma once
// Small helpers shared by the handler files of the service's areas.

#include "service/service_world.h"

#include <QString>

namespace qel::service::handlers {

// The member's text form: a text as it is, any other value as JSON, nothing
// for a missing or null member.
inline QString text(const Json& obj, const char* key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// The service data writes flags as true/false or 1/0.
inline bool isTrue(const Json& v) { return v == true || v == 1; }

inline WorldReply ok(Json data) { return WorldReply{0, {}, std::move(data)}; }
inline WorldReply fail(int code, const QString& msg) { return WorldReply{code, msg, std::nullopt}; }

}  // namespace qel::service::handlers
