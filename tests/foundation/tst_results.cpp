/*
 * Checks how errors, streams, records and timeouts behave when seen from a caller. Thrown errors
 * must come back as failure values, and a stream must go on after one. Records are compared,
 * copied, printed and written as JSON. The timeout tests start coroutines without waiting for
 * them, then advance a fake clock and look at what has landed in local variables. Those locals and
 * the coroutine lambdas must therefore outlive the work they started.
 */
#include "foundation/model/record.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/exception_handler.h"
#include "foundation/utils/timeout.h"
#include "support/gate.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace qel;

// Outside the anonymous namespace so the stack trace can name it.
[[noreturn]] void throwText() { throw QelError(QStringLiteral("boom")); }

namespace {

struct SampleFailure {
    QString kind;
    QString error;
    QString stackTrace;
    bool operator==(const SampleFailure&) const = default;
};

// Has the shape the handlers expect of their error callback: the error text first, then the stack
// trace.
SampleFailure unexpectedFailure(const QString& e, const QString& s) { return {QStringLiteral("unexpected"), e, s}; }

template <class T>
T runSync(QCoro::Task<T> task)
{
    // Runs an event loop until the task is done. A task asleep on a fake clock would hang here,
    // since nobody could advance that clock meanwhile.
    return QCoro::waitFor(std::move(task));
}


enum class Mode { Smart, Global };
// Supplies the word for the mode in both the printed form and the JSON.
QString enumName(Mode m) { return m == Mode::Smart ? QStringLiteral("smart") : QStringLiteral("global"); }

struct Sample {
    QString name;
    std::optional<int> listenPort;
    bool enabled = false;
    double ratio = 0;
    QList<QString> tags;
    Mode mode = Mode::Smart;
    // The printed form and the JSON both follow the order of this list.
    QEL_RECORD(Sample, name, listenPort, enabled, ratio, tags, mode)
};

}  // namespace

class ResultsTest : public QObject {
    Q_OBJECT
private slots:
    void failurePassesThrough()
    {
        bool onErrorCalled = false;
        // The body returns a failure without throwing, so it must arrive unchanged and the
        // callback must stay unused.
        auto r = runSync(exceptionHandler<int, SampleFailure>(
            []() -> Deferred<int, SampleFailure> { co_return std::unexpected(SampleFailure{"own", "x", ""}); },
            [&](const QString& e, const QString& s) {
                onErrorCalled = true;
                return unexpectedFailure(e, s);
            }));
        QVERIFY(!r);
        QCOMPARE(r.error().kind, QStringLiteral("own"));
        QVERIFY(!onErrorCalled);
    }

    void thrownErrorBecomesUnexpected_data()
    {
        QTest::addColumn<bool>("afterAwait");
        // The two rows throw before the first suspension and after resuming from one; both must
        // end as the same failure.
        QTest::newRow("synchronous throw") << false;
        QTest::newRow("throw after an await") << true;
    }

    void thrownErrorBecomesUnexpected()
    {
        QFETCH(bool, afterAwait);
        auto r = runSync(exceptionHandler<int, SampleFailure>(
            [afterAwait]() -> Deferred<int, SampleFailure> {
                if (afterAwait)
                    co_await Clock::instance().sleep(1);
                // Does not return, so no co_return is needed; the co_await above already makes the
                // lambda a coroutine.
                throwText();
            },
            unexpectedFailure));
        QVERIFY(!r);
        QCOMPARE(r.error().kind, QStringLiteral("unexpected"));
        QCOMPARE(r.error().error, QStringLiteral("boom"));
        QVERIFY2(r.error().stackTrace.contains(QStringLiteral("throwText")), qPrintable(r.error().stackTrace));
    }

    void deferredWrapperCatches()
    {
        auto body = []() -> Deferred<int, SampleFailure> {
            // The co_return below is never reached, but it makes this lambda a coroutine. Without
            // it the exception would leave body() directly and never get into the task that
            // handleExceptions() is given.
            throw std::runtime_error("bad");
            co_return 1;
        };
        auto r = runSync(handleExceptions<int, SampleFailure>(body(), unexpectedFailure));
        QVERIFY(!r);
        QCOMPARE(r.error().error, QStringLiteral("bad"));
        auto ok = runSync(handleExceptions<int, SampleFailure>(
            []() -> Deferred<int, SampleFailure> { co_return 5; }(), unexpectedFailure));
        QCOMPARE(ok.value(), 5);
    }

    void streamErrorBecomesValueAndStreamGoesOn()
    {
        StreamController<int> source;
        QList<QString> seen;
        bool done = false;
        // The empty second callback is the one for errors: they arrive as failed results in the
        // first.
        auto sub = handleExceptions<int, SampleFailure>(source.stream(), unexpectedFailure)
                       .listen([&](const Result<int, SampleFailure>& r) {
                           seen << (r ? QString::number(*r) : QStringLiteral("failure:") + r.error().error);
                       },
                               {}, [&] { done = true; });
        source.addError({QStringLiteral("oops"), {}});
        source.add(1);
        source.add(2);
        source.close();
        // The events were delivered while they were being added, with no turn of the event loop,
        // and the error did not end the stream.
        QCOMPARE(seen, (QList<QString>{"failure:oops", "1", "2"}));
        QVERIFY(done);
    }

    void broadcastStartsAndStopsItsProducer()
    {
        StreamController<int> c;
        int starts = 0, stops = 0;
        c.setOnListen([&] { ++starts; });
        c.setOnCancel([&] { ++stops; });
        auto a = c.stream().listen([](int) {});
        // map() leads to the same source, so this is its second listener and must not start the
        // producer again. Only when both have cancelled may the producer stop.
        auto b = c.stream().map([](int v) { return v * 2; }).listen([](int) {});
        QCOMPARE(starts, 1);
        a.cancel();
        QCOMPARE(stops, 0);
        b.cancel();
        QCOMPARE(stops, 1);
    }

    void recordPrintedFormEqualityAndJson()
    {
        Sample s{"edge", std::nullopt, true, 30.0, {"a", "b"}, Mode::Global};
        QCOMPARE(s.toString(),
                 QStringLiteral("Sample(name: edge, listenPort: null, enabled: true, ratio: 30.0, tags: [a, b], mode: global)"));
        // The change is made to a copy; s keeps its empty port, which is why the two differ.
        Sample t = s.copyWith([](Sample& r) { r.listenPort = 13334; });
        QVERIFY(s != t);
        QCOMPARE(t.listenPort.value(), 13334);
        QVERIFY(t == s.copyWith([](Sample& r) { r.listenPort = 13334; }));

        const Json j = record::toJson(t);
        // listenPort is written as listen_port and the mode as its word, while 30.0 keeps its
        // decimal.
        QCOMPARE(QString::fromStdString(j.dump()),
                 QStringLiteral(R"({"name":"edge","listen_port":13334,"enabled":true,"ratio":30.0,"tags":["a","b"],"mode":"global"})"));
    }

    void timeoutStopsOnlyTheWaiting()
    {
        ScopedFakeClock clock;
        bool lateResultLanded = false;
        // A coroutine lambda reaches its captures through the lambda object, so it is kept in a
        // named variable until the work is over.
        auto slow = [&]() -> QCoro::Task<int> {
            co_await Clock::instance().sleep(4000);
            lateResultLanded = true;
            co_return 4;
        };
        // The outer optional tells whether the wait has ended, the inner one whether a result came
        // in time.
        std::optional<std::optional<int>> outcome;
        auto waiter = [&]() -> QCoro::Task<void> { outcome = co_await withTimeout(slow(), 3000); };
        waiter();
        clock->advance(2999);
        QVERIFY(!outcome);
        clock->advance(1);
        QVERIFY(outcome && !outcome->has_value());
        // Brings the time to 4000 ms, when the slow task ends by itself: the timeout gave up
        // waiting but did not cancel the work.
        clock->advance(1000);
        QVERIFY(lateResultLanded);

        // A task without a result gives a plain bool: true when it ended in time.
        std::optional<bool> finished;
        auto quick = []() -> QCoro::Task<void> { co_await Clock::instance().sleep(10); };
        auto waiter2 = [&]() -> QCoro::Task<void> { finished = co_await withTimeout(quick(), 3000); };
        waiter2();
        clock->advance(10);
        QCOMPARE(finished, std::optional<bool>(true));
        // The 3000 ms timeout must be withdrawn once the task ends at 10 ms, or its timer would
        // still be pending here.
        QCOMPARE(clock->pendingTimers(), 0);

        QString thrown;
        auto failing = []() -> QCoro::Task<int> {
            // One millisecond beyond the limit, so the timeout comes first.
            co_await Clock::instance().sleep(3001);
            co_return 1;
        };
        auto waiter3 = [&]() -> QCoro::Task<void> {
            try {
                co_await withTimeoutOrThrow(failing(), 3000);
            } catch (const TimeoutError& e) {
                thrown = e.message();
            }
        };
        waiter3();
        clock->advance(3000);
        QCOMPARE(thrown, QStringLiteral("TimeoutException after 0:00:03.000000: Future not completed"));
        // Lets the failing task reach its end at 3001 ms while the clock still exists.
        clock->advance(10);
    }

    // A test's fake clock may end while work that started on it goes on:
    // that work must not touch the clock afterwards (the clock is freed on
    // the heap so a stale call lands on freed memory).
    void workOutlivesItsClock()
    {
        auto clock = std::make_unique<FakeClock>();
        Clock::setInstance(clock.get());
        Timer timer;
        timer.start(1000, [] {});
        QVERIFY(timer.isActive());
        test::Gate gate;
        auto held = [&]() -> QCoro::Task<int> {
            co_await gate.pass();
            co_return 7;
        };
        std::optional<std::optional<int>> outcome;
        auto waiter = [&]() -> QCoro::Task<void> { outcome = co_await withTimeout(held(), 3000); };
        waiter();

        clock.reset();
        Clock::setInstance(nullptr);
        // With its clock gone the timer must count as inactive, and the stop() that follows must
        // do no harm.
        QVERIFY(!timer.isActive());
        timer.stop();
        gate.open();
        QTRY_VERIFY(outcome.has_value());
        // The result arrives although the clock that held the 3000 ms limit no longer exists.
        QCOMPARE(*outcome, std::optional<int>(7));
    }

    void fakeClockRunsTimersInOrder()
    {
        // Used directly and not installed as the shared instance.
        FakeClock clock;
        QList<int> order;
        clock.startTimer(200, [&] { order << 2; });
        clock.startTimer(100, [&] { order << 1; });
        const auto repeating = clock.startTimer(150, [&] { order << 15; }, true);
        clock.advance(99);
        QVERIFY(order.isEmpty());
        // Reaches 350 ms. The timers fire at 100 (1), 150 (15), 200 (2) and 300 (15 again), by due
        // time and not in the order they were started.
        clock.advance(251);
        QCOMPARE(order, (QList<int>{1, 15, 2, 15}));
        clock.cancelTimer(repeating);
        clock.advance(1000);
        QCOMPARE(order.size(), 4);
        // 99 + 251 + 1000: time moves by the full amount even when no timer is left to run.
        QCOMPARE(clock.elapsedMs(), 1350);
    }
};

QTEST_GUILESS_MAIN(ResultsTest)
#include "tst_results.moc"
