#pragma once
// The secure store on the platform keychain (Keychain on macOS, Secret
// Service on Linux). The plaintext fallback of the keychain library is never
// used: without a platform keychain every operation fails.

#include "foundation/preferences/secure_store.h"

namespace qel {

class KeychainSecureStore final : public SecureStore {
public:
    // service: the name the entries are filed under in the keychain.
    explicit KeychainSecureStore(QString service = QStringLiteral("QEL"));

    QString name() const override { return QStringLiteral("keychain"); }
    const QString& service() const { return m_service; }

    QCoro::Task<SecureStoreAnswer> read(const QString& key) override;
    QCoro::Task<SecureStoreAnswer> write(const QString& key, const QString& value) override;
    QCoro::Task<SecureStoreAnswer> remove(const QString& key) override;

private:
    QString m_service;
};

}  // namespace qel
