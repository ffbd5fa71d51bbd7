// Rewards: daily check-in, the free membership, the lucky draw and feedback.
// The rules are the service's: one check-in per account and service day, the
// free membership once per account while it is offered ("available"; off in
// the built-in world, so no home page offers it unasked), a number of draws
// per account and round
// (a round is a service day); every gain adds its minutes to the account's
// membership, so the account answer shows the longer time at once.

#include "service/handler_support.h"

#include <QDateTime>
#include <QDebug>
#include <QTimeZone>

namespace qel::service {

using namespace handlers;

namespace {

// A missing member or one that is not a number gives the fallback. A fraction is cut toward zero,
// so 2.9 reads as 2.
qint64 integer(const Json& obj, const char* key, qint64 fallback = 0)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return fallback;
    return it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
}

// The same conversion the client makes of a check-in reward's unit.
qint64 minutesOf(qint64 amount, QString unit)
{
    // Case and outer spaces do not matter, so " Days " counts as days.
    unit = unit.trimmed().toLower();
    if (unit == u"day" || unit == u"days")
        return amount * 1440;
    if (unit == u"hour" || unit == u"hours")
        return amount * 60;
    // Whole-number division drops the rest: 90 seconds give 1 minute and 59 give 0, for which
    // grant adds nothing.
    if (unit == u"second" || unit == u"seconds")
        return amount / 60;
    // Any other unit, an empty one included, means that the amount is already in minutes.
    return amount;
}

// The handlers below send this when the user id has no account. Code 3 is also what the service
// answers to a token that belongs to nobody, so a client sees one kind of ended session.
WorldReply signedOut() { return fail(3, QStringLiteral("session expired")); }

}  // namespace

// A day set through the admin path wins over the clock. Without one the service day is the UTC
// date, so it changes at midnight UTC whatever the local time zone is.
QDate ServiceWorld::rewardDay() const
{
    if (m_rewardDay)
        return *m_rewardDay;
    return QDateTime::fromMSecsSinceEpoch(m_nowMs(), QTimeZone::utc()).date();
}

// The helper lambdas are copied into the handlers, because these run long after this method has
// returned. Settings and the day are read afresh at each request, so a change made through the
// admin path counts from the next request on.
void ServiceWorld::installRewardHandlers()
{
    // Settings of each reward, with the membership group its time goes to.
    auto settings = [this](const char* key) { return m_world["rewards"].value(key, Json::object()); };
    // The day as text, such as "2030-01-31". Accounts store it in this form, so comparing days is
    // a plain comparison of texts.
    auto today = [this] { return rewardDay().toString(Qt::ISODate).toStdString(); };
    // Turns minutes into the seconds passed to extendMembership: 30 minutes become 1800. Zero or
    // negative minutes leave the membership untouched. The group falls back to 100 when the
    // reward's settings name none.
    auto grant = [this](Json& account, const Json& conf, qint64 minutes) {
        if (minutes > 0)
            extendMembership(account, integer(conf, "group", 100), text(conf, "vip_level"), minutes * 60);
    };

    m_handlers[QStringLiteral("/api/checkin_status")] = [this, settings, today](const ServiceRequest&, const Json&,
                                                                               const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return signedOut();
        const Json conf = settings("checkin");
        // "status" 1: today's check-in is still open.
        Json out{{"status", a->value("checkin_day", Json("")) == today() ? 0 : 1},
                 {"enabled", isTrue(conf.value("enabled", Json(1))) ? 1 : 0}};
        // The reward is left out, not sent empty, when the settings have none.
        if (conf.contains("reward"))
            out["reward"] = conf["reward"];
        return ok(out);
    };
    m_handlers[QStringLiteral("/api/checkin_bonus")] = [this, settings, today, grant](const ServiceRequest&, const Json&,
                                                                                     const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return signedOut();
        // The switch is tested before the day, so an account that has already checked in gets
        // 40071, not 40070, once check-in is turned off.
        const Json conf = settings("checkin");
        if (!isTrue(conf.value("enabled", Json(1))))
            return fail(40071, QStringLiteral("Check-in is not available right now"));
        if (a->value("checkin_day", Json("")) == today())
            return fail(40070, QStringLiteral("You have already checked in today"));
        const Json reward = conf.value("reward", Json::object());
        // A reward of 2 "hours" gives 120 minutes here, while the account's "today_checkin_bonus"
        // keeps the plain 2. The day is stamped even when the reward comes to zero minutes, so
        // such a check-in still uses up the day.
        const qint64 minutes = minutesOf(integer(reward, "duration"), text(reward, "duration_unit"));
        (*a)["checkin_day"] = today();
        (*a)["today_checkin_bonus"] = integer(reward, "duration");
        grant(*a, conf, minutes);
        return ok(Json{{"reward", reward}});
    };

    m_handlers[QStringLiteral("/api/free_member_claim_status")] = [this, settings](const ServiceRequest&, const Json&,
                                                                                  const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return signedOut();
        // A missing "available" means not offered, the opposite of the check-in's "enabled", which
        // counts as on when it is missing.
        const bool offered = isTrue(settings("free_member").value("available", Json(0)));
        return ok(Json{{"can_claim", offered && !a->value("free_claimed", false) ? 1 : 0},
                       {"duration_minutes", integer(settings("free_member"), "duration_minutes")}});
    };
    m_handlers[QStringLiteral("/api/free_member_claim")] = [this, settings, grant](const ServiceRequest&, const Json&,
                                                                                  const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return signedOut();
        // Tested before the offer, so an account that has claimed gets 40064 even after the offer
        // has ended.
        if (a->value("free_claimed", false))
            return fail(40064, QStringLiteral("The free membership was already claimed"));
        const Json conf = settings("free_member");
        if (!isTrue(conf.value("available", Json(0))))
            return fail(40065, QStringLiteral("The free membership is not offered right now"));
        // The claim is marked as used whatever this comes to; with no duration set, the account
        // gains no time but cannot claim again.
        const qint64 minutes = integer(conf, "duration_minutes");
        (*a)["free_claimed"] = true;
        grant(*a, conf, minutes);
        return ok(Json{{"claimed", 1}, {"duration_minutes", minutes}});
    };

    // The draw's round: the account's draws and wins of the service day.
    auto drawsToday = [today](const Json& account) {
        // A record from another day is replaced by a fresh one with zero counts, so nothing has to
        // reset the accounts when the day changes. The result is a copy: a draw counts only after
        // the claim handler has stored it back in the account.
        const Json draws = account.value("draws", Json::object());
        return draws.value("day", Json("")) == today() ? draws : Json{{"day", today()}, {"count", 0}, {"won", 0}};
    };
    auto roundEnd = [this] {
        // The first second of the next service day in UTC: for 2030-01-31 it is 2030-02-01 00:00.
        // It follows a day set by the admin path too.
        return QDateTime(rewardDay().addDays(1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    };
    m_handlers[QStringLiteral("/api/lottery_info")] = [this, settings, drawsToday, roundEnd](const ServiceRequest&, const Json&,
                                                                                            const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return signedOut();
        const Json conf = settings("lottery");
        // Without an activity there is no draw. This path reports that as a normal answer with
        // zeros, while a claim fails with 40081.
        if (!conf.contains("activity_id"))
            return ok(Json{{"can_claim", 0}, {"claimed_minutes", 0}, {"winner_count", 0}});
        const Json round = drawsToday(*a);
        return ok(Json{{"activity_id", conf["activity_id"]},
                       {"activity_name", conf.value("activity_name", Json(""))},
                       {"can_claim", integer(round, "count") < integer(conf, "draws_per_round", 1) ? 1 : 0},
                       {"claimed_minutes", integer(round, "won")},
                       {"winner_count", integer(conf, "winner_count")},
                       {"cycle_end_time", roundEnd()}});
    };
    m_handlers[QStringLiteral("/api/lottery_claim")] = [this, settings, drawsToday, grant](const ServiceRequest&, const Json&,
                                                                                          const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return signedOut();
        // A reference, not the copy that settings() returns: the winner count raised below has to
        // land in the world itself.
        Json& conf = m_world["rewards"]["lottery"];
        if (!conf.contains("activity_id"))
            return fail(40081, QStringLiteral("No draw is running"));
        Json round = drawsToday(*a);
        // With no "draws_per_round" an account has one draw a day: count 0 passes, count 1 is
        // refused.
        if (integer(round, "count") >= integer(conf, "draws_per_round", 1))
            return fail(40080, QStringLiteral("No draws left in this round"));
        qint64 minutes = 0;
        // A fixed outcome skips the prizes and leaves the generator where it was, so the seeded
        // sequence goes on from the same point afterwards.
        if (m_drawOutcome) {
            minutes = *m_drawOutcome;
        } else {
            // One prize by weight; the generator's state carries on, so a
            // seed fixes the whole sequence of outcomes.
            qint64 total = 0;
            // A prize without a weight counts as 1, and a negative weight as 0, which keeps that
            // prize from being drawn.
            for (const auto& prize : conf.value("prizes", Json::array()))
                total += std::max<qint64>(0, integer(prize, "weight", 1));
            // The distribution needs a range of at least one number. With no prizes, or weights
            // that are all zero, the draw simply wins nothing.
            if (total > 0) {
                qint64 pick = std::uniform_int_distribution<qint64>(0, total - 1)(m_draws);
                for (const auto& prize : conf.value("prizes", Json::array())) {
                    // Walks the weights until the pick falls below zero. With weights 3 and 1 the
                    // pick is 0 to 3: a pick of 2 becomes -1 at the first prize, while 3 becomes 0
                    // there and -1 at the second. The weights must be read exactly as in the total
                    // above, or some picks would match no prize.
                    pick -= std::max<qint64>(0, integer(prize, "weight", 1));
                    if (pick < 0) {
                        minutes = integer(prize, "minutes");
                        break;
                    }
                }
            }
        }
        const bool won = minutes > 0;
        // A losing draw uses up the round as well.
        round["count"] = integer(round, "count") + 1;
        if (won) {
            round["won"] = integer(round, "won") + minutes;
            conf["winner_count"] = integer(conf, "winner_count") + 1;
            grant(*a, conf, minutes);
            // The title is copied into the record, so renaming the activity later leaves old wins
            // as they were. "won_at" comes from the clock, even while a reward day is set by hand.
            m_world["lottery_records"].push_back(Json{{"uid", uid.toStdString()},
                                                      {"title", conf.value("activity_name", Json(""))},
                                                      {"reward_minutes", minutes},
                                                      {"won_at", m_nowMs() / 1000}});
        }
        (*a)["draws"] = round;
        return ok(Json{{"won", won ? 1 : 0}, {"reward_minutes", won ? minutes : 0}});
    };
    // The account's wins, newest first, a page at a time (pages from 1).
    m_handlers[QStringLiteral("/api/lottery_records")] = [this](const ServiceRequest& r, const Json&, const QString& uid) {
        Json mine = Json::array();
        const Json all = m_world.value("lottery_records", Json::array());
        // Wins are appended as they happen, so reading backwards puts the newest first.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (text(*it, "uid") != uid)
                continue;
            Json item = *it;
            item.erase("uid");
            mine.push_back(item);
        }
        // A missing or unreadable page number converts to 0 and is raised to 1.
        const qint64 page = std::max<qint64>(1, r.queryValue(QStringLiteral("page")).toLongLong());
        qint64 size = r.queryValue(QStringLiteral("page_size")).toLongLong();
        // A size out of range falls back to 20 and is not cut to the nearest limit: 500 gives 20,
        // not 100.
        if (size < 1 || size > 100)
            size = 20;
        Json list = Json::array();
        const qint64 from = (page - 1) * size;
        for (qint64 i = from; i < qint64(mine.size()) && i < from + size; ++i)
            list.push_back(mine[size_t(i)]);
        // With 45 wins and a size of 20, page 2 ends at 40 and reports more, while page 3 would
        // end at 60 and does not.
        return ok(Json{{"list", list}, {"page", page}, {"has_more", from + size < qint64(mine.size()) ? 1 : 0}});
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
        // The trimmed text serves the length check and the log. QString counts UTF-16 units, so an
        // emoji outside the basic plane takes two of the 500.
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
        // The log gets the length of the report but not its words.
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
        // Reports are appended on arrival, so the reverse walk gives the newest first. The user id
        // is needed for this filter and is taken out of each item before it is sent.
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
