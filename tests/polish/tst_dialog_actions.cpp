// A dialog whose body is taller than the window keeps its buttons in sight
// below the body, which scrolls on its own with a hairline cue above the
// buttons; both the kit's own buttons and a dialog's own actions stay
// reachable.

#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Builds a dialog whose body is 14 rows of 40 px, 560 px in all, and opens it in a window only 420
// px high, so the body has to scroll. The %BUTTONS% mark is replaced with one of the two button
// snippets before the QML is loaded. The test checks where the button lies, clicks it and reads
// the outcome from the host's result property, which onFinished fills.
const QByteArray kTallDialog = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var result: undefined
    property alias dialog: dialog
    QelDialog {
        id: dialog
        objectName: "dialog"
        title: "A dialog with a long body"
        %BUTTONS%
        onFinished: (r) => host.result = r
        Column {
            width: parent.width
            Repeater {
                model: 14
                Text { width: parent.width; height: 40; text: "Benefit " + index }
            }
        }
    }
}
)";

const QByteArray kKitButtons = R"(primaryLabel: "Continue"; secondaryLabel: "Cancel")";
// Spliced into the same QML document, so the id "dialog" resolves here and finish("own") reaches
// the host through onFinished.
const QByteArray kOwnActions = R"(actions: QelAuthSecondaryButton {
            objectName: "ownCancel"; width: parent.width; label: "Cancel"; onClicked: dialog.finish("own")
        })";

}  // namespace

class TestDialogActions : public QObject {
    Q_OBJECT

private slots:
    void actionsStayInSight_data()
    {
        QTest::addColumn<bool>("ownActions");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariant>("result");
        // The result starts undefined, so false here shows that the dialog really finished.
        QTest::newRow("kit's secondary") << false << "dialogSecondary" << QVariant(false);
        QTest::newRow("dialog's own") << true << "ownCancel" << QVariant(QStringLiteral("own"));
    }
    void actionsStayInSight()
    {
        QFETCH(bool, ownActions);
        QFETCH(QString, button);
        QFETCH(QVariant, result);
        UiHarness ui(QSize(400, 420));
        // Works on a copy because replace() edits in place and both rows start from the same
        // template.
        QVERIFY(ui.loadQml(QByteArray(kTallDialog).replace("%BUTTONS%", ownActions ? kOwnActions : kKitButtons)));
        QVERIFY(QMetaObject::invokeMethod(ui.root()->property("dialog").value<QObject*>(), "open"));
        ui.settle();
        QQuickItem* scroller = ui.find(QStringLiteral("dialogScroller"));
        QQuickItem* target = ui.find(button);
        QVERIFY(scroller && target);
        QVERIFY(target->isVisible());
        QVERIFY(scroller->property("interactive").toBool());
        QVERIFY(ui.find(QStringLiteral("dialogScrollCue"))->isVisible());

        // The whole button lies inside the window and below the scrolled body.
        const QRectF box = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        // The rectangle repeats the size given to the harness above; change the two together.
        QVERIFY2(QRectF(0, 0, 400, 420).contains(box), qPrintable(QStringLiteral("button at %1,%2 %3x%4")
                                                                     .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        const QRectF body = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        // Scene coordinates put both boxes on one scale. Touching edges pass, an overlap does not.
        QVERIFY(box.top() >= body.bottom());

        QVERIFY(ui.click(button));
        // Retries for a while, so the result may arrive after the click returns.
        QTRY_COMPARE(ui.root()->property("result"), result);
    }
};

QTEST_MAIN(TestDialogActions)
#include "tst_dialog_actions.moc"
