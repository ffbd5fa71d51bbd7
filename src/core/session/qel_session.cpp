/*
 * Runs the requests of the signed-in user and keeps their results, saving the choices after they
 * change. Each request coroutine takes a QPointer to the session and the generation number before
 * it waits, and compares both before it stores its answer, because the session may be gone or
 * belong to another user by then. Orders go from createOrder() to recheckOrder(), whose polling
 * loop repeats recheckOnce() until the order succeeds, is replaced or the tries run out. Errors
 * are carried past the clean-up in an exception_ptr and then rethrown to the caller.
 */
#include "core/session/qel_session.h"

#include "foundation/preferences/api_config.h"
#include "foundation/utils/clock.h"

#include <coroutine>

namespace qel {

namespace {

// An absent answer becomes a JSON null, so callers can pass it on without a test.
api::Json dataOf(const std::optional<api::Json>& data) { return data ? *data : api::Json(); }

std::optional<VpnLine> lineOf(const api::Json& record, const char* key)
{
    // A missing key and an explicit null both mean no line; lineJson() writes the null.
    const api::Json* v = api::member(record, key);
    if (!v || v->is_null())
        return std::nullopt;
    return VpnLine::fromJson(api::object(v));
}

api::Json lineJson(const std::optional<VpnLine>& line) { return line ? line->toJson() : api::Json(); }

}  // namespace

// One order check loop that every caller during its run shares.
struct QelSession::PollState {
    bool done = false;
    std::exception_ptr error;
    // Callers suspended in wait(); pollOrder() resumes them when the loop has ended.
    std::vector<std::coroutine_handle<>> waiters;

    // The awaiter holds its own shared pointer, so the state outlives both the session and
    // m_orderPoll. A caller arriving after the end does not suspend, and a stored error is
    // rethrown in each caller.
    auto wait()
    {
        struct Awaiter {
            std::shared_ptr<PollState> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
            void await_resume() const
            {
                if (state->error)
                    std::rethrow_exception(state->error);
            }
        };
        return Awaiter{shared()};
    }
    std::shared_ptr<PollState> shared() { return self.lock(); }
    // Weak, since a shared pointer to itself would keep the state alive for good. It must be set
    // before wait() is called, or the awaiter gets a null state.
    std::weak_ptr<PollState> self;
};

QelSession::QelSession(ApiSource apiSource, PreferencesStorePtr preferences,
                       std::function<QCoro::Task<void>()> onInvalidate, std::function<QString()> versionSource)
    : m_apiSource(std::move(apiSource)), m_preferences(std::move(preferences)),
      m_onInvalidate(std::move(onInvalidate)), m_versionSource(std::move(versionSource))
{
}

void QelSession::notifyListeners()
{
    if (!m_disposed)
        emit changed();
}

void QelSession::dispose()
{
    // Coroutines still under way may call notifyListeners() later; the flag keeps those calls
    // silent.
    m_disposed = true;
    disconnect(this, &Holder::changed, nullptr, nullptr);
}

QString QelSession::cacheKey() const
{
    // The key follows the account, so it must be known before choices are read: without one the
    // record of "session.anonymous" is meant.
    return ApiConfig::key(QStringLiteral("session.") + (m_account ? m_account->id() : QStringLiteral("anonymous")));
}

QCoro::Task<void> QelSession::persist()
{
    api::Json record = api::Json::object();
    record["line"] = lineJson(m_line);
    record["active_line"] = lineJson(m_activeLine);
    record["payment"] = m_payment.toJson();
    // Store, key and text are locals taken before the wait, so the write belongs to the user of
    // this moment even if the account changes or the session goes meanwhile.
    const PreferencesStorePtr store = m_preferences;
    const QString key = cacheKey();
    const QString text = QString::fromStdString(record.dump());
    co_await store->setString(key, text);
}

// The steps build on each other: the account decides the key of the saved choices, and the saved
// line must be in place before the catalogue is loaded and compared with it. Without a token
// nothing happens and m_choicesRestored stays false.
QCoro::Task<void> QelSession::restore()
{
    const auto token = api()->token;
    if (!token || token->isEmpty())
        co_return;
    QPointer<QelSession> self(this);
    co_await refreshAccount();
    if (!self)
        co_return;
    restoreChoices();
    co_await refreshCatalog();
}

QCoro::Task<void> QelSession::refreshAccount()
{
    QPointer<QelSession> self(this);
    const int generation = m_generation;
    ApiCall call{.path = QStringLiteral("/api/get_userinfo")};
    const auto data = co_await api()->call(std::move(call));
    MemberAccount account{api::object(dataOf(data))};
    if (account.id().isEmpty())
        throw QelApiException::keyed(-2, QStringLiteral("errors.memberInfoInvalid"));
    // A late answer is dropped without an error. A call begun at generation 4 finds 5 after
    // invalidate() and leaves the new user's account alone.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_account = std::move(account);
    self->notifyListeners();
}

// Loads the package catalogue first, because its groups decide which regions to ask for, then the
// rest. Listeners are told at the start and again at the end, after a failure too.
QCoro::Task<void> QelSession::refreshCatalog()
{
    QPointer<QelSession> self(this);
    const int generation = m_generation;
    notifyListeners();
    std::exception_ptr failure;
    try {
        const std::shared_ptr<QelApi> api = this->api();
        ApiCall types{.path = QStringLiteral("/api/vip_types")};
        const api::Json catalogue = dataOf(co_await api->call(std::move(types)));
        // Group 50 is asked for whether or not the catalogue names it, and repeats are dropped.
        // Groups 200, 50, 200 give 50, 200, sent as the single text "[50,200]".
        QList<qint64> ids{50};
        for (const auto& group : api::objects(api::member(api::object(catalogue), "groups"))) {
            const qint64 id = api::integer(api::member(group, "group_id"), 0);
            if (!ids.contains(id))
                ids.append(id);
        }
        api::Json idList = api::Json::array();
        for (qint64 id : ids)
            idList.push_back(id);
        api::Json query = api::Json::object();
        query["groups"] = idList.dump();
        api::Json versionBody = api::Json::object();
        versionBody["version"] = m_versionSource ? m_versionSource().toStdString() : std::string();

        // The three requests run together.
        ApiCall regionCall{.path = QStringLiteral("/api/region_list"), .query = query};
        ApiCall productCall{.path = QStringLiteral("/api/product_config")};
        auto regions = api->call(std::move(regionCall));
        auto product = api->call(std::move(productCall));
        // Api and body are parameters rather than captures: captures live in the closure, which is
        // destroyed at the end of this statement, while parameters are kept in the coroutine's
        // frame.
        auto update = [](std::shared_ptr<QelApi> api, api::Json body) -> QCoro::Task<void> {
            try {
                ApiCall call{.path = QStringLiteral("/api/update_version"), .method = QStringLiteral("POST"), .body = body};
                co_await api->call(std::move(call));
            } catch (...) {
                // The update answer is not needed here.
            }
        }(api, versionBody);
        // Both requests are awaited even if the first fails, and the first failure is the one
        // reported. The product answer itself is not stored, but its failure fails the refresh.
        std::exception_ptr partFailure;
        api::Json regionData;
        try {
            regionData = dataOf(co_await std::move(regions));
        } catch (...) {
            partFailure = std::current_exception();
        }
        try {
            co_await std::move(product);
        } catch (...) {
            if (!partFailure)
                partFailure = std::current_exception();
        }
        co_await std::move(update);
        if (partFailure)
            std::rethrow_exception(partFailure);

        // Packages and lines are replaced together and only after the requests succeeded, so a
        // failed refresh keeps the previous lists.
        if (self && self->m_generation == generation) {
            self->m_packages = MemberPackage::fromJson(catalogue);
            self->m_lines = VpnLine::fromRegions(regionData);
            // The chosen line is swapped for its fresh copy with the same key. If the new list
            // lacks that key, the choice is cleared.
            if (self->m_line) {
                std::optional<VpnLine> kept;
                for (const VpnLine& l : self->m_lines) {
                    if (l.key() == self->m_line->key()) {
                        kept = l;
                        break;
                    }
                }
                self->m_line = kept;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> QelSession::selectLine(std::optional<VpnLine> line)
{
    QPointer<QelSession> self(this);
    m_line = std::move(line);
    co_await persist();
    if (self)
        self->notifyListeners();
}

void QelSession::beginConnection()
{
    // The line is copied now, so choosing another one while the tunnel comes up does not change
    // which line is later reported as active.
    m_connectingLine = m_line;
    m_tunnelBusy = true;
    notifyListeners();
}

// Turns tunnel reports into the active line. A usual run is (false, true) while connecting, which
// keeps m_connectingLine, then (true, false), which makes it active. A repeated connected report
// leaves the active line as it is.
void QelSession::nativeStatus(bool connected, bool busy)
{
    const bool wasConnected = m_connected;
    m_connected = connected;
    m_tunnelBusy = busy;
    if (!connected)
        m_activeLine.reset();
    if (connected && !wasConnected) {
        // The restored line serves a tunnel that is up without beginConnection() having run in
        // this session, such as one still running from before a restart.
        m_activeLine = m_connectingLine ? m_connectingLine : m_restoredActiveLine;
        m_connectingLine.reset();
        m_restoredActiveLine.reset();
    }
    // Neither connected nor busy means the attempt or the connection is over, so the next
    // connection must not inherit its line.
    if (!connected && !busy) {
        m_activeLine.reset();
        m_connectingLine.reset();
        m_restoredActiveLine.reset();
    }
    notifyListeners();
    // Before the choices are restored a save would overwrite the stored record with empty values.
    // The task is not awaited; it runs on while the status report returns.
    if (m_account && m_choicesRestored)
        persist();
}

void QelSession::restoreChoices()
{
    std::optional<QString> text;
    try {
        text = m_preferences->getString(cacheKey());
    } catch (...) {
        text = QString();  // a value of another kind decodes as nothing
    }
    // Nothing saved is a normal case: the current values stay, and saving is allowed from here on.
    if (!text) {
        m_choicesRestored = true;
        return;
    }
    try {
        const api::Json record = api::object(api::Json::parse(text->toStdString()));
        m_line = lineOf(record, "line");
        m_restoredActiveLine = lineOf(record, "active_line");
        // If the tunnel reported itself before this point, the saved line becomes active at once;
        // otherwise it waits in m_restoredActiveLine for nativeStatus().
        m_activeLine = m_connected ? m_restoredActiveLine : std::nullopt;
        PaymentSelection payment = PaymentSelection::fromJson(api::object(api::member(record, "payment")));
        // These two phases describe a request in flight, and none survives a restart. As awaiting,
        // the order can be checked again.
        if (payment.phase == PaymentPhase::creating || payment.phase == PaymentPhase::checking)
            payment.phase = PaymentPhase::awaiting;
        m_payment = payment;
    } catch (...) {
        m_line.reset();
        m_payment = PaymentSelection();
    }
    // Set after an unreadable record too, so that later saves can replace it.
    m_choicesRestored = true;
    notifyListeners();
}

// Clears what belongs to the user in memory; the saved record stays under the user's key for the
// next sign-in. The tunnel flags are left to nativeStatus().
QCoro::Task<void> QelSession::invalidate()
{
    QPointer<QelSession> self(this);
    // Raised before the first wait, so requests already under way find a different number when
    // they return.
    ++m_generation;
    api()->token.reset();
    m_account.reset();
    m_restoredActiveLine.reset();
    m_connectingLine.reset();
    m_line.reset();
    m_activeLine.reset();
    m_choicesRestored = false;
    m_packages.clear();
    m_lines.clear();
    m_channels = api::Json::array();
    m_payment = PaymentSelection();
    if (m_onInvalidate)
        co_await m_onInvalidate();
    if (self)
        self->notifyListeners();
}

// --- Orders and payment selection -----------------------------------------

std::optional<MemberPackage> QelSession::selectedPackage() const
{
    // The selection holds just an id, looked up in the current list. A package that a refresh
    // removed therefore counts as not selected.
    for (const MemberPackage& p : m_packages) {
        if (m_payment.packageId && p.id() == *m_payment.packageId)
            return p;
    }
    return std::nullopt;
}

std::optional<api::Json> QelSession::selectedChannel() const
{
    for (const auto& c : m_channels) {
        if (m_payment.channelId && api::string(api::member(c, "id")) == *m_payment.channelId)
            return c;
    }
    return std::nullopt;
}

QCoro::Task<void> QelSession::choosePackage(MemberPackage package)
{
    // While an order is being created the selection must hold still, because createOrderStep()
    // writes its result into it.
    if (busy())
        throw QelApiException::keyed(-3, QStringLiteral("payment.orderSubmitting"));
    QPointer<QelSession> self(this);
    // The channel is kept but the order id is dropped, since an earlier order does not fit the new
    // package. A poll for that order sees the changed id and stops.
    m_payment = PaymentSelection{package.id(), m_payment.channelId, std::nullopt, PaymentPhase::idle};
    co_await persist();
    if (self)
        self->notifyListeners();
}

QCoro::Task<void> QelSession::chooseChannel(QString channelId)
{
    if (busy())
        throw QelApiException::keyed(-3, QStringLiteral("payment.orderSubmitting"));
    bool listed = false;
    for (const auto& c : m_channels)
        listed = listed || api::string(api::member(c, "id")) == channelId;
    // With an empty channel list every id is refused, so the channels must be loaded first.
    if (!listed)
        throw QelApiException::keyed(-4, QStringLiteral("payment.channelInvalid"));
    QPointer<QelSession> self(this);
    m_payment = PaymentSelection{m_payment.packageId, channelId, std::nullopt, PaymentPhase::idle};
    co_await persist();
    if (self)
        self->notifyListeners();
}

QCoro::Task<QString> QelSession::createOrder()
{
    // The name "payment" is the one busy() looks for, which locks both choose methods for the
    // duration. The lambda's capture stays valid because guarded() keeps the action in its own
    // frame.
    QPointer<QelSession> self(this);
    return guarded<QString>(QStringLiteral("payment"), [self]() -> QCoro::Task<QString> {
        if (!self)
            throw QelApiException::keyed(-4, QStringLiteral("payment.selectValidPlan"));
        return self->createOrderStep();
    });
}

QCoro::Task<QString> QelSession::createOrderStep()
{
    QPointer<QelSession> self(this);
    // A running order check is waited out first, so it cannot write its phase over the new order.
    if (auto poll = m_orderPoll) {
        try {
            co_await poll->wait();
        } catch (...) {
            // Its outcome does not matter here.
        }
        if (!self)
            throw QelApiException::keyed(-4, QStringLiteral("payment.accountChangedRequery"));
    }
    // Looked up after the wait, during which the catalogue or the selection may have changed.
    const auto package = selectedPackage();
    const auto channel = selectedChannel();
    if (!package || !channel)
        throw QelApiException::keyed(-4, QStringLiteral("payment.selectValidPlan"));
    if (api::integer(api::member(*channel, "type"), 0) == 3)
        throw QelApiException::keyed(-4, QStringLiteral("payment.useIap"));

    const int generation = m_generation;
    // The old order id goes and the phase is saved before the request is sent. If the program ends
    // midway, restoreChoices() turns creating into awaiting instead of forgetting the attempt.
    m_payment = PaymentSelection{m_payment.packageId, m_payment.channelId, std::nullopt, PaymentPhase::creating};
    co_await persist();
    if (!self)
        throw QelApiException::keyed(-4, QStringLiteral("payment.accountChangedRequery"));
    notifyListeners();

    // co_await is not allowed inside a catch handler, so the failure is carried out to where the
    // selection can be saved.
    std::exception_ptr failure;
    try {
        api::Json query = api::Json::object();
        query["vip_id"] = QString::number(package->id()).toStdString();
        query["pay_channel_target_id"] = m_payment.channelId.value_or(QString()).toStdString();
        ApiCall call{.path = QStringLiteral("/api/pay_client"), .query = query, .mutation = true};
        const api::Json data = api::object(dataOf(co_await api()->call(std::move(call))));
        // This error skips the clean-up below as well, since the selection now belongs to someone
        // else.
        if (!self || self->m_generation != generation)
            throw QelApiException::keyed(-4, QStringLiteral("payment.accountChangedRequery"));
        const QString orderId = api::string(api::member(data, "order_id"));
        if (orderId.isEmpty())
            throw QelApiException::keyed(-2, QStringLiteral("payment.orderIdMissing"));
        // The order id is saved before the payment address is returned, so the order can still be
        // checked after a restart.
        self->m_payment = PaymentSelection{self->m_payment.packageId, self->m_payment.channelId, orderId,
                                           PaymentPhase::awaiting};
        co_await self->persist();
        co_return api::string(api::member(data, "pay_url"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->m_generation == generation) {
        // With an order id already set, the order exists and its awaiting phase stands, even if
        // saving it failed.
        if (!self->m_payment.orderId) {
            bool refused = false;
            try {
                std::rethrow_exception(failure);
            } catch (const QelApiException& e) {
                // A positive code counts as a refusal and gives failed. Other errors leave open
                // whether an order was made: code -2, for a missing order id, gives awaiting.
                refused = e.code() > 0;
            } catch (...) {
            }
            self->m_payment = self->m_payment.withPhase(refused ? PaymentPhase::failed : PaymentPhase::awaiting);
        }
        co_await self->persist();
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> QelSession::recheckOrder()
{
    std::shared_ptr<PollState> poll = m_orderPoll;
    if (!poll) {
        poll = std::make_shared<PollState>();
        poll->self = poll;
        // Stored before the loop starts, because pollOrder() runs at once up to its first wait.
        // With nothing to check it finishes within the call and clears m_orderPoll itself; stored
        // afterwards, the finished state would stay there.
        m_orderPoll = poll;
        pollOrder(poll);
    }
    co_await poll->wait();
}

// Nobody awaits this task, so its errors go into the shared state. With the default settings it
// sleeps 1500, then queries up to four times with 2000 between them.
QCoro::Task<void> QelSession::pollOrder(std::shared_ptr<PollState> poll)
{
    QPointer<QelSession> self(this);
    try {
        const std::optional<QString> orderId = m_payment.orderId;
        if (orderId && m_payment.phase != PaymentPhase::succeeded) {
            const int generation = m_generation;
            co_await Clock::instance().sleep(pollDelay);
            for (int attempt = 0;; ++attempt) {
                // A changed user or order ends the loop without an error, here after the sleep and
                // below after the query.
                if (!self || self->m_generation != generation || self->m_payment.orderId != orderId)
                    break;
                std::exception_ptr error;
                try {
                    const QString name = QStringLiteral("order-query");
                    std::function<QCoro::Task<void>()> action = [self]() -> QCoro::Task<void> {
                        return self->recheckOnce();
                    };
                    // The name differs from "payment", so a running query does not make busy()
                    // true.
                    co_await self->guarded<void>(name, std::move(action));
                } catch (...) {
                    error = std::current_exception();
                }
                if (!self || self->m_generation != generation || self->m_payment.orderId != orderId ||
                    self->m_payment.phase == PaymentPhase::succeeded)
                    break;
                // A failed query is not final while tries remain. Only the last try's error is
                // reported; an order still unpaid then ends the loop quietly as awaiting.
                if (attempt < self->pollRetries) {
                    co_await Clock::instance().sleep(self->pollInterval);
                    continue;
                }
                if (error)
                    std::rethrow_exception(error);
                break;
            }
        }
    } catch (...) {
        poll->error = std::current_exception();
    }
    // The order matters: resume() runs a waiter's code right here, and that code may call
    // recheckOrder() again. With m_orderPoll already cleared it starts a new loop instead of
    // joining the finished one.
    poll->done = true;
    if (self && self->m_orderPoll == poll)
        self->m_orderPoll.reset();
    const auto waiters = std::exchange(poll->waiters, {});
    for (auto h : waiters)
        h.resume();
}

QCoro::Task<void> QelSession::recheckOnce()
{
    QPointer<QelSession> self(this);
    if (m_payment.phase == PaymentPhase::succeeded || !m_payment.orderId)
        co_return;
    const int generation = m_generation;
    // The copy tells which order was asked about, and results are built from it.
    const PaymentSelection taken = m_payment;
    m_payment = taken.withPhase(PaymentPhase::checking);
    notifyListeners();

    auto current = [&] { return self && self->m_generation == generation && self->m_payment.orderId == taken.orderId; };
    std::exception_ptr failure;
    try {
        api::Json body = api::Json::object();
        body["oid"] = taken.orderId->toStdString();
        ApiCall call{.path = QStringLiteral("/api/order_query"), .method = QStringLiteral("POST"), .body = body};
        const api::Json data = api::object(dataOf(co_await api()->call(std::move(call))));
        if (current()) {
            PaymentPhase next = PaymentPhase::awaiting;
            // The account is reloaded before the phase becomes succeeded. If that reload fails,
            // the phase returns to awaiting and the next try asks again.
            if (api::integer(api::member(data, "status"), -1) == 1) {
                co_await self->refreshAccount();
                next = PaymentPhase::succeeded;
            }
            if (self && self->m_generation == generation)
                self->m_payment = taken.withPhase(next);
        }
    } catch (...) {
        failure = std::current_exception();
        if (current())
            self->m_payment = taken.withPhase(PaymentPhase::awaiting);
    }
    // The outcome is saved after errors too. Listeners learn of it from guarded(), which notifies
    // once this returns.
    if (self && self->m_generation == generation)
        co_await self->persist();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> QelSession::changePassword(QString oldPassword, QString newPassword, bool signOutOthers)
{
    QPointer<QelSession> self(this);
    const QString name = QStringLiteral("password");
    std::function<QCoro::Task<void>()> action = [self, oldPassword, newPassword, signOutOthers]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        api::Json body = api::Json::object();
        body["old_pwd"] = oldPassword.toStdString();
        body["new_pwd"] = newPassword.toStdString();
        // Both fields get the same value, so comparing two typed entries is up to the caller.
        body["new_pwd_again"] = newPassword.toStdString();
        body["offline"] = signOutOthers ? 1 : 0;
        ApiCall call{.path = QStringLiteral("/api/reset_pwd"), .method = QStringLiteral("POST"), .body = body};
        co_await self->api()->call(std::move(call));
    };
    co_await guarded<void>(name, std::move(action));
}

}  // namespace qel

#include "moc_qel_session.cpp"
