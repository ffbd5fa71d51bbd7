// The reward dialog and the member surface in a real window: complete and
// still with motion reduced, the intro and loop with motion on, every way
// of closing, and the surface's sheen loop following animate.

#include "core/ui/theme.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

const QByteArray kReward = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var results: []
    property alias dialog: dialog
    QelRewardDialog {
        id: dialog
        title: "You won!"
        amount: "30 min"
        caption: "VIP MEMBERSHIP"
        actionLabel: "GREAT"
        onFinished: (result) => host.results = host.results.concat([result === null ? "null" : String(result)])
    }
}
)";

QObject* openReward(UiHarness& ui, const QVariantMap& properties = {})
{
    QObject* dialog = ui.root()->property("dialog").value<QObject*>();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        dialog->setProperty(it.key().toUtf8(), it.value());
    if (!ui.activate())
        return nullptr;
    QMetaObject::invokeMethod(dialog, "open");
    if (!QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }))
        return nullptr;
    ui.settle();
    return dialog;
}

qreal topIn(QQuickItem* item, QQuickItem* of) { return item->mapToItem(of, QPointF(0, 0)).y(); }

}  // namespace

class TestFestive : public QObject {
    Q_OBJECT

private slots:
    // With motion reduced the dialog opens complete (gift at full size and
    // upright, ticket in place) and still: the loop does not move.
    void rewardOpensCompleteAndStill()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kReward));
        QObject* dialog = openReward(ui);
        QVERIFY(dialog);
        QQuickItem* gift = ui.find("rewardGift");
        QQuickItem* ticket = ui.find("rewardTicket");
        QCOMPARE(dialog->property("intro").toReal(), 1.0);
        QCOMPARE(gift->scale(), 1.0);
        QCOMPARE(gift->rotation(), 0.0);
        QCOMPARE(ticket->opacity(), 1.0);
        const QImage before = ui.grab();
        QTest::qWait(300);
        QCOMPARE(dialog->property("loop").toReal(), 0.0);
        QCOMPARE(ui.grab(), before);

        // Without message and secondary label: title, ticket, button, with
        // the 16 and 22 px gaps kept.
        QVERIFY(!ui.find("rewardMessage")->isVisible());
        QVERIFY(!ui.find("rewardSecondary")->isVisible());
        QQuickItem* title = ui.find("rewardTitle");
        QQuickItem* action = ui.find("rewardAction");
        QCOMPARE(topIn(ticket, title) - title->height(), 16.0);
        QCOMPARE(topIn(action, ticket) - ticket->height(), 22.0);
    }

    void rewardCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("result");
        QTest::newRow("main button") << "rewardAction" << "true";
        QTest::newRow("secondary button") << "rewardSecondary" << "false";
        QTest::newRow("barrier") << "barrier" << "null";
        QTest::newRow("escape") << "escape" << "null";
    }
    void rewardCloses()
    {
        QFETCH(QString, how);
        QFETCH(QString, result);
        UiHarness ui;
        QVERIFY(ui.loadQml(kReward));
        QObject* dialog = openReward(ui, {{"secondaryLabel", "Not now"}, {"message", "Added to your account."}});
        QVERIFY(dialog);
        QVERIFY(ui.find("rewardMessage")->isVisible());
        if (how == "barrier")
            QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        else if (how == "escape")
            ui.key(Qt::Key_Escape);
        else
            QVERIFY(ui.click(how));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(ui.root()->property("results").toStringList(), QStringList{result});
    }

    // With motion on, the intro plays to its end and the loop runs while the
    // dialog is open, and stops when it closes.
    void rewardAnimatesWithMotion()
    {
        UiHarness ui;
        ui.container().read(reduceMotionProvider)->set(false);
        QVERIFY(ui.loadQml(kReward));
        QObject* dialog = openReward(ui);
        QVERIFY(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->property("intro").toReal(), 1.0, 10000);
        QCOMPARE(ui.find("rewardGift")->scale(), 1.0);
        QCOMPARE(ui.find("rewardGift")->rotation(), 0.0);
        QCOMPARE(ui.find("rewardTicket")->opacity(), 1.0);
        const qreal loop = dialog->property("loop").toReal();
        QTRY_VERIFY(dialog->property("loop").toReal() != loop);

        QVERIFY(ui.click("rewardAction"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        const qreal stopped = dialog->property("loop").toReal();
        QTest::qWait(100);
        QCOMPARE(dialog->property("loop").toReal(), stopped);
    }

    // The sheen loop runs only with animate and motion on; stopping keeps
    // the sheen where it stood and starting again goes on from there.
    void memberSurfaceLoop()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
QelMemberSurface {
    objectName: "surface"
    tier: 3
    Item { width: 320; height: 200 }
}
)"));
        QQuickItem* surface = ui.find("surface");
        surface->setProperty("animate", true);
        QTest::qWait(150);
        QCOMPARE(surface->property("sheen").toReal(), 0.0);  // motion reduced: still

        ui.container().read(reduceMotionProvider)->set(false);
        QTRY_VERIFY(surface->property("sheen").toReal() > 0.0);
        surface->setProperty("animate", false);
        ui.settle();
        const qreal held = surface->property("sheen").toReal();
        QTest::qWait(150);
        QCOMPARE(surface->property("sheen").toReal(), held);
        surface->setProperty("animate", true);
        QTRY_VERIFY(surface->property("sheen").toReal() > held);
    }
};

QTEST_MAIN(TestFestive)
#include "tst_festive.moc"
