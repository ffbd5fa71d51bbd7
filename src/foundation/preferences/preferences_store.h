#pragma once
// The one key-value preferences store of the process. Loaded once; every
// read afterwards is a synchronous lookup in memory; writes and removals
// answer a success flag when done.
//
// Plain values live in a JSON file (value kinds kept, written atomically,
// owner-only permissions). Credential keys (PreferenceKeys::isCredential)
// live only in the secure store: they are read from it during the load and
// written to it and to memory, never to the file. Without a secure store,
// or once it refused a write (a locked keychain, one without a collection to
// write to), credentials are kept in memory for this run only: the write
// answers true, since the value holds for the run, and the log says once
// that nothing is saved.

#include "foundation/preferences/preference_value.h"
#include "foundation/preferences/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace qel {

struct PreferencesStoreOptions {
    // The plain store file; its folder is created when missing.
    QString filePath;
    // Where credentials go; nullptr: no secure store on this machine.
    std::shared_ptr<SecureStore> secureStore;
};

class PreferencesStore : public std::enable_shared_from_this<PreferencesStore> {
public:
    // Reads the file and the credentials. A file that cannot be read or
    // parsed is kept beside itself as "<file>.corrupt" and the store starts
    // empty (error logged). Throws only when the file's folder is unusable.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> load(PreferencesStoreOptions options);

    const QString& filePath() const { return m_options.filePath; }
    // False when credentials cannot be kept beyond this run (no secure
    // store, or it refused a write).
    bool secureStoreAvailable() const { return m_secureAvailable; }

    bool containsKey(const QString& key) const;
    QStringList keys() const;
    // The stored value of any kind, or nothing.
    std::optional<PreferenceValue> get(const QString& key) const;
    // Typed reads: nothing when absent; PreferenceTypeError for another kind.
    std::optional<QString> getString(const QString& key) const { return getAs<QString>(key); }
    std::optional<bool> getBool(const QString& key) const { return getAs<bool>(key); }
    std::optional<qint64> getInt(const QString& key) const { return getAs<qint64>(key); }
    std::optional<double> getDouble(const QString& key) const { return getAs<double>(key); }
    std::optional<QStringList> getStringList(const QString& key) const { return getAs<QStringList>(key); }

    QCoro::Task<bool> set(const QString& key, PreferenceValue value);
    QCoro::Task<bool> setString(const QString& key, const QString& value) { return set(key, PreferenceValue(value)); }
    QCoro::Task<bool> setBool(const QString& key, bool value) { return set(key, PreferenceValue(value)); }
    QCoro::Task<bool> setInt(const QString& key, qint64 value) { return set(key, PreferenceValue(value)); }
    QCoro::Task<bool> setDouble(const QString& key, double value) { return set(key, PreferenceValue(value)); }
    QCoro::Task<bool> setStringList(const QString& key, const QStringList& value)
    {
        return set(key, PreferenceValue(value));
    }
    // Removing an absent key is harmless and answers true.
    QCoro::Task<bool> remove(const QString& key);

    explicit PreferencesStore(PreferencesStoreOptions options);

private:
    template <class X>
    std::optional<X> getAs(const QString& key) const
    {
        auto v = get(key);
        if (!v)
            return std::nullopt;
        return preferenceValueAs<X>(*v);
    }
    void readFile();
    QCoro::Task<void> readCredentials();
    bool writeFile(const std::map<QString, PreferenceValue>& values, QString* error) const;
    bool commit(std::map<QString, PreferenceValue> next);
    QCoro::Task<bool> setCredential(const QString& key, const QString& value);
    QCoro::Task<bool> removeCredential(const QString& key);
    void markSecureStoreUnavailable(const QString& why);

    PreferencesStoreOptions m_options;
    std::map<QString, PreferenceValue> m_plain;
    std::map<QString, QString> m_credentials;
    // Writes and removals begun per credential: a removal that ends after a
    // later write began leaves the write's value.
    std::map<QString, quint64> m_credentialChanges;
    bool m_secureAvailable = false;
    bool m_secureWarned = false;
    bool m_fileWritable = true;
};

using PreferencesStorePtr = std::shared_ptr<PreferencesStore>;

}  // namespace qel
