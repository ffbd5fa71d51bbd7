/*
 * Turns usage history records into JSON objects and back, and works out their average speed.
 * Writing leaves out optional fields at their default, and reading gives absent counts and an
 * absent flag that default again, so both directions must change together. Reading is strict about
 * times and counts: the first unusable one throws QelError and no record is returned.
 */
#include "feature/history/connection_record.h"

#include "foundation/utils/result.h"

namespace qel {

namespace {

QString text(const api::Json& json, const char* key)
{
    return api::string(api::member(json, key));
}

QDateTime time(const api::Json& json, const char* key)
{
    const api::Json* v = api::member(json, key);
    // An absent time throws too: unlike a count, it has no default to fall back on.
    if (!v || !v->is_number())
        throw QelError(QStringLiteral("history record: \"%1\" is not a number").arg(QLatin1String(key)));
    return QDateTime::fromMSecsSinceEpoch(v->is_number_float() ? qint64(v->get<double>()) : v->get<qint64>());
}

qint64 count(const api::Json& json, const char* key)
{
    const api::Json* v = api::member(json, key);
    if (!v || v->is_null())
        return 0;
    if (!v->is_number())
        throw QelError(QStringLiteral("history record: \"%1\" is not a number").arg(QLatin1String(key)));
    // A fraction is cut off, so 1500.9 is read as 1500.
    return v->is_number_float() ? qint64(v->get<double>()) : v->get<qint64>();
}

}  // namespace

double ConnectionRecord::averageBytesPerSecond() const
{
    // Whole seconds, rounded down: 3000 bytes over 1999 ms count as one second and give 3000 bytes
    // per second. The check below also catches zero and negative durations before the division.
    const qint64 seconds = durationMs() / 1000;
    if (seconds < 1)
        return 0;
    return double(up + down) / double(seconds);
}

api::Json ConnectionRecord::toJson() const
{
    api::Json j = api::Json::object();
    j["cn"] = countryName.toStdString();
    j["en"] = englishName.toStdString();
    j["iso"] = isoCode.toStdString();
    j["start"] = start.toMSecsSinceEpoch();
    j["end"] = end.toMSecsSinceEpoch();
    j["up"] = up;
    j["down"] = down;
    if (!lineName.isEmpty())
        j["line"] = lineName.toStdString();
    if (nodeId > 0)
        j["node"] = nodeId;
    if (group > 0)
        j["group"] = group;
    if (isAuto)
        j["auto"] = true;
    if (!mode.isEmpty())
        j["mode"] = mode.toStdString();
    return j;
}

ConnectionRecord ConnectionRecord::fromJson(const api::Json& json)
{
    if (!json.is_object())
        throw QelError(QStringLiteral("history record is not an object"));
    ConnectionRecord r;
    r.countryName = text(json, "cn");
    r.englishName = text(json, "en");
    r.isoCode = text(json, "iso");
    r.start = time(json, "start");
    r.end = time(json, "end");
    r.up = count(json, "up");
    r.down = count(json, "down");
    r.lineName = text(json, "line");
    r.nodeId = count(json, "node");
    r.group = count(json, "group");
    const api::Json* isAuto = api::member(json, "auto");
    // Anything but a JSON true reads as false; a wrong type here does not throw.
    r.isAuto = isAuto && isAuto->is_boolean() && isAuto->get<bool>();
    r.mode = text(json, "mode");
    return r;
}

}  // namespace qel
