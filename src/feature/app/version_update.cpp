/*
 * Asks the service whether a newer version exists and turns the answer into a record. The
 * repository posts the caller's version, fromServiceData() renames the answer's keys to the
 * record's own, and fromJson() then checks the types. A bad text field throws inside the request's
 * coroutine, so a half-read record is never handed on.
 */
#include "feature/app/version_update.h"

#include "core/network/http_client_provider.h"
#include "core/notices/update_description.h"

namespace qel {

namespace {

// A flag never fails the parse: 2, 1.0 and the text "true" all come out false, as does a missing
// member.
bool lenientBool(const api::Json* v)
{
    if (!v || v->is_null())
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number_integer())
        return v->get<qint64>() == 1;
    if (v->is_string())
        return v->get<std::string>() == "1";
    return false;
}

// A missing member and a null both give no value, while an empty text stays a value. The key is
// used only in the error, which names the record's key: a numeric "latest_version" fails as
// "new_version is not a text".
std::optional<QString> textOrNull(const api::Json* v, const char* key)
{
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw QelError(QStringLiteral("%1 is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(v->get<std::string>());
}

QString printed(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString printed(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QString VersionUpdateResponse::toString() const
{
    // All five values go into one arg() call, so a "%1" inside the update content is printed as it
    // stands.
    return QStringLiteral("VersionUpdateResponse(needUpdate: %1, forceUpdate: %2, latestVersion: %3, downloadUrl: %4, "
                          "updateContent: %5)")
        .arg(printed(needUpdate), printed(forceUpdate), printed(latestVersion), printed(downloadUrl),
             printed(updateContent));
}

VersionUpdateResponse VersionUpdateResponse::fromJson(const api::Json& json)
{
    VersionUpdateResponse r;
    r.needUpdate = lenientBool(api::member(json, "is_update"));
    r.forceUpdate = lenientBool(api::member(json, "is_force_update"));
    r.latestVersion = textOrNull(api::member(json, "new_version"), "new_version");
    r.downloadUrl = textOrNull(api::member(json, "url"), "url");
    r.updateContent = textOrNull(api::member(json, "desc"), "desc");
    return r;
}

VersionUpdateResponse VersionUpdateResponse::fromServiceData(const api::Json& raw)
{
    // The member pointers below point into this local, so it has to stay alive until the copying
    // is done.
    const api::Json data = api::object(raw);
    api::Json keyed = api::Json::object();
    // A key the answer lacks is not created, so fromJson() sees it as missing and gives false or
    // no value.
    auto copy = [&](const char* from, const char* to) {
        if (const api::Json* v = api::member(data, from))
            keyed[to] = *v;
    };
    copy("has_update", "is_update");
    copy("force_update", "is_force_update");
    copy("latest_version", "new_version");
    const api::Json* info = api::member(data, "update_info");
    // Written even when "update_info" is missing, so updateContent holds a text, possibly an empty
    // one, for every service answer.
    keyed["desc"] = models::updateDescription(info ? *info : api::Json()).toStdString();
    const api::Json* download = api::member(data, "download_url");
    // Only a missing or null "download_url" falls back to "url"; an empty text still wins, and a
    // number wins too and then fails in fromJson().
    if (download && !download->is_null())
        keyed["url"] = *download;
    else
        copy("url", "url");
    return fromJson(keyed);
}

Deferred<VersionUpdateResponse, ResponseFailure> VersionUpdateRepository::checkUpdate(QString version) const
{
    return m_client->run<VersionUpdateResponse>([version](QelApi& api) -> QCoro::Task<VersionUpdateResponse> {
        ApiCall call{.path = QStringLiteral("/api/update_version"),
                     .method = QStringLiteral("POST"),
                     .body = api::Json{{"version", version.toStdString()}}};
        const std::optional<api::Json> data = co_await api.call(std::move(call));
        co_return VersionUpdateResponse::fromServiceData(data.value_or(api::Json()));
    });
}

const Provider<VersionUpdateRepository> versionUpdateRepositoryProvider(
    QStringLiteral("versionUpdateRepositoryProvider"),
    [](Ref& ref) { return new VersionUpdateRepository(ref.watch(httpClientProvider)->client()); });

}  // namespace qel

#include "moc_version_update.cpp"
