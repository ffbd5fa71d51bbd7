/*
 * Checks how long values built through providers live: built on first read, shared within a
 * container, released when nobody listens, rebuilt when an input changes. The providers are
 * globals whose builders count their runs, and init() sets these counts back before each test.
 * Each test makes its own ProviderContainer, so no holder passes from one test to the next. Tests
 * that depend on delays put a ScopedFakeClock in place first and move time by hand.
 */
#include "foundation/providers/provider_container.h"
#include "foundation/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace qel;

namespace {

int g_counterBuilds = 0;
// Has no autoDispose, unlike the screen and grace providers below.
const Provider<ValueHolder<int>> counterProvider("counterProvider", [](Ref&) {
    ++g_counterBuilds;
    return new ValueHolder<int>(0);
});

int g_screenBuilds = 0;
const Provider<ValueHolder<int>> screenProvider(
    "screenProvider",
    [](Ref&) {
        ++g_screenBuilds;
        return new ValueHolder<int>(7);
    },
    {.autoDispose = true});

int g_graceBuilds = 0;
const Provider<ValueHolder<int>> graceProvider(
    "graceProvider",
    [](Ref& ref) {
        ++g_graceBuilds;
        // Keeps the holder for 20 s after its last listener has gone; a listener who returns
        // within that time finds the same holder.
        ref.disposeDelay(20'000);
        return new ValueHolder<int>(1);
    },
    {.autoDispose = true});

int g_doubledBuilds = 0;
const Provider<ValueHolder<int>> doubledProvider("doubledProvider", [](Ref& ref) {
    ++g_doubledBuilds;
    // watch() and not read(): it ties this value to the counter, so a change there runs this
    // builder again.
    return new ValueHolder<int>(ref.watch(counterProvider)->value() * 2);
});

// A holder whose work outlives a co_await: it must notice it was released.
class SlowHolder : public Holder {
public:
    int* finished;
    int* abandoned;
    SlowHolder(int* f, int* a) : finished(f), abandoned(a) {}
    QCoro::Task<void> work()
    {
        // Taken before the wait: Qt sets a QPointer to null when its object is destroyed.
        QPointer<SlowHolder> self(this);
        co_await Clock::instance().sleep(1000);
        if (!self) {
            ++*abandoned;
            co_return;
        }
        ++*self->finished;
    }
};
int g_finished = 0;
int g_abandoned = 0;
const Provider<SlowHolder> slowProvider(
    "slowProvider", [](Ref&) { return new SlowHolder(&g_finished, &g_abandoned); }, {.autoDispose = true});

}  // namespace

class ProvidersTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // QtTest calls init() before every test function; without it the exact counts below would
        // depend on the tests run earlier.
        g_counterBuilds = g_screenBuilds = g_graceBuilds = g_doubledBuilds = 0;
        g_finished = g_abandoned = 0;
    }

    void lazyCreationHappensOnce()
    {
        ProviderContainer c;
        QCOMPARE(g_counterBuilds, 0);
        // exists() only asks; it does not build the holder.
        QVERIFY(!c.exists(counterProvider));
        auto* a = c.read(counterProvider);
        auto* b = c.read(counterProvider);
        QCOMPARE(a, b);
        QCOMPARE(g_counterBuilds, 1);
        QCOMPARE(a->objectName(), QStringLiteral("counterProvider"));
    }

    void listenDeliversChangesAndImmediately()
    {
        ProviderContainer c;
        QList<int> seen;
        // The final true asks for the present value at once, which is why seen holds 0 before
        // anything has changed.
        auto sub = c.listen(counterProvider, [&](ValueHolder<int>* h) { seen << h->value(); }, true);
        QCOMPARE(seen, QList<int>{0});
        c.read(counterProvider)->set(3);
        c.read(counterProvider)->set(3);  // same value: nobody is told
        c.read(counterProvider)->set(4);
        QCOMPARE(seen, (QList<int>{0, 3, 4}));
        sub.cancel();
        c.read(counterProvider)->set(5);
        QCOMPARE(seen.size(), 3);
    }

    void releasedHolderIsRebuiltOnNextRead()
    {
        ProviderContainer c;
        {
            // The subscription ends with this block. As the last listener it takes the holder with
            // it at once, without a turn of the event loop.
            auto sub = c.listen(screenProvider, [](ValueHolder<int>*) {});
            c.read(screenProvider)->set(9);
            QCOMPARE(g_screenBuilds, 1);
        }
        QVERIFY(!c.exists(screenProvider));
        // The 9 went with the old holder; the builder starts again at 7.
        QCOMPARE(c.read(screenProvider)->value(), 7);
        QCOMPARE(g_screenBuilds, 2);
        // Read without anybody listening: released on the next turn of the loop.
        QCoreApplication::processEvents();
        QVERIFY(!c.exists(screenProvider));
    }

    void delayedReleaseIsCancelledByReturningListener()
    {
        // Declared before the container, so it is destroyed after it and outlasts timers the
        // container may still have.
        ScopedFakeClock clock;
        ProviderContainer c;
        auto sub = c.listen(graceProvider, [](ValueHolder<int>*) {});
        c.read(graceProvider)->set(42);
        sub.cancel();
        clock->advance(5'000);
        QVERIFY(c.exists(graceProvider));
        auto back = c.listen(graceProvider, [](ValueHolder<int>*) {});
        // 35 s have now passed since the cancel, well beyond the 20 s delay. The value 42 and the
        // single build show that the return at 5 s called the release off.
        clock->advance(30'000);
        QCOMPARE(c.read(graceProvider)->value(), 42);
        QCOMPARE(g_graceBuilds, 1);

        back.cancel();
        // The delay starts afresh with the second cancel: at 19,999 ms the holder is still there,
        // at 20,000 ms it is gone.
        clock->advance(19'999);
        QVERIFY(c.exists(graceProvider));
        clock->advance(1);
        QVERIFY(!c.exists(graceProvider));
        QCOMPARE(c.read(graceProvider)->value(), 1);
        QCOMPARE(g_graceBuilds, 2);
    }

    void watchRebuildsOnInputChange()
    {
        ProviderContainer c;
        QList<int> seen;
        auto sub = c.listen(doubledProvider, [&](ValueHolder<int>* h) { seen << h->value(); }, true);
        c.read(counterProvider)->set(5);
        // 0 * 2 comes at once, 5 * 2 after the rebuild. The listener was added before the rebuild
        // and still hears of the new holder.
        QCOMPARE(seen, (QList<int>{0, 10}));
        QCOMPARE(g_doubledBuilds, 2);
        QCOMPARE(c.read(doubledProvider)->value(), 10);
    }

    void overrideReplacesBuilder()
    {
        ProviderContainer c;
        // Set before the first read. The doubled value then works from 100, and the provider's own
        // builder never runs.
        c.overrideWith(counterProvider, [](Ref&) { return new ValueHolder<int>(100); });
        QCOMPARE(c.read(doubledProvider)->value(), 200);
        QCOMPARE(g_counterBuilds, 0);
    }

    void coroutineStopsWhenHolderIsReleased()
    {
        ScopedFakeClock clock;
        ProviderContainer c;
        {
            auto sub = c.listen(slowProvider, [](SlowHolder*) {});
            // Runs up to its first wait right here; the returned task is dropped, and the rest
            // follows when the clock moves.
            c.read(slowProvider)->work();
        }
        QVERIFY(!c.exists(slowProvider));
        clock->advance(1000);
        QCOMPARE(g_abandoned, 1);
        QCOMPARE(g_finished, 0);

        // This subscription lasts to the end of the test, so the holder is still alive when its
        // sleep is over.
        auto sub = c.listen(slowProvider, [](SlowHolder*) {});
        c.read(slowProvider)->work();
        clock->advance(1000);
        QCOMPARE(g_finished, 1);
    }

    void holderChangingWhileUnwatchedSurvivesItsOwnChange()
    {
        ProviderContainer c;
        // Nobody listens, so the holder is due for release, but h stays usable until the event
        // loop turns.
        auto* h = c.read(screenProvider);
        // The change is announced from inside set(): releasing the holder
        // there would free it under its own feet.
        h->set(11);
        QCOMPARE(h->value(), 11);
        QCoreApplication::processEvents();
        QVERIFY(!c.exists(screenProvider));
    }

    void familyGivesOneProviderPerArgument()
    {
        static const ProviderFamily<ValueHolder<QString>, QString> greeting(
            "greetingProvider", [](Ref&, const QString& who) { return new ValueHolder<QString>("hi " + who); });
        ProviderContainer c;
        QCOMPARE(c.read(greeting("a"))->value(), QStringLiteral("hi a"));
        // Equal arguments must give the very same provider object, not merely an equal one, hence
        // the comparison of addresses.
        QCOMPARE(&greeting("a"), &greeting("a"));
        QVERIFY(&greeting("a") != &greeting("b"));
    }
};

QTEST_GUILESS_MAIN(ProvidersTest)
#include "tst_providers.moc"
