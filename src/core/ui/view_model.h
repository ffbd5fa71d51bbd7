#pragma once
// The base of every screen's view-model: a QObject the page creates in QML
// (QML_ELEMENT in the feature's module). When QML creates it, it finds the
// engine's state container and calls bind(), where the subclass watches the
// holders it shows; every watch ends when the view-model is destroyed, that
// is when its page goes away. Unit tests call attach(container) instead.
//
//   class HistoryViewModel : public ViewModel {
//       Q_OBJECT
//       QML_ELEMENT
//       Q_PROPERTY(int count READ count NOTIFY countChanged)
//   public:
//       using ViewModel::ViewModel;
//       int count() const { return m_count; }
//       Q_INVOKABLE void clear() { read(historyProvider)->clear(); }
//   signals:
//       void countChanged();
//   protected:
//       void bind(ProviderContainer&) override {
//           watch(historyProvider, [this](HistoryHolder* h) {
//               assign(m_count, h->size(), &HistoryViewModel::countChanged);
//           });
//       }
//   private:
//       int m_count = 0;
//   };

#include "foundation/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace qel {

class ViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
public:
    explicit ViewModel(QObject* parent = nullptr);
    ~ViewModel() override;

    // Binds to `container` now (once); what QML creation does by itself.
    void attach(ProviderContainer& container);
    // The bound container; null before binding or once it is gone.
    ProviderContainer* container() const { return m_container; }
    // The number of holders watched at the moment.
    int watchCount() const { return int(m_watches.size()); }

protected:
    // Watch the holders here; called once, right after binding.
    virtual void bind(ProviderContainer& container) = 0;

    // Calls onChange with the holder now and after every change or rebuild
    // of it, until this view-model is destroyed.
    template <class H, class F>
    void watch(const Provider<H>& provider, F onChange)
    {
        if (!m_container)
            return;
        m_watches.push_back(m_container->listen(
            provider, [onChange = std::move(onChange)](H* holder) { onChange(holder); }, true));
    }

    // A holder for an action; null when not bound.
    template <class H>
    H* read(const Provider<H>& provider) const
    {
        return m_container ? m_container->read(provider) : nullptr;
    }

    // Stores value and emits signal when it differs: the one way a watch
    // updates a property, so QML hears of real changes only.
    template <class Obj, class T, class V>
    bool assign(T& field, V&& value, void (Obj::*signal)())
    {
        if (field == value)
            return false;
        field = std::forward<V>(value);
        (static_cast<Obj*>(this)->*signal)();
        return true;
    }

    // Ends every watch (the destructor does it too).
    void releaseWatches();

    void classBegin() override;
    void componentComplete() override {}

private:
    QPointer<ProviderContainer> m_container;
    std::vector<Subscription> m_watches;
    bool m_bound = false;
};

}  // namespace qel
