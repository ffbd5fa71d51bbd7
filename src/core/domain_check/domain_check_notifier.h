#pragma once
// Chooses the service's base address at start-up: all candidates are probed
// at once and the first to answer "/api/ping" with 200 is used for the rest
// of the run; when none answers, the first candidate is, and a request that
// later fails for the network has them probed again (one round at a time)
// until one answers, so a client started offline finds the service once it
// is back.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace qel {

// Whether base + "/api/ping" answered with exactly 200 (redirects followed,
// certificates verified, 5 s to connect and 5 s to receive). Never throws.
QCoro::Task<bool> pingDomain(QString base);

class DomainCheckNotifier : public AsyncHolder<QString> {
    Q_OBJECT
public:
    // Starts the probes of the candidates, in their order.
    explicit DomainCheckNotifier(QStringList candidates);

    const QStringList& candidates() const { return m_candidates; }
    // The chosen address, once there is one.
    QCoro::Task<QString> chosen();
    // A request failed for the network: probes the candidates again when
    // the last round found none answering and no round is running.
    void requestFailedForNetwork();
    bool probing() const { return m_pending > 0; }
    // The address in use once a running round has chosen one (or found
    // none answering); none when the check has no address.
    QCoro::Task<std::optional<QString>> afterProbes();

signals:
    // A round chose an address or found none answering.
    void roundDecided();

private:
    void probeAll();
    void probeFinished(const QString& base, bool answered);

    QStringList m_candidates;
    int m_pending = 0;
    bool m_decided = false;
    bool m_noneAnswered = false;
};

// The candidates in probing order; the build's three base addresses.
extern const Provider<ValueHolder<QStringList>> apiBaseCandidatesProvider;
// Created on first use and kept for the run; its value never changes.
extern const Provider<DomainCheckNotifier> domainCheckNotifierProvider;

}  // namespace qel
