/*
 * Watches the application information and turns each state into the version text; a state with an
 * error gives an empty text even if it still holds a value.
 */
#include "feature/about/about_view_model.h"

#include "core/app_info/app_info_entity.h"

namespace qel {

QString AboutViewModel::versionText(const QString& name, const QString& version)
{
    const QString v = u'v' + version;
    return name.isEmpty() ? v : name + u' ' + v;
}

void AboutViewModel::bind(ProviderContainer&)
{
    watch(appInfoProvider, [this](AsyncHolder<AppInfoEntity>* holder) {
        const auto& state = holder->state();
        const QString text =
            state.hasValue() && !state.hasError() ? versionText(state.value().name, state.value().version) : QString();
        assign(m_versionText, text, &AboutViewModel::versionTextChanged);
    });
}

}  // namespace qel

#include "moc_about_view_model.cpp"
