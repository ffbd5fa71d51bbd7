/*
 * Gives the preferences tests a way to inspect both ends of the store: the log lines it emits and
 * the file it leaves behind. A test installs a LogCapture, loads a store or builds a container on
 * a file path, and compares what comes back with values written as JSON literals. Loading a second
 * store from the same path shows what really reached the disk.
 */
#pragma once
// Shared pieces of the preferences tests: a log capture, a store in a
// temporary folder, and a container pointed at it.

#include "support/await.h"
#include "foundation/logger/log_record.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/preferences/preferences_store.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

namespace qel::test {

class LogCapture : public LogPrinter {
public:
    // Installed at LoggerLevel::All so that Debug lines arrive too. Each call hands out a new,
    // empty capture, shared between the caller and the logger.
    static std::shared_ptr<LogCapture> install()
    {
        auto capture = std::make_shared<LogCapture>();
        setRootPrinter(capture, LoggerLevel::All);
        return capture;
    }
    void onLog(const LogRecord& record) override { records.push_back(record); }
    void clear() { records.clear(); }

    QStringList messages(LoggerLevel level) const
    {
        QStringList out;
        for (const auto& r : records)
            if (r.level == level)
                out << r.message;
        return out;
    }
    QStringList messagesOf(const QString& loggerName, LoggerLevel level) const
    {
        QStringList out;
        for (const auto& r : records)
            if (r.level == level && r.loggerName == loggerName)
                out << r.message;
        return out;
    }
    bool has(LoggerLevel level, const QString& prefix) const
    {
        for (const auto& r : records)
            if (r.level == level && r.message.startsWith(prefix))
                return true;
        return false;
    }
    // Every text a log line carries (message, error, stack).
    QString everything() const
    {
        QString all;
        for (const auto& r : records)
            all += r.message + u'\n' + r.error + u'\n' + r.stackTrace + u'\n';
        return all;
    }

    std::vector<LogRecord> records;
};


// A JSON literal ("true", "3", "1.0", "\"x\"", "[\"a\"]") as a stored value.
inline PreferenceValue valueOf(const QString& json)
{
    const auto j = nlohmann::ordered_json::parse(json.toStdString());
    if (j.is_string())
        return QString::fromStdString(j.get<std::string>());
    if (j.is_boolean())
        return j.get<bool>();
    // Integers are tested apart from reals because the stored kind matters: "3" becomes a qint64
    // and "3.0" a double.
    if (j.is_number_integer())
        return j.get<qint64>();
    if (j.is_number_float())
        return j.get<double>();
    // What is left is taken for an array of strings; an element of another type makes get throw.
    QStringList list;
    for (const auto& e : j)
        list << QString::fromStdString(e.get<std::string>());
    return list;
}

// A file that cannot be opened gives the same empty result as an empty file.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// Waits until loading is done, so the caller gets a store it can use at once.
inline PreferencesStorePtr loadStore(const QString& path, std::shared_ptr<SecureStore> secure = nullptr)
{
    return await(PreferencesStore::load({path, std::move(secure)}));
}

// A container whose store lives at filePath. Credentials: the keychain
// under secureService when one is named, else no secure store at all.
inline std::unique_ptr<ProviderContainer> makeContainer(const QString& filePath, const QString& secureService = {})
{
    auto container = std::make_unique<ProviderContainer>();
    PreferencesConfig config;
    config.filePath = filePath;
    if (secureService.isEmpty())
        config.withoutSecureStore = true;
    else
        config.secureService = secureService;
    // The lambda keeps its own copy of config, since the provider may be built after this function
    // has returned.
    container->overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider,
                                 [config] { return new ValueHolder<PreferencesConfig>(config); });
    return container;
}

}  // namespace qel::test
