/*
 * Reshapes an account whose memberships sit in a list into one flat object with fixed keys, and
 * signs in by fetching a token and then the account behind it. The helpers at the top read single
 * values leniently, so a missing value falls back to a default instead of failing the mapping.
 * userInfoJson picks one list entry for each membership group and derives that group's flag,
 * expiry, text and name from it. login puts the new token on the shared client between its two
 * requests and puts the old one back when the second part fails.
 */
#include "core/account/account_mapper.h"

#include "core/api/qel_api_exception.h"

namespace qel {

namespace {

// True for the boolean true and for anything that reads as the integer 1.
bool truth(const api::Json* value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    return api::integer(value, 0) == 1;
}

bool hasValue(const api::Json& object, const char* key)
{
    const api::Json* v = api::member(object, key);
    return v && !v->is_null();
}

// The first match wins, so a second entry of the same group is ignored. vip_level is compared only
// when vip_group is missing or null: an entry with vip_group 50 and vip_level 100 belongs to group
// 50. No match gives an empty object, which later reads as not a member.
api::Json entryOfGroup(const api::Json& entries, qint64 group)
{
    for (const auto& entry : entries) {
        const char* key = hasValue(entry, "vip_group") ? "vip_group" : "vip_level";
        if (api::integer(api::member(entry, key), 0) == group)
            return entry;
    }
    return api::Json::object();
}

// 0 is not active, 1 active with an end, -1 active for ever. is_forever on an inactive entry has
// no effect.
int membershipFlag(const api::Json& entry)
{
    if (!truth(api::member(entry, "is_active")))
        return 0;
    return truth(api::member(entry, "is_forever")) ? -1 : 1;
}

// Trimmed text of a present value; none for absent, null or blank.
std::optional<QString> optionalText(const api::Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    const QString text = api::string(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// vip_level has two uses: without a vip_group it is the group number, so it can be a name only
// beside one. Even then a text such as "100" is taken as a number and gives no name.
std::optional<QString> levelName(const api::Json& entry)
{
    if (!hasValue(entry, "vip_group"))
        return std::nullopt;
    const QString name = api::string(api::member(entry, "vip_level")).trimmed();
    bool numeric = false;
    name.toLongLong(&numeric);
    if (name.isEmpty() || numeric)
        return std::nullopt;
    return name;
}

}  // namespace

QString AccountMapper::userId(const api::Json& account)
{
    if (hasValue(account, "uid"))
        return api::string(api::member(account, "uid"));
    return api::string(api::member(account, "user_id"));
}

api::Json AccountMapper::userInfoJson(const api::Json& value)
{
    const api::Json account = api::object(value);
    const api::Json entries = api::objects(api::member(account, "info"));
    api::Json out = api::Json::object();
    out["id"] = userId(account).toStdString();
    if (const auto mail = optionalText(api::member(account, "email")))
        out["mail"] = mail->toStdString();
    out["tel"] = api::string(api::member(account, "tel")).toStdString();
    if (const auto invite = optionalText(api::member(account, "invite_code")))
        out["invite_id"] = invite->toStdString();
    out["today_checkin_bonus"] = api::integer(api::member(account, "today_checkin_bonus"), 0);
    out["is_guest"] = truth(api::member(account, "is_guest"));

    struct Group {
        qint64 id;
        const char* flag;
        const char* expiry;
        const char* text;
        const char* name;
    };
    static const Group groups[] = {
        {50, "is_fvip", "fvip_laster", "fvip_expire_text", "fvip_name"},
        {100, "is_vip", "sup_laster", "vip_expire_text", "vip_name"},
        {200, "is_svip", "svip_laster", "svip_expire_text", "svip_name"},
    };
    std::vector<api::Json> entryOf;
    // entryOf[i] belongs to groups[i]. The loops below run to a fixed 3, so a row added to the
    // table needs them changed too.
    for (const Group& g : groups)
        entryOf.push_back(entryOfGroup(entries, g.id));
    for (size_t i = 0; i < 3; ++i)
        out[groups[i].flag] = membershipFlag(entryOf[i]);
    for (size_t i = 0; i < 3; ++i)
        out[groups[i].expiry] = api::integer(api::member(entryOf[i], "expire_at"), 0);
    // Texts and names are left out when blank, while the flags and expiries above are written for
    // every group.
    for (size_t i = 0; i < 3; ++i) {
        const QString text = api::string(api::member(entryOf[i], "expire_at_text")).trimmed();
        if (!text.isEmpty())
            out[groups[i].text] = text.toStdString();
    }
    for (size_t i = 0; i < 3; ++i) {
        if (const auto name = levelName(entryOf[i]))
            out[groups[i].name] = name->toStdString();
    }
    return out;
}

QCoro::Task<api::Json> AccountMapper::login(std::shared_ptr<QelApi> api, QString path, std::optional<api::Json> body)
{
    const QString method = body ? QStringLiteral("POST") : QStringLiteral("GET");
    ApiCall first{.path = path, .method = method, .body = body, .mutation = true, .auth = false};
    const auto answer = co_await api->call(std::move(first));
    const QString token = api::string(api::member(api::object(answer ? &*answer : nullptr), "token"));
    if (token.isEmpty())
        throw QelApiException::keyed(-2, QStringLiteral("errors.loginMissingToken"));

    // The account request needs the new token on the client, so the one it replaces is kept for
    // the failure path.
    const std::optional<QString> previous = api->token;
    api->token = token;
    std::exception_ptr failure;
    try {
        ApiCall second{.path = QStringLiteral("/api/get_userinfo")};
        const auto data = co_await api->call(std::move(second));
        const api::Json account = api::object(data ? &*data : nullptr);
        if (userId(account).isEmpty())
            throw QelApiException::keyed(-2, QStringLiteral("errors.loginMissingUser"));
        api::Json result = api::Json::object();
        result["tk"] = token.toStdString();
        result["info"] = userInfoJson(account);
        // Success leaves from inside the try, so the new token stays on the client; only a failure
        // reaches the code below.
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    // The token may have changed during the wait. With A before and B from this sign-in, B goes
    // back to A, but a C set meanwhile stays.
    if (api->token == token)
        api->token = previous;
    std::rethrow_exception(failure);
}

}  // namespace qel
