/*
 * Turns the service's description of the ball into a FloatBall, giving up early when it is not to
 * be shown or has no icon. The remaining fields are lenient, so odd values fall back to a usable
 * ball.
 */
#include "core/notices/float_ball.h"

#include "core/notices/service_values.h"

namespace qel {

std::optional<FloatBall> FloatBall::tryParse(const api::Json& data)
{
    const api::Json map = api::object(data);
    const bool shown = serviceFlag(api::member(map, "show"));
    FloatBall ball;
    ball.icon = api::string(api::member(map, "icon")).trimmed();
    if (!shown || ball.icon.isEmpty())
        return std::nullopt;
    ball.url = api::string(api::member(map, "url")).trimmed();
    const QString openType = api::string(api::member(map, "open_type")).toLower();
    ball.openInApp = openType != u"browser" && openType != u"external";
    const api::Json* closable = api::member(map, "closable");
    // Just an explicit false or a numeric 0 turns closing off; a missing field or any text leaves
    // the ball closable.
    const bool closedOff = closable && ((closable->is_boolean() && !closable->get<bool>()) ||
                                        (closable->is_number() && closable->get<double>() == 0));
    ball.closable = !closedOff;
    ball.width = double(api::integer(api::member(map, "width")));
    ball.height = double(api::integer(api::member(map, "height")));
    return ball;
}

}  // namespace qel
