/*
 * Reads the fields that remote and local profiles share by visiting the variant, and prints either
 * kind as text through one template over its record fields.
 */
#include "vpn_core/features/profile/profile_entity.h"

namespace qel {

namespace {

template <class R>
QString printAs(const QString& type, const R& r)
{
    auto t = r.qelFields();
    return record::printFields(type, R::qelFieldNames(), t, std::make_index_sequence<std::tuple_size_v<decltype(t)>>{});
}

}  // namespace

const QString& ProfileEntity::id() const
{
    // The explicit reference return type matters: a plain auto lambda would return a copy, and
    // id() would then refer to a destroyed temporary.
    return std::visit([](const auto& p) -> const QString& { return p.id; }, m_value);
}

bool ProfileEntity::active() const
{
    return std::visit([](const auto& p) { return p.active; }, m_value);
}

const QString& ProfileEntity::name() const
{
    return std::visit([](const auto& p) -> const QString& { return p.name; }, m_value);
}

const QDateTime& ProfileEntity::lastUpdate() const
{
    return std::visit([](const auto& p) -> const QDateTime& { return p.lastUpdate; }, m_value);
}

QString ProfileEntity::toString() const
{
    if (const auto* r = remote())
        return printAs(QStringLiteral("ProfileEntity.remote"), *r);
    return printAs(QStringLiteral("ProfileEntity.local"), *local());
}

}  // namespace qel
