// Choosing the service base address among three loopback servers: the first
// to answer 200 wins, the first address is the fallback, and an answer that
// comes after the start-up stopped waiting still becomes the holder's value.

#include "core/domain_check/domain_check_notifier.h"
#include "foundation/utils/timeout.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QtTest>

using namespace qel;

namespace {

// "refuse": nothing listens; "hold": the request waits for release(); a
// number: that status; "redirect": 302 to a path that answers 200.
class ProbeServer {
public:
    explicit ProbeServer(const QString& behaviour) : m_behaviour(behaviour)
    {
        // Listening without a port number lets the system pick a free one. The probe closes when
        // it leaves this block, so m_port names a real port on which this server does not listen.
        if (behaviour == u"refuse") {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            m_port = probe.serverPort();
            return;
        }
        m_server = std::make_unique<QHttpServer>();
        // No routes are registered, so every request lands in this handler. It captures this, so
        // the object must stay at one address; the tests keep it in a unique_ptr.
        m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            ++m_requests;
            // Checked before the behaviour, because a "redirect" server would otherwise send its
            // own target round in a circle.
            if (request.url().path() == u"/moved/ping") {
                responder.write(QHttpServerResponder::StatusCode::Ok);
            } else if (m_behaviour == u"redirect") {
                responder.write(QByteArray(), {{"Location", "/moved/ping"}}, QHttpServerResponder::StatusCode::Found);
            } else if (m_behaviour == u"hold") {
                // Keeping the responder leaves the request open without an answer until release().
                m_held.emplace(std::move(responder));
            } else {
                // The behaviour text is itself the status, so "404" is answered with 404.
                responder.write(QHttpServerResponder::StatusCode(m_behaviour.toInt()));
            }
        });
        m_port = m_server->listen(QHostAddress::LocalHost);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int requests() const { return m_requests; }
    bool holding() const { return m_held.has_value(); }
    // Valid only while holding() is true, since the optional is used without a check.
    void release()
    {
        m_held->write(QHttpServerResponder::StatusCode::Ok);
        m_held.reset();
    }

private:
    QString m_behaviour;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    int m_requests = 0;
    std::optional<QHttpServerResponder> m_held;
};

}  // namespace

class TestDomainCheck : public QObject {
    Q_OBJECT

private:
    // The position is the same in the behaviours, in this list and in the candidates, so an index
    // names one server in all three.
    std::vector<std::unique_ptr<ProbeServer>> m_servers;
    std::unique_ptr<ProviderContainer> m_container;

    // Servers of these behaviours, and a container whose candidates they are.
    void serve(const QStringList& behaviours)
    {
        m_servers.clear();
        QStringList bases;
        for (const QString& b : behaviours) {
            m_servers.push_back(std::make_unique<ProbeServer>(b));
            bases << m_servers.back()->base();
        }
        // The candidates are overridden before anything reads the notifier's provider, so the
        // notifier sees these addresses.
        m_container = std::make_unique<ProviderContainer>();
        m_container->overrideWith(apiBaseCandidatesProvider, [bases](Ref&) { return new ValueHolder<QStringList>(bases); });
    }

    DomainCheckNotifier* start(const QStringList& behaviours)
    {
        serve(behaviours);
        return m_container->read(domainCheckNotifierProvider);
    }

private slots:
    void cleanup()
    {
        // The container goes first, so the notifier is gone before the servers it asks.
        m_container.reset();
        m_servers.clear();
    }

    void chosenAddress_data()
    {
        // The expected server is given by index, and -1 means that any candidate will do. Only 200
        // wins: in "none answers" the 204 is passed over and index 0 is the fallback.
        QTest::addColumn<QStringList>("behaviours");
        QTest::addColumn<int>("chosen");
        QTest::newRow("only the third answers") << QStringList{"refuse", "500", "200"} << 2;
        QTest::newRow("none answers") << QStringList{"refuse", "204", "404"} << 0;
        QTest::newRow("redirect to 200 counts") << QStringList{"204", "redirect", "refuse"} << 1;
        // Three good servers race, so the winner is not fixed and the test only asks that it is
        // one of them.
        QTest::newRow("first of several") << QStringList{"200", "200", "200"} << -1;
    }
    void chosenAddress()
    {
        QFETCH(QStringList, behaviours);
        QFETCH(int, chosen);
        DomainCheckNotifier* notifier = start(behaviours);
        const QString value = QCoro::waitFor(notifier->chosen());
        if (chosen >= 0)
            QCOMPARE(value, m_servers[chosen]->base());
        else
            QVERIFY(notifier->candidates().contains(value));
        QCOMPARE(notifier->state().value(), value);
    }

    void lateAnswerAfterTheStartupGaveUp()
    {
        ScopedFakeClock clock;
        serve({"hold", "500", "refuse"});

        // The start-up's step waits 5 s; the probes begin a second into it.
        ProviderContainer* container = m_container.get();
        // The lambda reads its capture from the closure after the wait, so it has to stay a local
        // that outlives its task.
        auto probeLater = [container]() -> QCoro::Task<QString> {
            co_await Clock::instance().sleep(1000);
            co_return co_await container->read(domainCheckNotifierProvider)->chosen();
        };
        // The outer optional says that the step ended; an empty inner one says that it ran out of
        // time.
        std::optional<std::optional<QString>> waited;
        auto step = [&]() -> QCoro::Task<void> { waited = co_await withTimeout(probeLater(), 5000); };
        // Runs up to its first wait, which sets both the 1000 ms sleep and the 5000 ms limit on
        // the fake clock at time zero.
        auto task = step();
        clock->advance(1000);
        QTRY_VERIFY(m_servers[0]->holding());
        // 1000 + 4000 reaches the 5000 ms limit, when the probes have been out for only 4000 ms.
        clock->advance(4000);
        QTRY_VERIFY(waited.has_value());
        QCOMPARE(*waited, std::nullopt);
        DomainCheckNotifier* notifier = m_container->read(domainCheckNotifierProvider);
        // The notifier keeps waiting after the start-up gave up, because the held server can still
        // answer.
        QVERIFY(notifier->state().isLoading());

        // The other two candidates cannot win with 500 and a refused connection, so the value has
        // to come from this late 200.
        m_servers[0]->release();
        QTRY_COMPARE(notifier->state().kind(), AsyncValue<QString>::Kind::Data);
        QCOMPARE(notifier->state().value(), m_servers[0]->base());
    }
};

QTEST_GUILESS_MAIN(TestDomainCheck)
#include "tst_domain_check.moc"
