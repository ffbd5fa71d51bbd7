// Rewards: daily check-in, the free membership, the lottery and feedback.

#include "service/handler_support.h"

#include <QDebug>

namespace qel::service {

using namespace handlers;

void ServiceWorld::installRewardHandlers()
{
    m_handlers[QStringLiteral("/api/checkin_status")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        return ok(Json{{"checked_in", a && a->value("today_checkin_bonus", 0) > 0 ? 1 : 0}});
    };
    m_handlers[QStringLiteral("/api/checkin_bonus")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return fail(3, QStringLiteral("session expired"));
        if (a->value("today_checkin_bonus", 0) > 0)
            return fail(1005, QStringLiteral("already checked in"));
        (*a)["today_checkin_bonus"] = m_world["rewards"].value("checkin_bonus", 10);
        return ok(Json{{"bonus", (*a)["today_checkin_bonus"]}});
    };
    m_handlers[QStringLiteral("/api/free_member_claim_status")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        return ok(Json{{"claimed", a && a->value("free_claimed", false) ? 1 : 0}});
    };
    m_handlers[QStringLiteral("/api/free_member_claim")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return fail(3, QStringLiteral("session expired"));
        if (a->value("free_claimed", false))
            return fail(40064, QStringLiteral("free membership already claimed"));
        (*a)["free_claimed"] = true;
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/lottery_info")] = [this](const ServiceRequest&, const Json&, const QString&) {
        return ok(m_world["rewards"].value("lottery", Json::object()));
    };
    m_handlers[QStringLiteral("/api/lottery_claim")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json& lottery = m_world["rewards"]["lottery"];
        if (lottery.value("chances", 0) <= 0)
            return fail(1006, QStringLiteral("no chances left"));
        lottery["chances"] = lottery.value("chances", 0) - 1;
        const Json prize = lottery["prizes"].empty() ? Json::object() : lottery["prizes"][0];
        m_world["lottery_records"].push_back(Json{{"uid", uid.toStdString()}, {"prize", prize}, {"created_at", 1700000000}});
        return ok(prize);
    };
    m_handlers[QStringLiteral("/api/lottery_records")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json out = Json::array();
        for (const auto& rec : m_world.value("lottery_records", Json::array())) {
            if (text(rec, "uid") == uid)
                out.push_back(rec);
        }
        return ok(Json{{"list", out}, {"total", out.size()}});
    };
    // Feedback: {"type": kind code, "content": text, "img_url": ""}, kept as
    // sent (the content must hold 5 to 500 characters once trimmed); each
    // report is logged with its kind.
    m_handlers[QStringLiteral("/api/feedback_commit")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        const auto type = body.find("type");
        if (type == body.end() || !type->is_number_integer() || type->get<qint64>() < 1)
            return fail(400, QStringLiteral("type must be a positive whole number"));
        const auto content = body.find("content");
        if (content == body.end() || !content->is_string())
            return fail(400, QStringLiteral("content must be a text"));
        const QString textContent = QString::fromStdString(content->get<std::string>()).trimmed();
        if (textContent.size() < 5 || textContent.size() > 500)
            return fail(400, QStringLiteral("content must hold 5 to 500 characters"));
        const qint64 id = m_nextId++;
        Json entry{{"id", id},
                   {"uid", uid.toStdString()},
                   {"type", type->get<qint64>()},
                   {"content", content->get<std::string>()},
                   {"img_url", body.value("img_url", Json(""))},
                   {"reply", ""},
                   {"created_at", m_nowMs() / 1000}};
        m_world["feedback"].push_back(entry);
        qInfo().noquote() << QStringLiteral("feedback %1 from user %2: type %3, %4 characters")
                                 .arg(id)
                                 .arg(uid)
                                 .arg(type->get<qint64>())
                                 .arg(textContent.size());
        return ok(Json{{"id", id}});
    };
    // The user's own reports, newest first, without the service's bookkeeping.
    m_handlers[QStringLiteral("/api/feedback_list")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json out = Json::array();
        const Json all = m_world.value("feedback", Json::array());
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (text(*it, "uid") != uid)
                continue;
            Json item = *it;
            item.erase("uid");
            out.push_back(item);
        }
        return ok(Json{{"list", out}});
    };
}

}  // namespace qel::service
