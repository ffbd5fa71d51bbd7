// The development build's window driver over a real window: a click reaches
// the item under it as a user's click does, and two clicks in a row are two
// clicks, not a double click.

#include "core/ui/window_driver.h"
#include "support/screen_harness.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

class TestWindowDriver : public QObject {
    Q_OBJECT

private slots:
    void clicksReachTheItem()
    {
        QTemporaryDir dir;
        qputenv("QEL_UI_DRIVER", QFile::encodeName(dir.filePath(QStringLiteral("driver"))));
        std::unique_ptr<WindowDriver> driver(WindowDriver::startFromEnvironment(nullptr));
        qunsetenv("QEL_UI_DRIVER");
        if (!driver)
            QSKIP("release builds have no window driver");

        test::UiHarness ui;
        QQuickItem* root = ui.loadQml(R"(
            import QtQuick
            Item {
                property int clicks: 0
                property int doubleClicks: 0
                Flickable {
                    anchors.fill: parent
                    contentHeight: 2000
                    MouseArea {
                        objectName: "target"
                        x: 100; y: 300; width: 120; height: 48
                        onClicked: ++parent.parent.parent.clicks
                        onDoubleClicked: ++parent.parent.parent.doubleClicks
                    }
                }
            }
        )");
        QVERIFY(root);
        const QJsonObject clicked = driver->run({{QStringLiteral("click"), QStringLiteral("target")}});
        QVERIFY(clicked.value(QStringLiteral("ok")).toBool());
        QVERIFY(driver->run({{QStringLiteral("click"), QStringLiteral("target")}}).value(QStringLiteral("ok")).toBool());
        QTRY_COMPARE(root->property("clicks").toInt(), 2);
        QCOMPARE(root->property("doubleClicks").toInt(), 0);
        QVERIFY(!driver->run({{QStringLiteral("click"), QStringLiteral("nothing")}}).value(QStringLiteral("ok")).toBool());
    }
};

QTEST_MAIN(TestWindowDriver)
#include "tst_window_driver.moc"
