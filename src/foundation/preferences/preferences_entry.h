#pragma once
// One stored key bound to a value type T with a stored type P, a default,
// optional conversions and an optional validator. Reads never fail (any
// problem gives the default); writes answer a success flag and never throw.
//
// Two layers use it with slightly different logging: the engine layer
// (PreferencesLayer::Engine) prints the stored form of a written value; the
// application layer does not. Credentials are always printed masked.

#include "foundation/logger/type_logger.h"
#include "foundation/preferences/preference_keys.h"
#include "foundation/preferences/preference_value.h"
#include "foundation/preferences/preferences_store.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

namespace qel {

enum class PreferencesLayer { Application, Engine };

template <class T, class P = T>
struct PreferencesEntryOptions {
    // Stored form to value, on read; may throw (the read gives the default).
    std::function<T(const P&)> mapFrom;
    // Value to stored form, on write.
    std::function<P(const T&)> mapTo;
    // Refused values read as the default and are not written.
    std::function<bool(const T&)> validator;
    PreferencesLayer layer = PreferencesLayer::Application;
    // The printed type name; empty: preferenceTypeName<T>().
    QString typeName;
    // How the engine layer prints a stored form; empty: the stored value.
    std::function<QString(const P&)> printStored;
};

template <class T, class P = T>
class PreferencesEntry {
public:
    using Options = PreferencesEntryOptions<T, P>;

    PreferencesEntry(PreferencesStorePtr store, QString key, T defaultValue, Options options = {})
        : m_store(std::move(store)), m_key(std::move(key)), m_default(std::move(defaultValue)),
          m_options(std::move(options)),
          m_typeName(m_options.typeName.isEmpty() ? preferenceTypeName<T>() : m_options.typeName)
    {
    }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }
    const QString& typeName() const { return m_typeName; }
    const PreferencesStorePtr& store() const { return m_store; }

    T read() const
    {
        logger().debug(QStringLiteral("getting persisted preference [%1](%2)").arg(m_key, m_typeName));
        try {
            T value = readRaw();
            if (m_options.validator && !m_options.validator(value))
                return m_default;
            return value;
        } catch (...) {
            const ErrorInfo e = currentErrorInfo();
            logger().warning(QStringLiteral("error getting preference[%1]: %2").arg(m_key, e.error), e.error,
                             e.stackTrace);
            return m_default;
        }
    }

    QCoro::Task<bool> write(T value) const
    {
        // Copies: the entry may be gone when the store answers.
        const PreferencesStorePtr store = m_store;
        const QString key = m_key;
        const QString typeName = m_typeName;
        const bool masked = PreferenceKeys::isCredential(key);
        const Logger& log = logger();
        std::optional<PreferenceValue> stored;
        QString printedStored;
        std::optional<ErrorInfo> failure;
        try {
            P storedForm = storedFormOf(value);
            stored = toPreferenceValue(storedForm);
            if (m_options.layer == PreferencesLayer::Engine)
                printedStored = masked ? PreferenceKeys::mask() : printStored(storedForm, stored);
        } catch (...) {
            failure = currentErrorInfo();
        }
        if (m_options.layer == PreferencesLayer::Engine)
            log.debug(QStringLiteral("updating preference [%1](%2) to [%3]").arg(key, typeName, printedStored));
        else
            log.debug(QStringLiteral("updating preference [%1](%2)").arg(key, typeName));

        if (!failure) {
            try {
                if (m_options.validator && !m_options.validator(value)) {
                    const QString shown = masked ? PreferenceKeys::mask() : printValue(value);
                    log.warning(
                        QStringLiteral("invalid value [%1] for preference [%2](%3)").arg(shown, key, typeName));
                    co_return false;
                }
                if (!stored)
                    throw PreferenceFormatError();
            } catch (...) {
                failure = currentErrorInfo();
            }
        }
        if (!failure) {
            try {
                co_return co_await store->set(key, std::move(*stored));
            } catch (...) {
                failure = currentErrorInfo();
            }
        }
        log.warning(QStringLiteral("error updating preference[%1]: %2").arg(key, failure->error), failure->error,
                    failure->stackTrace);
        co_return false;
    }

    QCoro::Task<void> remove() const
    {
        const PreferencesStorePtr store = m_store;
        const QString key = m_key;
        const Logger& log = logger();
        std::optional<ErrorInfo> failure;
        try {
            if (!co_await store->remove(key))
                throw QelError(QStringLiteral("the store did not remove the key"));
        } catch (...) {
            failure = currentErrorInfo();
        }
        if (failure)
            log.warning(QStringLiteral("error removing preference[%1]: %2").arg(key, failure->error), failure->error,
                        failure->stackTrace);
    }

    // Named after the entry's type, e.g. "PreferencesEntry<bool, bool>".
    static const Logger& logger()
    {
        static const Logger& named = Logger::named(typeLoggerName(typeid(PreferencesEntry)));
        return named;
    }

private:
    T readRaw() const
    {
        if (m_options.mapFrom) {
            auto v = m_store->get(m_key);
            if (!v)
                return m_default;
            return m_options.mapFrom(preferenceValueAs<P>(*v));
        }
        if constexpr (std::is_constructible_v<T, StripOptionalT<T>>) {
            auto v = m_store->get(m_key);
            if (!v)
                return m_default;
            return T(preferenceValueAs<T>(*v));
        } else {
            // A non-storable T needs mapFrom; without it nothing can be read.
            auto v = m_store->get(m_key);
            if (!v)
                return m_default;
            throw PreferenceTypeError(QStringLiteral("type '%1' is not a subtype of type '%2?'")
                                          .arg(preferenceKindName(*v), m_typeName));
        }
    }

    P storedFormOf(const T& value) const
    {
        if (m_options.mapTo)
            return m_options.mapTo(value);
        if constexpr (std::is_convertible_v<T, P>)
            return P(value);
        else
            throw PreferenceFormatError();
    }

    QString printStored(const P& storedForm, const std::optional<PreferenceValue>& stored) const
    {
        if (m_options.printStored)
            return m_options.printStored(storedForm);
        return stored ? printPreferenceValue(*stored) : QStringLiteral("null");
    }

    QString printValue(const T& value) const
    {
        if (auto v = toPreferenceValue(value))
            return printPreferenceValue(*v);
        if constexpr (requires { value.toString(); })
            return value.toString();
        else if constexpr (requires { enumName(value); })
            return enumName(value);
        else if (m_options.mapTo)
            if (auto s = toPreferenceValue(m_options.mapTo(value)))
                return printPreferenceValue(*s);
        return m_typeName;
    }

    PreferencesStorePtr m_store;
    QString m_key;
    T m_default;
    Options m_options;
    QString m_typeName;
};

}  // namespace qel
