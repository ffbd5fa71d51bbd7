#include "core/ui/view_model.h"

#include "core/ui/qml_binding.h"

#include <QQmlInfo>

namespace qel {

ViewModel::ViewModel(QObject* parent) : QObject(parent) {}

ViewModel::~ViewModel() { releaseWatches(); }

void ViewModel::attach(ProviderContainer& container)
{
    if (m_bound)
        return;
    m_bound = true;
    m_container = &container;
    bind(container);
}

void ViewModel::releaseWatches()
{
    // Moved out first: a cancel that ends up here again finds nothing left.
    std::vector<Subscription> watches = std::move(m_watches);
    watches.clear();
}

void ViewModel::classBegin()
{
    // Bound before the page's bindings first read it, so they start from the
    // holders' values instead of the defaults.
    if (ProviderContainer* c = StateContainer::of(this))
        attach(*c);
    else
        qmlWarning(this) << "no state container for this view-model";
}

}  // namespace qel

#include "moc_view_model.cpp"
