// The two public services of the DNS leak test, played by this service on
// its own port: the IP-geolocation answer at "/" and the resolver echo at
// "/json" under a fresh 32-hex-digit label of the Host name. Both answers
// come from the world's "dns_leak" section ("geo" and "echo"); a text there
// is answered as a plain-text body instead of JSON.

#include "service/handler_support.h"

#include <QRegularExpression>

namespace qel::service {

namespace {

OutsideReply outsideAnswer(const Json& value)
{
    if (value.is_string())
        return OutsideReply{"text/plain; charset=utf-8", QByteArray::fromStdString(value.get<std::string>())};
    return OutsideReply{"application/json; charset=utf-8", QByteArray::fromStdString(value.dump())};
}

// The Host names a label nobody asked for before: 32 lower-case hex digits
// in front of the echo's own host.
bool hasFreshLabel(const ServiceRequest& request)
{
    static const QRegularExpression label(QStringLiteral("^[0-9a-f]{32}\\.[^.:]"));
    return label.match(QString::fromUtf8(request.header("host"))).hasMatch();
}

}  // namespace

void ServiceWorld::installDnsLeakHandlers()
{
    m_outside[QStringLiteral("/")] = [this](const ServiceRequest& request) -> std::optional<OutsideReply> {
        if (request.method != "GET")
            return std::nullopt;
        return outsideAnswer(m_world.value("dns_leak", Json::object()).value("geo", Json::object()));
    };
    m_outside[QStringLiteral("/json")] = [this](const ServiceRequest& request) -> std::optional<OutsideReply> {
        if (request.method != "GET" || !hasFreshLabel(request))
            return std::nullopt;
        const Json echo = m_world.value("dns_leak", Json::object()).value("echo", Json::object());
        if (echo.is_string())
            return outsideAnswer(echo);
        return outsideAnswer(Json{{"dns", echo}});
    };
}

}  // namespace qel::service
