/*
 * Reads the switch from "r", where true, the integer 1 and the text "1" mean on.
 */
#include "core/ios_switch/ios_switch_model.h"

namespace qel {

IosSwitchModel IosSwitchModel::fromJson(const Json& json)
{
    IosSwitchModel model;
    if (!json.is_object())
        return model;
    auto it = json.find("r");
    if (it == json.end())
        return model;
    // The integer 2 or the text "true" gives false, while null or 1.0 matches no branch and leaves
    // the model's default.
    if (it->is_boolean())
        model.isSwitch = it->get<bool>();
    else if (it->is_number_integer())
        model.isSwitch = it->get<qint64>() == 1;
    else if (it->is_string())
        model.isSwitch = it->get<std::string>() == "1";
    return model;
}

}  // namespace qel
