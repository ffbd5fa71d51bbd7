#pragma once
// A state holder bound to one stored key: its state is the preference's
// value, read once when the holder is created; update() writes through the
// entry and takes the value only when the write succeeded; reset() removes
// the key and has the container create the holder anew (reading the default).
//
//   inline const auto mixedPort = PreferencesNotifier<int>::create(
//       "mixed-port", 12334, {.validator = isPort, .layer = PreferencesLayer::Engine});
//   container.read(mixedPort)->state();

#include "foundation/preferences/preferences_entry.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/provider_container.h"

#include <QPointer>
#include <concepts>

namespace qel {

template <class T, class P>
class PreferencesNotifier;

// The keep-alive holder definition of one key (what PreferencesNotifier::create
// answers). Neither copied nor moved: define it once, as a global.
template <class T, class P = T>
class PreferenceDefinition : public Provider<PreferencesNotifier<T, P>> {
public:
    using Options = PreferencesEntryOptions<T, P>;

    PreferenceDefinition(QString key, T defaultValue, Options options = {})
        : Provider<PreferencesNotifier<T, P>>(
              QStringLiteral("preference:") + key,
              [this](Ref& ref) {
                  PreferencesStorePtr store = requireSharedPreferences(ref);
                  return new PreferencesNotifier<T, P>(
                      PreferencesEntry<T, P>(std::move(store), m_key, m_default, m_options), ref.container(), this);
              }),
          m_key(std::move(key)), m_default(std::move(defaultValue)), m_options(std::move(options))
    {
    }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }

private:
    QString m_key;
    T m_default;
    Options m_options;
};

template <class T, class P = T>
class PreferencesNotifier : public Holder {
public:
    using Entry = PreferencesEntry<T, P>;
    using Options = PreferencesEntryOptions<T, P>;
    using Definition = PreferenceDefinition<T, P>;

    // Creating the holder needs the loaded store (sharedPreferencesProvider)
    // and fails without it.
    static Definition create(QString key, T defaultValue, Options options = {})
    {
        return Definition(std::move(key), std::move(defaultValue), std::move(options));
    }

    PreferencesNotifier(Entry entry, ProviderContainer& container, const ProviderBase* definition)
        : m_entry(std::move(entry)), m_state(m_entry.read()), m_container(&container), m_provider(definition)
    {
    }

    const T& state() const { return m_state; }
    const T& value() const { return m_state; }
    const Entry& entry() const { return m_entry; }

    // Writes value; the state follows only when the write answered true.
    QCoro::Task<void> update(T value)
    {
        QPointer<PreferencesNotifier> self(this);
        const bool written = co_await m_entry.write(value);
        if (!self || !written)
            co_return;
        self->setState(std::move(value));
    }

    // Removes the key, then rebuilds this holder (which reads afresh).
    QCoro::Task<void> reset()
    {
        QPointer<PreferencesNotifier> self(this);
        QPointer<ProviderContainer> container(m_container);
        const Entry entry = m_entry;
        co_await entry.remove();
        if (!self || !container || !m_provider)
            co_return;
        container->invalidate(*m_provider);
    }

private:
    void setState(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (value == m_state)
                return;
        }
        m_state = std::move(value);
        emit changed();
    }

    Entry m_entry;
    T m_state;
    QPointer<ProviderContainer> m_container;
    const ProviderBase* m_provider = nullptr;
};

}  // namespace qel
