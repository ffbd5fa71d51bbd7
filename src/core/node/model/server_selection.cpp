/*
 * Creates the automatic or manual server choice and gives the text that is displayed for it.
 */
#include "core/node/model/server_selection.h"

#include "core/localization/locale_settings.h"
#include "core/node/model/group_level_converter.h"
#include "gen/translations.h"

namespace qel {

QString enumName(ServerSelectionMode mode)
{
    return mode == ServerSelectionMode::automatic ? QStringLiteral("auto") : QStringLiteral("manual");
}

ServerSelection::Ptr ServerSelection::automatic()
{
    // Every call returns this one instance, so repeated automatic selections are the same pointer,
    // while each manual() call makes a new object.
    static const Ptr instance(new ServerSelection(ServerSelectionMode::automatic, std::nullopt));
    return instance;
}

ServerSelection::Ptr ServerSelection::manual(std::optional<CountryModel> country)
{
    return Ptr(new ServerSelection(ServerSelectionMode::manual, std::move(country)));
}

QString ServerSelection::getDisplayName(bool chinese) const
{
    // The automatic label follows the current locale and ignores the chinese argument.
    if (isAuto())
        return LocaleSettings::instance().currentTranslations()[u"servers.autoSelect"].text();
    return m_country ? localizedName(*m_country, chinese) : QString();
}

}  // namespace qel
