#include "core/ui/qml_binding.h"

#include "foundation/logger/logger.h"

#include <QFontDatabase>
#include <QQmlEngine>

namespace qel {

namespace {

const char* const kContainerProperty = "qelStateContainer";


void loadBundledFonts()
{
    static const bool loaded = [] {
        if (QFontDatabase::addApplicationFont(QStringLiteral(":/qel/fonts/MaterialIcons-Regular.ttf")) < 0)
            Logger::named(QStringLiteral("ui")).warning(QStringLiteral("the icon font could not be loaded"));
        return true;
    }();
    Q_UNUSED(loaded);
}

}  // namespace

StateContainer::StateContainer(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container)
{
}

// The container prepareQmlEngine bound the engine to, else the current one.
static ProviderContainer* boundContainer(QQmlEngine* engine)
{
    if (engine) {
        if (auto* c = qobject_cast<ProviderContainer*>(engine->property(kContainerProperty).value<QObject*>()))
            return c;
    }
    return ProviderContainer::hasCurrent() ? &ProviderContainer::current() : nullptr;
}

StateContainer* StateContainer::create(QQmlEngine* engine, QJSEngine*)
{
    return new StateContainer(boundContainer(engine));
}

ProviderContainer* StateContainer::of(QQmlEngine* engine)
{
    // The module registers its types when a file first imports it; before
    // that (a page that does not import Qel.Ui) the singleton is not there
    // yet, and the binding it would report is read directly.
    const int typeId = qmlTypeId("Qel.Ui", 1, 0, "StateContainer");
    if (engine && typeId >= 0) {
        if (auto* s = engine->singletonInstance<StateContainer*>(typeId))
            return s->container();
    }
    return boundContainer(engine);
}

ProviderContainer* StateContainer::of(const QObject* qmlObject)
{
    QQmlEngine* engine = qmlEngine(qmlObject);
    return engine ? of(engine) : nullptr;
}

void prepareQmlEngine(QQmlEngine& engine, ProviderContainer& container)
{
    engine.setProperty(kContainerProperty, QVariant::fromValue<QObject*>(&container));
    // Statically linked modules live in the resources; Qt 6.4 does not look there by itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    loadBundledFonts();
}

}  // namespace qel

#include "moc_qml_binding.cpp"
