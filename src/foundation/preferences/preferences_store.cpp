#include "foundation/preferences/preferences_store.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/preference_keys.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>
#include <QThreadPool>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qel {

namespace {

using Json = nlohmann::ordered_json;

const Logger& log()
{
    return Logger::named(QStringLiteral("PreferencesStore"));
}

// A JSON value of one of the kept kinds, or nothing.
std::optional<PreferenceValue> fromJson(const Json& json)
{
    if (json.is_string())
        return PreferenceValue(QString::fromStdString(json.get<std::string>()));
    if (json.is_boolean())
        return PreferenceValue(json.get<bool>());
    if (json.is_number_integer()) {
        if (json.is_number_unsigned() && json.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return PreferenceValue(json.get<qint64>());
    }
    if (json.is_number_float())
        return PreferenceValue(json.get<double>());
    if (json.is_array()) {
        QStringList list;
        for (const Json& e : json) {
            if (!e.is_string())
                return std::nullopt;
            list << QString::fromStdString(e.get<std::string>());
        }
        return PreferenceValue(list);
    }
    return std::nullopt;
}

Json toJson(const PreferenceValue& value)
{
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>)
                return v.toStdString();
            else if constexpr (std::is_same_v<V, QStringList>) {
                Json list = Json::array();
                for (const QString& s : v)
                    list.push_back(s.toStdString());
                return list;
            } else
                return v;
        },
        value);
}

// Makes the file's contents and its name in the folder durable, off the
// calling thread. Saves that come while one flush waits share it.
void flushToDiskLater(const QString& path)
{
#ifdef Q_OS_UNIX
    static QMutex lock;
    static QSet<QString> queued;
    {
        QMutexLocker locked(&lock);
        if (queued.contains(path))
            return;
        queued.insert(path);
    }
    QThreadPool::globalInstance()->start([path] {
        {
            QMutexLocker locked(&lock);
            queued.remove(path);
        }
        const QByteArray file = QFile::encodeName(path);
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        for (const QByteArray& name : {file, folder}) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::fsync(fd);
            ::close(fd);
        }
    });
#else
    Q_UNUSED(path);
#endif
}

// "<file>.corrupt", or "<file>.corrupt-2"... when earlier ones exist.
QString corruptName(const QString& path)
{
    QString candidate = path + QStringLiteral(".corrupt");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".corrupt-%1").arg(n);
    return candidate;
}

}  // namespace

PreferencesStore::PreferencesStore(PreferencesStoreOptions options) : m_options(std::move(options)) {}

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::load(PreferencesStoreOptions options)
{
    auto store = std::make_shared<PreferencesStore>(std::move(options));
    // Always asynchronous, also for a small file without credentials, so
    // that every reader sees the same order: loading first, then the store.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    store->readFile();
    co_await store->readCredentials();
    co_return store;
}

void PreferencesStore::readFile()
{
    const QString path = m_options.filePath;
    if (path.isEmpty())
        throw QelError(QStringLiteral("no preferences file given"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw QelError(QStringLiteral("cannot create the preferences folder %1").arg(info.absolutePath()));
    if (!info.exists())
        return;

    QString problem;
    QStringList badKeys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            problem = QStringLiteral("not a JSON object");
        } else {
            for (auto it = json.begin(); it != json.end(); ++it) {
                const QString key = QString::fromStdString(it.key());
                if (PreferenceKeys::isCredential(key)) {
                    // Credentials belong in the secure store; the next write
                    // of the file leaves this one out.
                    log().warning(QStringLiteral("ignoring credential [%1] found in the plain preferences file").arg(key));
                    continue;
                }
                if (auto v = fromJson(it.value()))
                    m_plain.emplace(key, std::move(*v));
                else
                    badKeys << key;
            }
            if (!badKeys.isEmpty())
                problem = QStringLiteral("values of no known kind under %1").arg(badKeys.join(QStringLiteral(", ")));
        }
    }
    if (problem.isEmpty())
        return;

    // Keep the bad file for inspection; later writes start a new one.
    const QString kept = corruptName(path);
    if (QFile::rename(path, kept)) {
        log().error(QStringLiteral("preferences file %1 is unreadable (%2); kept as %3, %4")
                        .arg(path, problem, kept,
                             badKeys.isEmpty() ? QStringLiteral("starting with defaults")
                                               : QStringLiteral("keeping its readable values")),
                    problem);
    } else {
        m_fileWritable = false;
        log().error(QStringLiteral("preferences file %1 is unreadable (%2) and cannot be moved aside; "
                                   "preferences will not be saved in this run")
                        .arg(path, problem),
                    problem);
    }
}

QCoro::Task<void> PreferencesStore::readCredentials()
{
    auto secure = m_options.secureStore;
    if (!secure) {
        markSecureStoreUnavailable(QStringLiteral("no secure store on this system"));
        co_return;
    }
    m_secureAvailable = true;
    for (const QString& key : PreferenceKeys::credentialKeys()) {
        const SecureStoreAnswer answer = co_await secure->read(key);
        if (answer.status == SecureStoreAnswer::Status::Failed) {
            markSecureStoreUnavailable(answer.error);
            co_return;
        }
        if (answer.ok())
            m_credentials[key] = answer.value;
    }
}

void PreferencesStore::markSecureStoreUnavailable(const QString& why)
{
    if (!m_secureAvailable && m_secureWarned)
        return;
    m_secureAvailable = false;
    m_secureWarned = true;
    log().warning(QStringLiteral("secure credential store unavailable (%1): credentials are kept for this run only "
                                 "and are not saved")
                      .arg(why),
                  why);
}

bool PreferencesStore::containsKey(const QString& key) const
{
    return get(key).has_value();
}

QStringList PreferencesStore::keys() const
{
    QStringList out;
    for (const auto& [k, v] : m_plain)
        out << k;
    for (const auto& [k, v] : m_credentials)
        out << k;
    out.sort();
    return out;
}

std::optional<PreferenceValue> PreferencesStore::get(const QString& key) const
{
    if (PreferenceKeys::isCredential(key)) {
        auto it = m_credentials.find(key);
        if (it == m_credentials.end())
            return std::nullopt;
        return PreferenceValue(it->second);
    }
    auto it = m_plain.find(key);
    if (it == m_plain.end())
        return std::nullopt;
    return it->second;
}

QCoro::Task<bool> PreferencesStore::set(const QString& key, PreferenceValue value)
{
    if (PreferenceKeys::isCredential(key)) {
        const QString* text = std::get_if<QString>(&value);
        if (!text) {
            log().warning(QStringLiteral("refusing a %1 for credential [%2]: credentials are texts")
                              .arg(preferenceKindName(value), key));
            co_return false;
        }
        co_return co_await setCredential(key, *text);
    }
    if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d)) {
        log().warning(QStringLiteral("refusing a non-finite number for preference [%1]").arg(key));
        co_return false;
    }
    auto next = m_plain;
    next[key] = std::move(value);
    co_return commit(std::move(next));
}

QCoro::Task<bool> PreferencesStore::remove(const QString& key)
{
    if (PreferenceKeys::isCredential(key))
        co_return co_await removeCredential(key);
    if (!m_plain.contains(key))
        co_return true;
    auto next = m_plain;
    next.erase(key);
    co_return commit(std::move(next));
}

bool PreferencesStore::commit(std::map<QString, PreferenceValue> next)
{
    QString error;
    if (!writeFile(next, &error)) {
        log().warning(QStringLiteral("cannot save preferences to %1: %2").arg(m_options.filePath, error), error);
        return false;
    }
    m_plain = std::move(next);
    return true;
}

bool PreferencesStore::writeFile(const std::map<QString, PreferenceValue>& values, QString* error) const
{
    if (!m_fileWritable) {
        *error = QStringLiteral("the unreadable preferences file could not be moved aside");
        return false;
    }
    Json json = Json::object();
    for (const auto& [k, v] : values)
        json[k.toStdString()] = toJson(v);
    const std::string text = json.dump(2);

    // Written beside the file and renamed over it, so a reader or a crash
    // sees the old file or the new one, never half of either. The flush to
    // the disk runs on a worker: on a busy disk it takes seconds, and a
    // connect alone saves the preferences a dozen times.
    const QFileInfo info(m_options.filePath);
    QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    // QTemporaryFile creates it owner-only: the file holds account data.
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(file.fileName().toStdString(), m_options.filePath.toStdString(), renamed);
    if (renamed) {
        *error = QString::fromStdString(renamed.message());
        return false;
    }
    file.setAutoRemove(false);
    file.close();
    flushToDiskLater(m_options.filePath);
    return true;
}

QCoro::Task<bool> PreferencesStore::setCredential(const QString& key, const QString& value)
{
    ++m_credentialChanges[key];
    m_credentials[key] = value;
    if (!m_secureAvailable)
        co_return true;  // for this run only (the load said so in the log)
    auto self = shared_from_this();
    auto secure = m_options.secureStore;
    // Readers see the new value while the credential store writes it (on a
    // busy disk that takes seconds): a sign-in must not read as signed out
    // halfway.
    const SecureStoreAnswer answer = co_await secure->write(key, value);
    if (!answer.ok()) {
        // A keychain that refuses (locked, or without a collection to write
        // to) keeps nothing of this run: the credentials of the run stay in
        // memory, as without a keychain.
        log().warning(QStringLiteral("cannot save credential [%1] in the %2: %3").arg(key, secure->name(), answer.error),
                      answer.error);
        self->markSecureStoreUnavailable(answer.error);
    }
    co_return true;
}

QCoro::Task<bool> PreferencesStore::removeCredential(const QString& key)
{
    if (!m_secureAvailable) {
        m_credentials.erase(key);
        co_return true;
    }
    auto self = shared_from_this();
    auto secure = m_options.secureStore;
    const quint64 change = ++m_credentialChanges[key];
    const SecureStoreAnswer answer = co_await secure->remove(key);
    if (answer.status == SecureStoreAnswer::Status::Failed) {
        log().warning(
            QStringLiteral("cannot remove credential [%1] from the %2: %3").arg(key, secure->name(), answer.error),
            answer.error);
        co_return false;
    }
    // A write that came while the keychain answered (a new sign-in) keeps
    // its value: the keychain got it after the removal.
    if (self->m_credentialChanges[key] == change)
        self->m_credentials.erase(key);
    co_return true;
}

}  // namespace qel
