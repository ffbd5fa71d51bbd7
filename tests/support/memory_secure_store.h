#pragma once
// Tests: the platform's credential store stands in memory; it can be told
// to refuse writes, or to hold them unanswered (a busy disk) until let go.

#include "foundation/preferences/secure_store.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <chrono>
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
        while (holdWrites)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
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
    bool holdWrites = false;
};

}  // namespace qel::test
