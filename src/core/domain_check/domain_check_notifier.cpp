/*
 * Probes the candidate base addresses side by side and holds the first that answers. The
 * constructor starts a round, and each probe reports to probeFinished, which settles the round on
 * the first success or the last failure. m_pending counts the probes still out, m_decided says
 * whether the round has its outcome, and m_noneAnswered lets requestFailedForNetwork start another
 * round. chosen and afterProbes suspend on signals until they can return.
 */
#include "core/domain_check/domain_check_notifier.h"

#include "core/api/build_settings.h"
#include "foundation/logger/logger.h"
#include "vpn_core/core/http_client/http_engine.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

constexpr qint64 kProbeTimeoutMs = 5000;

// The base is taken by value so that the coroutine owns it across the wait, and the weak pointer
// lets a probe outlast its notifier. done gives this free function a way to the private
// probeFinished.
QCoro::Task<void> probe(QPointer<DomainCheckNotifier> notifier, QString base,
                        std::function<void(DomainCheckNotifier&, const QString&, bool)> done)
{
    const bool answered = co_await pingDomain(base);
    if (notifier)
        done(*notifier, base, answered);
}

}  // namespace

const Provider<ValueHolder<QStringList>> apiBaseCandidatesProvider(
    QStringLiteral("apiBaseCandidatesProvider"), [](Ref&) { return new ValueHolder<QStringList>(build::apiBaseAddresses()); });

const Provider<DomainCheckNotifier> domainCheckNotifierProvider(QStringLiteral("domainCheckNotifierProvider"), [](Ref& ref) {
    return new DomainCheckNotifier(ref.read(apiBaseCandidatesProvider)->value());
});

QCoro::Task<bool> pingDomain(QString base)
{
    HttpEngineOptions options;
    options.connectTimeoutMs = kProbeTimeoutMs;
    options.receiveTimeoutMs = kProbeTimeoutMs;
    auto engine = std::make_unique<HttpEngine>(std::move(options));
    HttpRequest request;
    request.path = base + QStringLiteral("/api/ping");
    request.followRedirects = true;
    bool answered = false;
    try {
        const HttpResponse response = co_await engine->send(std::move(request));
        answered = response.status == 200;
    } catch (...) {
        answered = false;
    }
    // Reached after success and failure alike, since the catch above lets no exception out.
    engine->close();
    co_return answered;
}

DomainCheckNotifier::DomainCheckNotifier(QStringList candidates) : m_candidates(std::move(candidates))
{
    if (m_candidates.isEmpty()) {
        // With no candidates no probe would ever report, so the error is set here and chosen
        // throws instead of waiting.
        setState(AsyncValue<QString>::error({QStringLiteral("no service base address configured"), {}}));
        return;
    }
    probeAll();
}

void DomainCheckNotifier::probeAll()
{
    // Holds the full count before the first probe starts. Counting up inside the loop could let a
    // probe that finishes at once bring it to 0 and end the round early.
    m_pending = int(m_candidates.size());
    QPointer<DomainCheckNotifier> self(this);
    for (const QString& base : m_candidates)
        probe(self, base, [](DomainCheckNotifier& n, const QString& b, bool ok) { n.probeFinished(b, ok); });
}

void DomainCheckNotifier::requestFailedForNetwork()
{
    if (!m_noneAnswered || probing())
        return;
    Logger::named(QStringLiteral("DomainCheckNotifier")).info(QStringLiteral("a request failed for the network; probing the api bases again"));
    m_decided = false;
    probeAll();
}

void DomainCheckNotifier::probeFinished(const QString& base, bool answered)
{
    // Later successes of the same round skip this block but still count down. With three
    // candidates, the first answer decides the round while m_pending goes from 3 to 2.
    if (answered && !m_decided) {
        m_decided = true;
        m_noneAnswered = false;
        Logger::named(QStringLiteral("DomainCheckNotifier")).info(QStringLiteral("api base chosen: ") + base);
        // When the fallback address itself answers in a later round, the value is already right
        // and is not set again; another address replaces it.
        if (state().kind() != AsyncValue<QString>::Kind::Data || state().value() != base)
            setState(AsyncValue<QString>::data(base));
        emit roundDecided();
    }
    // The decrement stands first in the condition so that it runs for every probe, decided or not.
    if (--m_pending == 0 && !m_decided) {
        m_decided = true;
        m_noneAnswered = true;
        // An address from an earlier round stays in use; the first candidate is the fallback while
        // there is no value yet.
        if (state().kind() == AsyncValue<QString>::Kind::Data) {
            Logger::named(QStringLiteral("DomainCheckNotifier")).warning(QStringLiteral("no api base answered again"));
        } else {
            Logger::named(QStringLiteral("DomainCheckNotifier")).warning(QStringLiteral("no api base answered; using the first"));
            setState(AsyncValue<QString>::data(m_candidates.constFirst()));
        }
        emit roundDecided();
    }
}

QCoro::Task<std::optional<QString>> DomainCheckNotifier::afterProbes()
{
    QPointer<DomainCheckNotifier> self(this);
    // m_decided is tested too because roundDecided is emitted while slower probes may still be
    // pending. With probing() alone, a caller arriving then would wait for a signal this round no
    // longer sends.
    while (self && self->probing() && !self->m_decided)
        co_await qCoro(self.data(), &DomainCheckNotifier::roundDecided);
    if (!self || self->state().kind() != AsyncValue<QString>::Kind::Data)
        co_return std::nullopt;
    co_return self->state().value();
}

QCoro::Task<QString> DomainCheckNotifier::chosen()
{
    QPointer<DomainCheckNotifier> self(this);
    while (self) {
        // Fetched anew on each pass, because a change need not bring a value or an error and the
        // state may differ after the wait.
        const auto& state = self->state();
        if (state.kind() == AsyncValue<QString>::Kind::Data)
            co_return state.value();
        if (state.hasError())
            throw QelError(state.error().error);
        co_await qCoro(self.data(), &Holder::changed);
    }
    throw QelError(QStringLiteral("the domain check was released"));
}

}  // namespace qel

#include "moc_domain_check_notifier.cpp"
