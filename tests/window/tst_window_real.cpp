/*
 * Runs the controller against a real QWindow through QtWindowManager, checking that geometry,
 * title, visibility and close requests reach the window. The steps share one window and build on
 * each other, so their order matters.
 */
#include "feature/desktop/desktop_window_controller.h"

#include <QWindow>
#include <QtTest>

using namespace qel;

class WindowRealTest : public QObject {
    Q_OBJECT
private slots:
    void preparedWindowHasSizeMinimumAndTitle()
    {
        QWindow window;
        QtWindowManager wm(&window);
        DesktopPlatform platform;
        platform.windowManager = &wm;
        DesktopWindowController controller(platform);
        controller.init();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.title(), QStringLiteral("QEL"));
        QCOMPARE(window.minimumSize(), QSize(400, 740));
        // Retried because the window system may apply the size some time after the window is
        // exposed.
        QTRY_COMPARE(window.size(), QSize(400, 740));
        QVERIFY(window.isVisible());

        // With prevent-close on, closing only reaches the shell's handler.
        int closeRequests = 0;
        wm.setPreventClose(true);
        wm.setCloseHandler([&] { ++closeRequests; });
        window.close();
        QCOMPARE(closeRequests, 1);
        QVERIFY(window.isVisible());

        // Still hides the window although prevent-close is on.
        controller.close();
        QVERIFY(!window.isVisible());
        controller.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

QTEST_MAIN(WindowRealTest)
#include "tst_window_real.moc"
