// Toasts raised from C++ as any service or the tray does: how long each
// kind stays on the fake clock, the single loading card, hide, the glyph
// colours per palette, and the service layer's error sink.

#include "core/network/toast_sink.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"

#include <QSignalSpy>
#include <limits>
#include <QtTest>

using namespace qel;

namespace {

// Raises toasts through the Toast object of a fresh container and moves a fake clock by hand, so
// stays of seconds are checked to the millisecond without waiting. Most slots read back the
// messages on show, oldest first, with shown(), or look at single rows of the active list. The
// loading card and the floating message are kept apart from that list and are read through their
// own getters. The last slot enters by the sinks that services and links use and looks for the
// result in the same Toast.
QStringList shown(Toast& toast)
{
    QStringList out;
    for (const auto& item : toast.active()->items())
        out << item.message;
    return out;
}

}  // namespace

class TestToasts : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The fake clock is in place before the container and its Toast exist, so no timer of
        // theirs can start on real time.
        m_clock = std::make_unique<ScopedFakeClock>();
        m_container = std::make_unique<ProviderContainer>();
        // The container owns the Toast; the pointer is good only until cleanup() and is fetched
        // anew for each run.
        m_toast = m_container->read(toastProvider);
    }
    void cleanup()
    {
        // Torn down in reverse order, so the container goes while the fake clock is still there.
        m_container.reset();
        m_clock.reset();
    }

    void durations_data()
    {
        QTest::addColumn<ToastKind>("kind");
        QTest::addColumn<int>("requested");  // 0: the kind's own
        QTest::addColumn<int>("stays");
        QTest::newRow("info") << ToastKind::Info << 0 << 2500;
        QTest::newRow("warning") << ToastKind::Warning << 0 << 2500;
        QTest::newRow("success") << ToastKind::Success << 0 << 2000;
        QTest::newRow("error") << ToastKind::Error << 0 << 3000;
        QTest::newRow("error for 5 s") << ToastKind::Error << 5000 << 5000;
        QTest::newRow("info for 1 s") << ToastKind::Info << 1000 << 1000;
        QTest::newRow("negative means the default") << ToastKind::Success << -5 << 2000;
        // The largest int is cut to the ceiling, so even this toast leaves in the end.
        QTest::newRow("for ever is the ceiling") << ToastKind::Info << std::numeric_limits<int>::max()
                                                 << Toast::kMaxDurationMs;
    }
    void durations()
    {
        QFETCH(ToastKind, kind);
        QFETCH(int, requested);
        QFETCH(int, stays);
        m_toast->show(kind, QStringLiteral("message"), requested);
        QCOMPARE(shown(*m_toast), QStringList{QStringLiteral("message")});
        const QModelIndex row = m_toast->active()->index(0);
        QCOMPARE(row.data(ToastList::KindRole).toInt(), int(kind));
        QCOMPARE(row.data(ToastList::StatusColorRole).value<QColor>(), toastStyle(kind).status);
        (*m_clock)->advance(stays - 1);
        // One millisecond before its time the toast must still be there and on the next it must be
        // gone: for info, present at 2499 and absent at 2500.
        QCOMPARE(m_toast->active()->rowCount(), 1);
        (*m_clock)->advance(1);
        QCOMPARE(m_toast->active()->rowCount(), 0);
    }

    void severalAtOnceLeaveInTheirOwnTime()
    {
        m_toast->error(QStringLiteral("e"));    // 3000
        m_toast->success(QStringLiteral("s"));  // 2000
        m_toast->info(QStringLiteral("i"));     // 2500
        // The list keeps the order in which toasts were raised, not the order in which they will
        // leave.
        QCOMPARE(shown(*m_toast), (QStringList{"e", "s", "i"}));
        (*m_clock)->advance(2000);
        QCOMPARE(shown(*m_toast), (QStringList{"e", "i"}));
        (*m_clock)->advance(500);
        // 2500 ms have passed: info has gone, and error has 500 left of its 3000.
        QCOMPARE(shown(*m_toast), QStringList{"e"});
        (*m_clock)->advance(500);
        QVERIFY(shown(*m_toast).isEmpty());
    }

    // One event, one toast: the same kind and text again while it shows
    // adds nothing and does not lengthen it; another kind is another toast.
    void sameToastWhileShownIsNotShownAgain()
    {
        const quint64 first = m_toast->show(ToastKind::Error, QStringLiteral("Session expired"));
        (*m_clock)->advance(1000);
        // A repeat returns the id of the toast already showing, so a caller can still dismiss it.
        QCOMPARE(m_toast->show(ToastKind::Error, QStringLiteral("Session expired")), first);
        m_toast->warning(QStringLiteral("Session expired"));
        QCOMPARE(shown(*m_toast), (QStringList{"Session expired", "Session expired"}));
        (*m_clock)->advance(2000);
        // The error was raised at 0 and ends at 3000, which is now; had the repeat at 1000
        // lengthened it, it would stay until 4000. The warning was raised at 1000 and ends at
        // 3500.
        QCOMPARE(shown(*m_toast), QStringList{"Session expired"});  // the warning, 500 ms to go
        (*m_clock)->advance(500);
        m_toast->error(QStringLiteral("Session expired"));  // gone before: shown anew
        QCOMPARE(shown(*m_toast), QStringList{"Session expired"});
    }

    // A flood keeps the newest few; a toast taken down goes at once.
    void fewAtOnceNewestKept()
    {
        // Each id sits at the index its message names, so ids[7] is toast "7".
        QList<quint64> ids;
        for (int i = 0; i < 10; ++i)
            ids << m_toast->show(ToastKind::Info, QString::number(i));
        // Four are kept; each further toast pushes out the oldest, so 0 to 5 have gone.
        QCOMPARE(shown(*m_toast), (QStringList{"6", "7", "8", "9"}));
        m_toast->dismiss(ids[7]);
        m_toast->dismiss(ids[0]);  // gone already: nothing happens
        QCOMPARE(shown(*m_toast), (QStringList{"6", "8", "9"}));
        (*m_clock)->advance(2500);
        // All were raised at the same moment on the fake clock, so those left end together.
        QVERIFY(shown(*m_toast).isEmpty());
    }

    void oneLoadingCard()
    {
        QSignalSpy loadingChanged(m_toast, &Toast::loadingChanged);
        m_toast->loading(QStringLiteral("Paying..."));
        m_toast->loading(QStringLiteral("Confirming the order..."));
        QVERIFY(m_toast->loadingShown());
        QCOMPARE(m_toast->loadingMessage(), QStringLiteral("Confirming the order..."));
        // Each call signals, the second too, though it only changes the text of the card already
        // open.
        QCOMPARE(loadingChanged.size(), 2);
        (*m_clock)->advance(60'000);  // stays until hidden
        QVERIFY(m_toast->loadingShown());

        m_toast->hide();
        QVERIFY(!m_toast->loadingShown());
        // Loading again after hide() must open the card, so hide() may not leave it blocked.
        m_toast->loading(QStringLiteral("Again"));  // a new card after hide
        QVERIFY(m_toast->loadingShown());
        QCOMPARE(m_toast->loadingMessage(), QStringLiteral("Again"));
    }

    void hideTakesEverythingShownBeforeIt()
    {
        m_toast->hide();  // nothing shown: nothing happens
        m_toast->loading(QStringLiteral("Loading"));
        m_toast->error(QStringLiteral("before"));
        m_toast->info(QStringLiteral("before too"));
        // One call clears both the loading card and the timed toasts.
        m_toast->hide();
        QVERIFY(!m_toast->loadingShown());
        QVERIFY(shown(*m_toast).isEmpty());

        m_toast->warning(QStringLiteral("after"));
        (*m_clock)->advance(2499);
        // The new toast gets its full 2500 ms: neither hide() nor the timers of the toasts it
        // removed may cut that short.
        QCOMPARE(shown(*m_toast), QStringList{"after"});
        (*m_clock)->advance(1);
        QVERIFY(shown(*m_toast).isEmpty());
    }

    void glyphColours_data()
    {
        QTest::addColumn<ToastKind>("kind");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("glyph");
        // On dark the status colour itself; on light the palette's text colour.
        QTest::newRow("error dark") << ToastKind::Error << true << 0xFFEF6F8Fu;
        // The light rows expect the same values as the light palette's danger, accentText, success
        // and warning roles.
        QTest::newRow("error light") << ToastKind::Error << false << 0xFFBE123Cu;
        QTest::newRow("info light") << ToastKind::Info << false << 0xFF4338CAu;
        // On dark the glyph is the kind's status colour, not the palette's accentText, which is
        // 0xFF818CF8 there.
        QTest::newRow("info dark") << ToastKind::Info << true << 0xFF6366F1u;
        QTest::newRow("success light") << ToastKind::Success << false << 0xFF047857u;
        QTest::newRow("warning light") << ToastKind::Warning << false << 0xFFB45309u;
        QTest::newRow("warning dark") << ToastKind::Warning << true << 0xFFF97316u;
    }
    void glyphColours()
    {
        QFETCH(ToastKind, kind);
        QFETCH(bool, dark);
        QFETCH(quint32, glyph);
        QCOMPARE(toastGlyphColor(toastStyle(kind).status, QelTone::of(dark)).rgba(), glyph);
    }

    // What the service layer and the link handling raise reaches the toasts.
    void serviceErrorsAndLinkToasts()
    {
        // Held through the ToastSink base, so the calls go through the interface and not the UI
        // class.
        std::shared_ptr<ToastSink> sink = std::make_shared<UiToastSink>(*m_container);
        sink->error(QStringLiteral("The service is not reachable"), 4000);
        QCOMPARE(shown(*m_toast), QStringList{"The service is not reachable"});
        QCOMPARE(m_toast->active()->index(0).data(ToastList::KindRole).toInt(), int(ToastKind::Error));
        (*m_clock)->advance(3999);
        QCOMPARE(m_toast->active()->rowCount(), 1);
        (*m_clock)->advance(1);
        QCOMPARE(m_toast->active()->rowCount(), 0);

        struct Context : ViewLinkContext {
            using ViewLinkContext::ViewLinkContext;
            // Opening a page plays no part here, so the override is a coroutine that finishes at
            // once.
            QCoro::Task<void> pushWebPage(WebPageRequest) override { co_return; }
        } context(*m_container, nullptr);
        QVERIFY(!context.isShown());  // no view: nothing to show on
        context.showToast(QStringLiteral("Copied"));
        // Link toasts go to the single floating message, not to the active list, so a second one
        // overwrites the first.
        QCOMPARE(m_toast->floatingMessage(), QStringLiteral("Copied"));
        context.showToast(QStringLiteral("Copied again"));  // replaces the one shown
        QCOMPARE(m_toast->floatingMessage(), QStringLiteral("Copied again"));
        (*m_clock)->advance(Toast::kFloatingMs);
        // No time passes between the two messages, so one full floating period clears the later
        // one.
        QVERIFY(m_toast->floatingMessage().isEmpty());
    }

private:
    // Members are destroyed in reverse order, so with the clock declared first the container goes
    // before it, as in cleanup().
    std::unique_ptr<ScopedFakeClock> m_clock;
    std::unique_ptr<ProviderContainer> m_container;
    Toast* m_toast = nullptr;
};

QTEST_MAIN(TestToasts)
#include "tst_toasts.moc"
