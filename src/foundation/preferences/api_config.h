#pragma once
// Account-bound preference keys: the account namespace, a dot, the name.

#include <QString>

namespace qel {

class ApiConfig {
public:
    static constexpr const char* kNamespace = "qel.api.prod.v1";
    // key("auth_token") == "qel.api.prod.v1.auth_token"
    static QString key(const QString& name);
};

}  // namespace qel
