/*
 * Reads the bulletin list from the service into Bulletin values and builds the body that reports
 * them read. bulletinListProvider starts fetchBulletins, which passes the answer through
 * bulletinsFromData and Bulletin::fromJson and turns a thrown failure into the load's error.
 * markableIds and readMarkBody go the other way, from the loaded list back to the service.
 */
#include "feature/announcements/bulletin.h"

#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"

#include <QRegularExpression>

namespace qel {

namespace {

QString field(const api::Json& item, const char* key) { return api::string(api::member(item, key)); }

}  // namespace

Bulletin Bulletin::fromJson(const api::Json& item)
{
    Bulletin b;
    b.id = field(item, "id");
    b.title = field(item, "title");
    b.content = field(item, "content").trimmed();
    if (b.content.isEmpty())
        b.content = field(item, "summary").trimmed();
    b.date = field(item, "publish_time");
    b.linkUrl = field(item, "link_url");
    b.linkText = field(item, "link_text");
    return b;
}

QVariantMap Bulletin::toVariant() const
{
    return QVariantMap{{QStringLiteral("id"), id},           {QStringLiteral("title"), title},
                       {QStringLiteral("content"), content}, {QStringLiteral("date"), date},
                       {QStringLiteral("linkUrl"), linkUrl}, {QStringLiteral("linkText"), linkText}};
}

QList<Bulletin> bulletinsFromData(const std::optional<api::Json>& data)
{
    QList<Bulletin> out;
    if (!data || !data->is_array())
        return out;
    for (const api::Json& item : *data) {
        if (item.is_object())
            out << Bulletin::fromJson(item);
    }
    return out;
}

namespace {

QCoro::Task<BulletinLoad> fetchBulletins(std::shared_ptr<QelApi> api)
{
    BulletinLoad load;
    try {
        ApiCall call{.path = QStringLiteral("/api/bulletin_list")};
        load.bulletins = bulletinsFromData(co_await api->call(std::move(call)));
    } catch (const QelApiException& e) {
        load.error = e.message().isEmpty() ? apiText(QStringLiteral("announcements.loadFailed")) : e.message();
    } catch (...) {
        load.error = apiText(QStringLiteral("announcements.loadFailed"));
    }
    co_return load;
}

}  // namespace

const Provider<AsyncHolder<BulletinLoad>> bulletinListProvider(
    QStringLiteral("bulletinListProvider"),
    [](Ref& ref) {
        auto* holder = new AsyncHolder<BulletinLoad>();
        // watch ties the holder to the client provider, which is what brings a new load after a
        // client change. The coroutine owns a shared_ptr to its api, so a running request does not
        // depend on the old client staying current.
        holder->load(fetchBulletins(ref.watch(httpClientProvider)->client()->api()));
        return holder;
    },
    {.autoDispose = true});

QStringList markableIds(const QList<Bulletin>& bulletins)
{
    QStringList ids;
    for (const Bulletin& b : bulletins) {
        if (!b.id.isEmpty())
            ids << b.id;
    }
    return ids;
}

api::Json readMarkBody(const QStringList& ids)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    api::Json list = api::Json::array();
    for (const QString& id : ids) {
        bool ok = false;
        // The pattern is stricter than toLongLong, which would also take "+42" or " 42"; those
        // stay text. "42" becomes 42, while "9223372036854775808" matches the pattern but
        // overflows, leaves ok false and goes as text.
        const qint64 n = wholeNumber.match(id).hasMatch() ? id.toLongLong(&ok) : 0;
        if (ok)
            list.push_back(n);
        else
            list.push_back(id.toStdString());
    }
    return api::Json{{"bulletin_ids", std::move(list)}};
}

}  // namespace qel
