// Run by uikit_harness, never on its own: each row loads a page through the
// harness and checks nothing itself. A row must fail exactly when its page
// makes QML warn.

#include "support/screen_harness.h"

#include <QtTest>

using namespace qel::test;

class Probe : public QObject {
    Q_OBJECT

private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("click");
        QTest::newRow("clean") << QByteArray("import QtQuick\nItem { objectName: \"page\" }") << QString();
        QTest::newRow("binding error")
            << QByteArray("import QtQuick\nItem { property int n: missing.count }") << QString();
        QTest::newRow("type error")
            << QByteArray("import QtQuick\nItem { property int n: \"many\" * undefined; width: \"wide\" }")
            << QString();
        QTest::newRow("console warning")
            << QByteArray("import QtQuick\nItem { Component.onCompleted: console.warn(\"careful\") }") << QString();
        QTest::newRow("unknown type") << QByteArray("import QtQuick\nItem { Nonexistent {} }") << QString();
        QTest::newRow("error in a handler")
            << QByteArray("import QtQuick\nMouseArea { objectName: \"area\"; onClicked: nothing.happens() }")
            << QStringLiteral("area");
    }
    void load()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, click);
        UiHarness ui;
        ui.loadQml(qml);
        if (!click.isEmpty())
            ui.click(click);
    }
};

QTEST_MAIN(Probe)
#include "probe_harness.moc"
