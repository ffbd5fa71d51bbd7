#pragma once
// How QML reaches the one state container. An engine is bound to a
// container once (prepareQmlEngine); from then on every view-model and every
// kit singleton of that engine finds it through the `StateContainer`
// singleton. An engine nobody bound uses the process's current container.

#include "foundation/providers/provider_container.h"

#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace qel {

class StateContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit StateContainer(ProviderContainer* container, QObject* parent = nullptr);
    static StateContainer* create(QQmlEngine* engine, QJSEngine*);

    ProviderContainer* container() const { return m_container; }

    // The container of the engine that created `qmlObject`; null when the
    // object does not come from QML or no container lives.
    static ProviderContainer* of(const QObject* qmlObject);
    static ProviderContainer* of(QQmlEngine* engine);

private:
    QPointer<ProviderContainer> m_container;
};

// Readies an engine for the client's QML: binds it to `container`, finds the
// kit's and the features' modules (qrc:/qt/qml) and loads the bundled icon
// font. Call before loading anything.
void prepareQmlEngine(QQmlEngine& engine, ProviderContainer& container);

// For a kit singleton that is a holder of the container: the engine shares
// the container's holder and never deletes it.
template <class H>
H* qmlSingletonFromContainer(QQmlEngine* engine, const Provider<H>& provider)
{
    ProviderContainer* container = StateContainer::of(engine);
    if (!container)
        return nullptr;
    H* holder = container->read(provider);
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}

}  // namespace qel
