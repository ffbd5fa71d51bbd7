// The gallery's fit check over small scenes, one per kind of fault it must
// see and one that is laid out well: a dialog's action that its scroll area
// hides, a word broken inside itself, a text drawn below 10 px (also after
// it wrapped), a text a control beside it covers, a placeholder wrapping in
// a one-line field; the texts an entry declares too long on purpose; and a
// component laid out otherwise in another language than in English.

#include "gallery/fit_check.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

using namespace qel;

// Builds small QML windows from strings, runs the fit check over them and compares what it finds
// with a fragment of the expected message. Each test slot reads its rows from the matching _data
// slot. Two of them hand scene, declared texts and fragment to expectReport; the language test
// lays one scene out twice through layoutOfScene and compares the two layouts. An empty fragment
// means that nothing may be found, any other that there is exactly one finding and it contains the
// fragment. No state is shared between rows, as the helpers build an engine and a window per call.
class TstFitCheck : public QObject {
    Q_OBJECT
private slots:
    // Faulty scenes stand beside near twins that must stay silent, so a check that reports too
    // much fails here just as one that misses a fault does.
    void faultsAreSeen_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("report");  // empty: nothing is reported

        // %1 is the height of the scrolling body, %2 an item inside it after the 260 px block, %3
        // an item below it in the 200 px popup.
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
        // At 200 px the body fills the popup, and the button starts at y = 260 of its content, out
        // of sight until scrolled to. The two-argument arg() fills %2 and %3 in one pass, so an
        // empty string can stand for either place.
        QTest::newRow("action below a scrolling body") << dialog.arg(200).arg(cancel, QString())
                                                       << "action \"Cancel\": hidden by its scroll area body";
        // The content still overflows the 150 px body, but the button now follows it, in the 50 px
        // left of the popup: scrolling content alone is no fault.
        QTest::newRow("action pinned below the body") << dialog.arg(150).arg(QString(), cancel) << "";

        // Text.Wrap breaks between words where it can and inside a word when the word alone is
        // wider than the line.
        const QString text = QStringLiteral("Text { width: %1; wrapMode: Text.Wrap; font.pixelSize: 14; text: \"%2\" }");
        // One word of 30 letters does not fit in 120 px at 14 px, so the break has to fall inside
        // it.
        QTest::newRow("long word broken") << text.arg(120).arg(QStringLiteral("Hochgeschwindigkeitsverbindung"))
                                          << "broken inside a word";
        QTest::newRow("words wrapped at spaces") << text.arg(120).arg(QStringLiteral("High speed connection for you")) << "";
        // A no-break space is no regular place to wrap, yet a line ending there splits no word, so
        // the check must treat it as a space.
        QTest::newRow("wrapped at a no-break space")
            << text.arg(120).arg(QStringLiteral("Last active 2026-12-14\u00a008:30")) << "";
        // CJK text may break between most characters, so the fault needs a forbidden place: about
        // five full-width characters of 14 px fill 70 px, which leaves the full stop 。 to open the
        // second line.
        QTest::newRow("CJK broken anywhere")
            << QStringLiteral("Text { width: 70; wrapMode: Text.WrapAnywhere; font.pixelSize: 14; text: \"会員になる。ーーーー。\" }")
            << "broken inside a word";

        // HorizontalFit shrinks the font from 11 px towards minimumPixelSize until the text fits
        // the width; a minimum of 5 leaves room to go below the 10 px limit.
        const QString fitted = QStringLiteral(
            "Text { width: %1; font.pixelSize: 11; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 5; "
            "text: \"Téléchargement\" }");
        QTest::newRow("shrunk to fit a narrow box") << fitted.arg(50) << "below 10 px";
        QTest::newRow("fits at its size") << fitted.arg(200) << "";
        // No fitting is involved here: the size the text asks for is held to the same limit.
        QTest::newRow("small to begin with") << QStringLiteral("Text { font.pixelSize: 9; text: \"Note\" }")
                                             << "drawn at 9.0 px, below 10 px";
        // 12 px times the parent's 0.8 gives 9.6 px: the size that counts is the one on screen,
        // not the item's own font size.
        QTest::newRow("shrunk by a parent's scale")
            << QStringLiteral("Item { scale: 0.8; Text { font.pixelSize: 12; text: \"Note\" } }") << "below 10 px";

        // A width fit shrinks a wrapping text too: while one word is wider
        // than the box, and while the text takes a second line.
        const QString wrapped = QStringLiteral(
            "Text { width: 80; font.pixelSize: 11; wrapMode: Text.WordWrap; maximumLineCount: 2; "
            "fontSizeMode: Text.HorizontalFit; minimumPixelSize: 9; text: \"%1\" }");
        // WordWrap never breaks inside a word, so this one word stays too wide and the fit goes
        // down to its minimum of 9.
        QTest::newRow("wrapping word shrunk") << wrapped.arg(QStringLiteral("Heruntergeladen")) << "drawn at 9.0 px, below 10 px";
        // Every word fits the 80 px here; it is the second line that takes the size down to 9.
        QTest::newRow("wrapping words shrunk") << wrapped.arg(QStringLiteral("Nombre de sessions")) << "drawn at 9.0 px, below 10 px";
        QTest::newRow("wrapping text fits at its size") << wrapped.arg(QStringLiteral("Downloaded")) << "";

        // A row narrowed beside a pill still lays its texts out at their
        // full width, under the pill.
        const QString beside = QStringLiteral(R"(
            Item {
                width: 300; height: 40
                Row {
                    width: Math.min(implicitWidth, parent.width - pill.width - 12); spacing: 20
                    Text { font.pixelSize: 14; text: "Verbleibende Zeit" }
                    Text { font.pixelSize: 14; text: "%1" }
                }
                Rectangle {
                    id: pill; anchors.right: parent.right; width: 120; height: 36
                    Accessible.role: Accessible.Button; Accessible.name: "Jetzt verlängern"
                }
            })");
        // The row is held to 300 - 120 - 12 = 168 px and the pill starts at x = 180, but a Row
        // does not shrink its children, so the second text runs on past 180. The pill is a plain
        // Rectangle that counts as a control through its accessible role, and the message names it
        // by its accessible name.
        QTest::newRow("text under a pill beside it") << beside.arg(QStringLiteral("Aktiv bis 2030-01-31"))
                                                     << "\"Aktiv bis 2030-01-31\": covered by Rectangle \"Jetzt verlängern\"";
        QTest::newRow("text clear of the pill") << beside.arg(QStringLiteral("Bis")) << "";
        // The button is declared after the text, so it is stacked above it and hides what lies
        // beyond x = 40.
        QTest::newRow("text under a button")
            << QStringLiteral("Item { Text { font.pixelSize: 14; text: \"Time remaining\" } Button { x: 40; text: \"Renew\" } }")
            << "covered by Button \"Renew\"";
        // The same overlap in the other stacking order: the press area is declared first and lies
        // beneath the text, so it covers nothing.
        QTest::newRow("label over its own card's press area")
            << QStringLiteral("Item { width: 200; height: 40; Rectangle { anchors.fill: parent; Accessible.role: Accessible.Button } "
                              "Text { font.pixelSize: 14; text: \"Time remaining\" } }")
            << "";
        QTest::newRow("label inside its button")
            << QStringLiteral("Rectangle { width: 200; height: 40; Accessible.role: Accessible.Button; "
                              "Text { font.pixelSize: 14; text: \"Time remaining\" } }")
            << "";
        // Scrolling by 30 moves the text to y = 40 - 30 = 10, inside the button's 0 to 40, but the
        // Flickable clips at y = 40. What is clipped away cannot be covered.
        QTest::newRow("text scrolled out of sight under a button")
            << QStringLiteral("Item { Flickable { y: 40; width: 200; height: 100; clip: true; contentY: 30; contentHeight: 300; "
                              "Text { font.pixelSize: 14; text: \"Time remaining\" } } "
                              "Button { width: 200; height: 40; text: \"Back\" } }")
            << "";

        // A placeholder lies over its one-line input; a wrapped one draws
        // lines the typed text never has.
        const QString field = QStringLiteral(R"(
            Item {
                width: 220; height: 60
                Text {
                    anchors.left: input.left; anchors.right: input.right; anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap; font.pixelSize: 12; text: "%1"
                }
                %2 { id: input; x: 30; width: 160; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 15 }
            })");
        const QString longHint = QStringLiteral("E-Mail-Adresse oder Telefonnummer eingeben");
        // The hint takes its width from the input, 160 px, which is too narrow for its 42
        // characters at 12 px.
        QTest::newRow("placeholder wrapped in a one-line field")
            << field.arg(longHint, QStringLiteral("TextInput")) << "wraps to 2 lines inside the one-line field";
        QTest::newRow("placeholder on one line") << field.arg(QStringLiteral("E-Mail"), QStringLiteral("TextInput")) << "";
        // The same wrapped hint over a TextEdit is fine, because that input can hold several lines
        // itself.
        QTest::newRow("placeholder wrapped in a text area") << field.arg(longHint, QStringLiteral("TextEdit")) << "";
    }
    void faultsAreSeen()
    {
        QFETCH(QString, scene);
        QFETCH(QString, report);
        // No text is declared overlong, so nothing is excused in these scenes.
        expectReport(scene, {}, report);
    }

    void declaredOverlongTexts_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("report");  // empty: nothing is reported

        const QString elided = QStringLiteral(
            "Text { width: 80; elide: Text.ElideRight; font.pixelSize: 14; text: \"A label long enough to wrap\" }");
        QTest::newRow("declared and cut") << elided << "";
        // Without a width the Text is as wide as its content, so nothing is cut and the
        // declaration is out of date.
        QTest::newRow("declared but fits")
            << QStringLiteral("Text { font.pixelSize: 14; text: \"A label long enough to wrap\" }")
            << "declared too long, but fits or is not shown";
        QTest::newRow("declared but not shown") << QStringLiteral("Item {}") << "declared too long, but fits or is not shown";
        // Both texts are elided. As exactly one finding is allowed, the row also proves that the
        // declared one is left out.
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
        // The declared text is the same for all rows; the scene decides whether the declaration
        // holds.
        expectReport(scene, {QStringLiteral("A label long enough to wrap")}, report);
    }

    void layoutAcrossLanguages_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("other");   // the label in the other language
        QTest::addColumn<QString>("report");  // empty: nothing is reported

        // A tile that drops its icon and changes margins and weight when
        // its label does not fit beside the icon.
        const QString tile = QStringLiteral(R"(
            Item {
                id: tile; width: 110; height: 60
                property string label
                component Tile: Rectangle {
                    property alias label: caption.text
                    readonly property bool roomy: metrics.advanceWidth + 18 <= width - 22
                    anchors.fill: parent
                    TextMetrics { id: metrics; text: caption.text; font.pixelSize: 11 }
                    Row {
                        anchors.fill: parent
                        anchors.margins: parent.roomy ? 10 : 7
                        spacing: 5
                        Image { visible: roomy; width: 13; height: 13 }
                        Text { id: caption; font.pixelSize: 11; font.weight: roomy ? 600 : 500 }
                    }
                }
                Tile { objectName: "downloadTile"; label: tile.label }
            })");
        // The tile is roomy while the label's advance plus 18 is at most 110 - 22 = 88, so up to
        // 70 px. "Download" stays below that, "Téléchargement" does not, which flips margins, icon
        // and weight together. They come back as one finding, and this row and the next two look
        // for different parts of it.
        QTest::newRow("icon dropped beside a long label")
            << tile << QStringLiteral("Téléchargement")
            << "laid out unlike in English: Row margins 7 7 7 7 (10 10 10 10 in English); Image hidden (shown in English)";
        QTest::newRow("margins and weight switched") << tile << QStringLiteral("Téléchargement") << "margins 7 7 7 7 (10 10 10 10 in English)";
        QTest::newRow("label weight switched") << tile << QStringLiteral("Téléchargement") << "Text weight 500 (600 in English)";
        // A short label keeps the tile roomy, so the changed text and its width must not count as
        // a change of layout.
        QTest::newRow("only the words differ") << tile << QStringLiteral("Envoi") << "";
        // The reverse of the dropped icon: an item hidden in English and shown in the other
        // language is accepted.
        QTest::newRow("a cue shown only for a longer text")
            << QStringLiteral("Item { id: box; property string label; width: 100; height: 20; "
                              "Text { id: words; text: box.label } Rectangle { visible: words.width > box.width; width: 10; height: 10 } }")
            << QStringLiteral("Téléchargement en cours") << "";
        // "Download" has 8 characters, not more than 8, and gives three rows; "Téléchargement" has
        // 14 and gives two. The third row has no counterpart and must not be reported as missing.
        QTest::newRow("rows only one language has are not compared")
            << QStringLiteral("Column { id: list; property string label; Repeater { model: list.label.length > 8 ? 2 : 3; Text { text: \"row\" } } }")
            << QStringLiteral("Téléchargement") << "";
    }
    // The same scene in English and in another language: what is laid out
    // otherwise is reported, the words alone are not.
    void layoutAcrossLanguages()
    {
        QFETCH(QString, scene);
        QFETCH(QString, other);
        QFETCH(QString, report);
        const QString english = QStringLiteral("Download");
        fitcheck::Layout reference;
        fitcheck::Layout shown;
        layoutOfScene(scene, english, reference);
        layoutOfScene(scene, other, shown);
        // A QVERIFY that fails inside layoutOfScene leaves only that helper, so execution gets
        // here with an empty layout. Two empty layouts would otherwise compare as equal.
        QVERIFY(!reference.isEmpty());
        // Guards the comparison itself: if equal layouts gave differences, the findings below
        // would mean nothing.
        QVERIFY2(fitcheck::layoutChanges(reference, reference).isEmpty(), "a layout differs from itself");
        const QStringList found = fitcheck::layoutChanges(reference, shown);
        if (report.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found.first().contains(report), qPrintable(found.first()));
        }
    }

private:
    // Hands the layout back through a parameter because QVERIFY returns without a value and so
    // needs a void function. The scene's root item must declare a "label" property that its
    // bindings read; otherwise both languages would be laid out alike. Only QtQuick is imported,
    // so controls cannot be used in these scenes.
    static void layoutOfScene(const QString& scene, const QString& label, fitcheck::Layout& layout)
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nWindow { width: 400; height: 400\n%1\n}").arg(scene).toUtf8(),
                          QUrl(QStringLiteral("qrc:/fixture.qml")));
        // Declared after the engine, so the window is destroyed before the engine it depends on.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window);
        // The scene's root is the first child of the window's content item; the label is set there
        // after creation, and the bindings then update.
        QQuickItem* content = window->contentItem()->childItems().value(0);
        QVERIFY(content);
        content->setProperty("label", label);
        QCoreApplication::processEvents();
        layout = fitcheck::layoutOf(window->contentItem());
    }

    // Loads the scene into a 400 by 400 window and checks it. The Basic style is imported by name,
    // so the buttons' look and size do not depend on the platform's default style.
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
        // Lets events posted while the scene was created be handled before anything is measured.
        QCoreApplication::processEvents();
        const QStringList found = fitcheck::misfits(window->contentItem(), window->size(), overlong);
        if (report.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        } else {
            // A second finding fails the row even when the expected one is among them, so a scene
            // must hold a single fault.
            QCOMPARE(found.size(), 1);
            QVERIFY2(found.first().contains(report), qPrintable(found.first()));
        }
    }
};

// Creates the application object before the slots run; windows and fonts cannot be used without
// it.
QTEST_MAIN(TstFitCheck)
#include "tst_fit_check.moc"
