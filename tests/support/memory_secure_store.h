#pragma once
// Tests: the platform's credential store stands in memory; it can be told
// to refuse writes, or to hold writes and removals unanswered (a busy disk)
// until let go.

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
        co_await turn();
        if (refuseWrites)
            co_return SecureStoreAnswer{SecureStoreAnswer::Status::Failed, {}, QStringLiteral("refused")};
        values[key] = value;
        co_return SecureStoreAnswer{SecureStoreAnswer::Status::Ok, {}, {}};
    }
    QCoro::Task<SecureStoreAnswer> remove(const QString& key) override
    {
        co_await turn();
        values.erase(key);
        co_return SecureStoreAnswer{SecureStoreAnswer::Status::Ok, {}, {}};
    }
    std::map<QString, QString> values;
    bool refuseWrites = false;
    // Writes and removals after the first passHeld ones wait while this is
    // set, and are answered in the order they came, as over the bus.
    bool holdAnswers = false;
    int passHeld = 0;
    int waiting = 0;

private:
    QCoro::Task<void> turn()
    {
        const int ticket = m_tickets++;
        if (holdAnswers && passHeld > 0) {
            --passHeld;
            ++m_served;
            co_return;
        }
        ++waiting;
        while (holdAnswers || ticket != m_served)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        --waiting;
        ++m_served;
    }
    int m_tickets = 0;
    int m_served = 0;
};

}  // namespace qel::test
