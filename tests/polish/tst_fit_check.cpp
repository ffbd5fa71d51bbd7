// The gallery's fit check over small scenes, one per kind of fault it must
// see and one that is laid out well: a dialog's action that its scroll area
// hides, a word broken inside itself, a text drawn below 10 px; and the
// texts an entry declares too long on purpose.

#include "gallery/fit_check.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

using namespace qel;

class TstFitCheck : public QObject {
    Q_OBJECT
private slots:
    void faultsAreSeen_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("report");  // empty: nothing is reported

        const QString dialog = QStringLiteral(R"(
            Popup {
                visible: true; width: 300; height: 200; padding: 0
                contentItem: Column {
                    Flickable {
                        objectName: "body"; clip: true; width: 300; height: %1; contentHeight: content.height
                        Column { id: content; width: 300; Rectangle { width: 10; height: 260 } %2 }
                    }
                    %3
                }
            })");
        const QString cancel = QStringLiteral("Button { text: \"Cancel\" }");
        QTest::newRow("action below a scrolling body") << dialog.arg(200).arg(cancel, QString())
                                                       << "action \"Cancel\": hidden by its scroll area body";
        QTest::newRow("action pinned below the body") << dialog.arg(150).arg(QString(), cancel) << "";

        const QString text = QStringLiteral("Text { width: %1; wrapMode: Text.Wrap; font.pixelSize: 14; text: \"%2\" }");
        QTest::newRow("long word broken") << text.arg(120).arg(QStringLiteral("Hochgeschwindigkeitsverbindung"))
                                          << "broken inside a word";
        QTest::newRow("words wrapped at spaces") << text.arg(120).arg(QStringLiteral("High speed connection for you")) << "";
        QTest::newRow("wrapped at a no-break space")
            << text.arg(120).arg(QStringLiteral("Last active 2026-12-14\u00a008:30")) << "";
        QTest::newRow("CJK broken anywhere")
            << QStringLiteral("Text { width: 70; wrapMode: Text.WrapAnywhere; font.pixelSize: 14; text: \"会員になる。ーーーー。\" }")
            << "broken inside a word";

        const QString fitted = QStringLiteral(
            "Text { width: %1; font.pixelSize: 11; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 5; "
            "text: \"Téléchargement\" }");
        QTest::newRow("shrunk to fit a narrow box") << fitted.arg(50) << "below 10 px";
        QTest::newRow("fits at its size") << fitted.arg(200) << "";
        QTest::newRow("small to begin with") << QStringLiteral("Text { font.pixelSize: 9; text: \"Note\" }")
                                             << "drawn at 9.0 px, below 10 px";
        QTest::newRow("shrunk by a parent's scale")
            << QStringLiteral("Item { scale: 0.8; Text { font.pixelSize: 12; text: \"Note\" } }") << "below 10 px";
    }
    void faultsAreSeen()
    {
        QFETCH(QString, scene);
        QFETCH(QString, report);
        expectReport(scene, {}, report);
    }

    void declaredOverlongTexts_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("report");  // empty: nothing is reported

        const QString elided = QStringLiteral(
            "Text { width: 80; elide: Text.ElideRight; font.pixelSize: 14; text: \"A label long enough to wrap\" }");
        QTest::newRow("declared and cut") << elided << "";
        QTest::newRow("declared but fits")
            << QStringLiteral("Text { font.pixelSize: 14; text: \"A label long enough to wrap\" }")
            << "declared too long, but fits or is not shown";
        QTest::newRow("declared but not shown") << QStringLiteral("Item {}") << "declared too long, but fits or is not shown";
        QTest::newRow("another text still counts")
            << QStringLiteral("Column { %1 Text { width: 40; elide: Text.ElideRight; text: \"Another label\" } }").arg(elided)
            << "\"Another label\": elided";
    }
    // An entry's declared overlong text may not fit there; a declaration
    // that no longer matches is reported.
    void declaredOverlongTexts()
    {
        QFETCH(QString, scene);
        QFETCH(QString, report);
        expectReport(scene, {QStringLiteral("A label long enough to wrap")}, report);
    }

private:
    static void expectReport(const QString& scene, const QStringList& overlong, const QString& report)
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls.Basic\n"
                                         "Window { width: 400; height: 400\n%1\n}")
                              .arg(scene)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/fixture.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window);
        QCoreApplication::processEvents();
        const QStringList found = fitcheck::misfits(window->contentItem(), window->size(), overlong);
        if (report.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found.first().contains(report), qPrintable(found.first()));
        }
    }
};

QTEST_MAIN(TstFitCheck)
#include "tst_fit_check.moc"
