/*
 * Fetches the VIP package catalogue and reshapes it into the fields that VipPackagesResponse
 * reads. The request runs as a coroutine on the client, parsePackages() turns its data into two
 * lists, and an error on the way is logged with the stage reached before it goes on to the caller.
 * Two providers at the end build the datasource from the HTTP client and the repository from the
 * datasource.
 */
#include "feature/vip/data/vip_datasource.h"

#include "core/network/http_client_provider.h"
#include "core/session/session_records.h"
#include "foundation/logger/logger.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace qel {

namespace {

// The type name of the error in flight, without its namespace.
QString currentErrorTypeName()
{
    // Gives a type only while an exception is being handled, so this must be called inside a catch
    // block.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("null");
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free and not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                     std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type->name());
    // Keeps what follows the last separator: std::runtime_error becomes runtime_error.
    return name.section(QStringLiteral("::"), -1);
}

QString orNull(const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

api::Json text(const api::Json* v) { return api::string(v).toStdString(); }

// The text form of a raw value read as a whole number; 0 when it is not one.
qint64 integerOfText(const api::Json* v) { return api::integer(api::Json(api::string(v).toStdString()), 0); }

// Whole numbers are tried first, so large ones keep all their digits instead of passing through a
// double. A text of 68 gives 68 and 9.90 gives 9.9, while unreadable text, infinity and
// not-a-number give 0.
api::Json numberOfText(const api::Json* v)
{
    const QString t = api::string(v).trimmed();
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = t.toDouble(&ok);
    return ok && std::isfinite(real) ? api::Json(real) : api::Json(0);
}

// A missing key becomes an explicit null, and a present value keeps its JSON type.
api::Json rawOrNull(const api::Json& raw, const char* key)
{
    const api::Json* v = api::member(raw, key);
    return v ? *v : api::Json(nullptr);
}

}  // namespace

// Each package becomes one flat object, and the group id alone picks its list: 200 goes to
// svip_list, everything else, 0 included, to vip_list. Order within a list follows the input.
VipPackagesResponse VipDatasource::parsePackages(const api::Json& data)
{
    api::Json vipList = api::Json::array();
    api::Json svipList = api::Json::array();
    for (const MemberPackage& package : MemberPackage::fromJson(data)) {
        const api::Json& raw = package.raw;
        // The group id as the catalogue's text form reads it: 200.0 is no
        // whole number and counts as 0, like a missing one.
        const qint64 groupId = package.groupId;
        api::Json p = api::Json::object();
        p["id"] = integerOfText(api::member(raw, "id"));
        // One source field fills several targets here: the name also serves as duration, the price
        // as every store's price text, and the product id as the code for both platforms.
        p["vip_name"] = text(api::member(raw, "name"));
        p["vip_dname"] = text(api::member(raw, "name"));
        p["vip_dtitle"] = text(api::member(raw, "desc"));
        p["vip_long"] = 0;
        p["duration"] = text(api::member(raw, "name"));
        p["pris"] = text(api::member(raw, "price"));
        // The same price as a number, next to the text forms: a price text of 68 is stored as "68"
        // in pris and as 68 here.
        p["price"] = numberOfText(api::member(raw, "price"));
        p["ios_pris"] = text(api::member(raw, "price"));
        p["wx_pris"] = text(api::member(raw, "price"));
        p["ali_pris"] = text(api::member(raw, "price"));
        p["ios_code"] = text(api::member(raw, "product_id"));
        p["android_code"] = text(api::member(raw, "product_id"));
        p["group_id"] = groupId;
        p["group_name"] = package.groupName.toStdString();
        p["badge_text"] = rawOrNull(raw, "badge_text");
        p["break_price"] = rawOrNull(raw, "break_price");
        p["off_price"] = rawOrNull(raw, "off_price");
        p["avg_price"] = rawOrNull(raw, "avg_price");
        (groupId == 200 ? svipList : vipList).push_back(std::move(p));
    }
    return VipPackagesResponse::fromJson(api::Json{{"vip_list", vipList}, {"svip_list", svipList}});
}

Deferred<VipPackagesResponse, ResponseFailure> VipDatasource::getAllVipPackages() const
{
    // The lambda captures nothing, so its coroutine does not rely on this datasource or on the
    // closure after a suspension.
    return m_client->run<VipPackagesResponse>([](QelApi& api) -> QCoro::Task<VipPackagesResponse> {
        const QString path = QStringLiteral("/api/vip_types");
        // Shared ownership lets the status callback, which is moved away with the call, write
        // values that are still readable here after the call has failed. Both stay empty if the
        // callback never runs.
        auto outcome = std::make_shared<std::pair<std::optional<int>, std::optional<int>>>();
        QString stage = QStringLiteral("request");
        std::exception_ptr failure;
        QString typeName;
        try {
            ApiCall call{.path = path};
            call.onStatus = [outcome](std::optional<int> status, std::optional<int> business) {
                *outcome = {status, business};
            };
            const auto data = co_await api.call(std::move(call));
            // From here on a failure comes from reading the data, not from the request, and the
            // log line tells the two apart.
            stage = QStringLiteral("catalog");
            co_return parsePackages(data.value_or(api::Json()));
        } catch (...) {
            failure = std::current_exception();
            // Taken inside the handler, since the error in flight is no longer known once the
            // block ends.
            typeName = currentErrorTypeName();
        }
        // Passing all five strings to one arg() fills them in a single pass, so a percent sign
        // within a value is not taken for a placeholder.
        Logger::app().warning(QStringLiteral("[VipPackages] %1 stage=%2 httpStatus=%3 businessCode=%4 exception=%5")
                                  .arg(path, stage, orNull(outcome->first), orNull(outcome->second), typeName));
        // The caller gets the original exception with its type intact; the logging does not
        // swallow it.
        std::rethrow_exception(failure);
    });
}

const Provider<ValueHolder<std::shared_ptr<const VipDatasource>>> vipDatasourceProvider(
    QStringLiteral("vipDatasourceProvider"), [](Ref& ref) {
        return new ValueHolder<std::shared_ptr<const VipDatasource>>(
            std::make_shared<const VipDatasource>(ref.watch(httpClientProvider)->client()));
    });

const Provider<ValueHolder<std::shared_ptr<const VipRepository>>> vipRepositoryProvider(
    QStringLiteral("vipRepositoryProvider"), [](Ref& ref) {
        return new ValueHolder<std::shared_ptr<const VipRepository>>(
            std::make_shared<const VipRepository>(ref.watch(vipDatasourceProvider)->value()));
    });

}  // namespace qel
