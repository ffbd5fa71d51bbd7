#pragma once
// Tests: the platform's credential store stands in memory; it can be told
// to refuse writes.

#include "foundation/preferences/secure_store.h"

#include <QCoro/QCoroTask>
#include <map>

namespace qel::test {

class MemorySecureStore final : public SecureStore {
public:
    QString name() const override { return QStringLiteral("memory"); }
    QCoro::Task<SecureStoreAnswer> read(const QString& key) override
    {
        const auto it = values.find(key);
        if (it == values.end())
            co_return SecureStoreAnswer{SecureStoreAnswer::Status::NotFound, {}, {}};
        co_return SecureStoreAnswer{SecureStoreAnswer::Status::Ok, it->second, {}};
    }
    QCoro::Task<SecureStoreAnswer> write(const QString& key, const QString& value) override
    {
        if (refuseWrites)
            co_return SecureStoreAnswer{SecureStoreAnswer::Status::Failed, {}, QStringLiteral("refused")};
        values[key] = value;
        co_return SecureStoreAnswer{SecureStoreAnswer::Status::Ok, {}, {}};
    }
    QCoro::Task<SecureStoreAnswer> remove(const QString& key) override
    {
        values.erase(key);
        co_return SecureStoreAnswer{SecureStoreAnswer::Status::Ok, {}, {}};
    }
    std::map<QString, QString> values;
    bool refuseWrites = false;
};

}  // namespace qel::test
