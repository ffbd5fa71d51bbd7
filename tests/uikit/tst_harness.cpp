// The harness itself: it finds, clicks and types through a real window,
// and a test that makes QML warn fails (checked on a probe run apart).

#include "support/screen_harness.h"

#include <QProcess>
#include <QtTest>

using namespace qel::test;

// Checks the harness from two sides. Its failing behaviour is observed in a separate probe
// process, since a failure wanted here would fail this test too; finding, clicking, typing and
// taking warnings are tried directly on small pages in a UiHarness.
class TestHarness : public QObject {
    Q_OBJECT

private slots:
    void failsOnEveryQmlWarning()
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(QEL_HARNESS_PROBE), {});
        QVERIFY(probe.waitForFinished(60'000));
        const QString out = QString::fromUtf8(probe.readAll());
        // The probe has six rows and only the clean one passes, which leaves five failures.
        QVERIFY2(probe.exitCode() == 5, qPrintable(out));  // QtTest exits with the number of failures
        QVERIFY2(out.contains(QLatin1String("PASS   : Probe::load(clean)")), qPrintable(out));
        // The count alone could hide one row passing while another fails twice, so each is looked
        // up by name.
        for (const char* row : {"binding error", "type error", "console warning", "unknown type", "error in a handler"})
            QVERIFY2(out.contains(QStringLiteral("FAIL!  : Probe::load(%1)").arg(QLatin1String(row))), row);
    }

    void acceptsWarningsTheTestTakes()
    {
        UiHarness ui;
        QVERIFY(!ui.loadQml("import QtQuick\nItem { Nonexistent {} }"));
        // Taking the expected warning hands it to the test, so it no longer counts as a failure.
        const QStringList taken = ui.takeWarnings();
        QCOMPARE(taken.size(), 1);
        QVERIFY(taken.first().contains(QLatin1String("Nonexistent is not a type")));
    }

    void findsClicksAndTypes()
    {
        UiHarness ui;
        QQuickItem* root = ui.loadQml(R"(
import QtQuick
Column {
    property int clicks: 0
    Rectangle {
        objectName: "button"; width: 120; height: 40
        MouseArea { anchors.fill: parent; onClicked: clicks++ }
    }
    Rectangle { objectName: "hidden"; visible: false; width: 10; height: 10 }
    TextInput { objectName: "field"; width: 200; height: 30 }
})");
        QVERIFY(root);
        QVERIFY(ui.click(QStringLiteral("button")));
        QCOMPARE(root->property("clicks").toInt(), 1);
        // A click reports false both for an item that is hidden and for a name that is not there.
        QVERIFY(!ui.click(QStringLiteral("hidden")));
        QVERIFY(!ui.click(QStringLiteral("absent")));
        QVERIFY(ui.type(QStringLiteral("field"), QStringLiteral("Grüße 你好")));
        QCOMPARE(ui.find(QStringLiteral("field"))->property("text").toString(), QStringLiteral("Grüße 你好"));
        // No item is named here: the key goes to the field that type() left focused and removes
        // one whole character, 好, not one byte of it.
        ui.key(Qt::Key_Backspace);
        QCOMPARE(ui.find(QStringLiteral("field"))->property("text").toString(), QStringLiteral("Grüße 你"));
    }
};

QTEST_MAIN(TestHarness)
#include "tst_harness.moc"
