// The kit's controls in a real window: what a press, a key or a disabled
// state does to them, and what they look like while disabled.

#include "core/ui/theme.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// A column of controls that count what they say. `enabled` and `loading`
// of each come from the test through the host's properties.
const QByteArray kButtons = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var said: []
    property bool on: true
    property bool busy: false
    property bool blocked: false
    function say(what) { said = said.concat([what]) }
    Column {
        width: 360; spacing: 10
        QelPrimaryButton { objectName: "primary"; label: "Connect"; loadingLabel: "Connecting";
                           enabled: host.on; loading: host.busy; busy: host.blocked || host.busy; onClicked: host.say("primary") }
        QelTextButton { objectName: "text"; label: "Retry"; enabled: host.on; onClicked: host.say("text") }
        QelIconButton { objectName: "icon"; icon: "refresh"; tooltip: "Refresh"; enabled: host.on; onClicked: host.say("icon") }
        QelAuthPrimaryButton { objectName: "auth"; width: 300; label: "Sign in"; loadingLabel: "Signing in";
                               enabled: host.on; loading: host.busy; busy: host.blocked || host.busy; onClicked: host.say("auth") }
        QelAuthSecondaryButton { objectName: "authSecondary"; width: 300; label: "Guest"; loadingLabel: "Entering";
                                 enabled: host.on; loading: host.busy; busy: host.blocked || host.busy; onClicked: host.say("authSecondary") }
        QelToggle { objectName: "toggle"; value: host.on; onToggled: (v) => host.say("toggle:" + v) }
    }
}
)";

// A dialog whose labels the test sets; every close is recorded.
const QByteArray kDialog = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var results: []
    property alias dialog: dialog
    QelDialog {
        id: dialog
        objectName: "dialog"
        title: "Sign out?"
        icon: "log-out"
        message: "You can sign in again at any time."
        onFinished: (result) => host.results = host.results.concat([result === null ? "null" : String(result)])
    }
}
)";

QStringList said(UiHarness& ui) { return ui.root()->property("said").toStringList(); }

void clickAt(UiHarness& ui, QQuickItem* item)
{
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, c.toPoint());
    ui.settle();
}

}  // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void pressesReachTheAction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("primary") << "primary";
        QTest::newRow("text") << "text";
        QTest::newRow("icon") << "icon";
        QTest::newRow("auth primary") << "auth";
        QTest::newRow("auth secondary") << "authSecondary";
    }
    // Pointer, Space, Enter and Return each press an enabled button once;
    // a disabled one ignores all four and is not reachable by Tab.
    void pressesReachTheAction()
    {
        QFETCH(QString, name);
        UiHarness ui;
        QVERIFY(ui.loadQml(kButtons));
        QQuickItem* button = ui.find(name);
        QVERIFY(button);

        QVERIFY(ui.click(name));
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->hasActiveFocus());
        ui.key(Qt::Key_Space);
        ui.key(Qt::Key_Return);
        ui.key(Qt::Key_Enter);
        QCOMPARE(said(ui), QStringList(4, name));
        QVERIFY(button->activeFocusOnTab());

        ui.root()->setProperty("on", false);
        ui.settle();
        QVERIFY(!button->activeFocusOnTab());
        clickAt(ui, button);
        button->forceActiveFocus(Qt::TabFocusReason);
        ui.key(Qt::Key_Space);
        ui.key(Qt::Key_Return);
        QCOMPARE(said(ui).size(), 4);
    }

    // Tab walks the enabled controls in order and skips disabled ones.
    void tabOrderSkipsDisabledControls()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kButtons));
        ui.find("primary")->forceActiveFocus(Qt::TabFocusReason);
        QStringList order;
        for (int i = 0; i < 5; ++i) {
            ui.key(Qt::Key_Tab);
            order << ui.window()->activeFocusItem()->objectName();
        }
        QCOMPARE(order, (QStringList{"text", "icon", "auth", "authSecondary", "toggle"}));

        ui.root()->setProperty("on", false);  // every button off; the toggle stays
        ui.settle();
        ui.find("toggle")->forceActiveFocus(Qt::TabFocusReason);
        ui.key(Qt::Key_Tab);
        QCOMPARE(ui.window()->activeFocusItem()->objectName(), QStringLiteral("toggle"));
    }

    // The text button fades its text to 45 % without an action.
    void inertTextButton()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kButtons));
        QQuickItem* label = ui.find("text")->findChild<QQuickItem*>("textButtonLabel");
        QVERIFY(label);
        const QColor enabledText = label->property("color").value<QColor>();
        QCOMPARE(enabledText.alphaF(), 1.0f);
        ui.root()->setProperty("on", false);
        ui.settle();
        const QColor inert = label->property("color").value<QColor>();
        QCOMPARE(inert.rgb(), enabledText.rgb());
        QVERIFY(qAbs(inert.alphaF() - 0.45) < 0.01);
    }

    void actionButtonLooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("primary") << "primary";
        QTest::newRow("auth primary") << "auth";
        QTest::newRow("auth secondary") << "authSecondary";
    }
    // Every action button shows its state one way: without an action, or
    // while another request of its form runs, it dims to half and loses its
    // shadow; while its own request runs it keeps full strength, shows a
    // spinner and the loading label; neither takes a press.
    void actionButtonLooks()
    {
        QFETCH(QString, name);
        UiHarness ui;
        QVERIFY(ui.loadQml(kButtons));
        QQuickItem* button = ui.find(name);
        QVERIFY(button);
        const QString label = button->property("label").toString();
        QCOMPARE(button->opacity(), 1.0);

        ui.root()->setProperty("on", false);
        ui.settle();
        QTRY_COMPARE(button->opacity(), 0.5);
        ui.root()->setProperty("on", true);
        ui.root()->setProperty("blocked", true);
        ui.settle();
        QTRY_COMPARE(button->opacity(), 0.5);
        clickAt(ui, button);

        ui.root()->setProperty("blocked", false);
        ui.root()->setProperty("busy", true);
        ui.settle();
        QTRY_COMPARE(button->opacity(), 1.0);
        QVERIFY(button->property("shownText").toString() != label);
        QCOMPARE(button->property("accessibleName").toString(), button->property("shownText").toString());
        bool spinning = false;
        for (QQuickItem* item : button->findChildren<QQuickItem*>())
            spinning |= QByteArray(item->metaObject()->className()).startsWith("QelSpinner") && item->isVisible();
        QVERIFY(spinning);
        clickAt(ui, button);
        button->forceActiveFocus(Qt::TabFocusReason);
        ui.key(Qt::Key_Return);
        QVERIFY(said(ui).isEmpty());
    }

    // The toggle holds no state: a press says the opposite of its value
    // and the value stays until the caller changes it; the thumb then
    // jumps when motion is reduced.
    void toggleSemantics()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kButtons));
        QQuickItem* toggle = ui.find("toggle");
        QQuickItem* thumb = toggle->findChild<QQuickItem*>("toggleThumb");
        QVERIFY(thumb);
        QCOMPARE(thumb->x(), 48.0 - 3 - 22);
        QVERIFY(ui.click("toggle"));
        QCOMPARE(said(ui), QStringList{"toggle:false"});
        QCOMPARE(toggle->property("value").toBool(), true);

        toggle->forceActiveFocus(Qt::TabFocusReason);
        ui.key(Qt::Key_Space);
        QCOMPARE(said(ui), (QStringList{"toggle:false", "toggle:false"}));

        ui.root()->setProperty("on", false);
        ui.settle();
        QCOMPARE(thumb->x(), 3.0);
        ui.key(Qt::Key_Space);
        QCOMPARE(said(ui).last(), QStringLiteral("toggle:true"));
    }

    void dialogResults_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("result");
        QTest::newRow("primary") << "Sign out" << "Cancel" << "dialogPrimary" << "true";
        QTest::newRow("secondary") << "Sign out" << "Cancel" << "dialogSecondary" << "false";
        QTest::newRow("escape") << "Sign out" << "Cancel" << "escape" << "null";
        QTest::newRow("outside") << "Sign out" << "" << "outside" << "null";
        QTest::newRow("no buttons, escape") << "" << "" << "escape" << "null";
    }
    // The primary button closes with true, the secondary with false, and
    // any other way out with null; every close is reported once.
    void dialogResults()
    {
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(QString, press);
        QFETCH(QString, result);
        UiHarness ui;
        QVERIFY(ui.loadQml(kDialog));
        QObject* dialog = ui.root()->property("dialog").value<QObject*>();
        dialog->setProperty("primaryLabel", primary);
        dialog->setProperty("secondaryLabel", secondary);
        // Keys reach the dialog of the active window.
        QVERIFY(ui.activate());
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(ui.find("dialogPrimary")->isVisible(), !primary.isEmpty());
        QCOMPARE(ui.find("dialogSecondary")->isVisible(), !secondary.isEmpty());

        if (press == "escape")
            ui.key(Qt::Key_Escape);
        else if (press == "outside")
            QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            QVERIFY(ui.click(press));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(ui.root()->property("results").toStringList(), QStringList{result});
    }

    // A dialog that must be answered ignores Escape and presses outside.
    void undismissibleDialogWaitsForAnAnswer()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kDialog));
        QObject* dialog = ui.root()->property("dialog").value<QObject*>();
        dialog->setProperty("primaryLabel", "Update");
        dialog->setProperty("dismissible", false);
        QVERIFY(ui.activate());
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        ui.key(Qt::Key_Escape);
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ui.settle();
        QVERIFY(dialog->property("visible").toBool());
        QVERIFY(ui.root()->property("results").toStringList().isEmpty());
        QVERIFY(ui.click("dialogPrimary"));
        QTRY_COMPARE(ui.root()->property("results").toStringList(), QStringList{"true"});
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
