#pragma once
// The platform's secure credential store as the preferences store sees it:
// text values under text keys, every operation asynchronous.

#include <QCoro/QCoroTask>
#include <QString>

namespace qel {

struct SecureStoreAnswer {
    enum class Status {
        Ok,        // read: found; write/remove: done
        NotFound,  // read or remove of a key that holds nothing
        Failed,    // the store refused or is not there
    };
    Status status = Status::Failed;
    QString value;  // read: the stored text
    QString error;  // Failed: why

    bool ok() const { return status == Status::Ok; }
};

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // A short name for logs ("keychain").
    virtual QString name() const = 0;
    virtual QCoro::Task<SecureStoreAnswer> read(const QString& key) = 0;
    virtual QCoro::Task<SecureStoreAnswer> write(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<SecureStoreAnswer> remove(const QString& key) = 0;
};

}  // namespace qel
