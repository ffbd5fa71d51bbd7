// The kit's composite components in a real window: the segmented control
// and the pager, the sign-in fields and code entry, the header on the hero
// band, the reward dialog's resting states, and an item kept over another
// one elsewhere in the tree.

#include "core/links/link_providers.h"
#include "core/ui/kit_rules.h"
#include "core/ui/theme.h"
#include "support/screen_harness.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

QStringList said(UiHarness& ui) { return ui.root()->property("said").toStringList(); }

QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

const QByteArray kSegmented = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var said: []
    property var segments: []
    property var selected
    QelSegmented {
        objectName: "segmented"
        x: 20; width: 360
        segments: host.segments
        selected: host.selected
        onChosen: (value) => host.said = host.said.concat([String(value)])
    }
}
)";

const QByteArray kPager = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var said: []
    property int index: 0
    property int count: 3
    property var key: index
    QelGroupPager {
        objectName: "pager"
        width: 400; height: 300
        index: host.index
        count: host.count
        pageKey: host.key
        page: Component { Rectangle { property var pageKey; objectName: "page_" + pageKey; height: 300; color: Theme.surface } }
        onPageRequested: (i) => host.said = host.said.concat([String(i)])
    }
}
)";

const QByteArray kSignIn = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property var said: []
    property string code
    property string fieldError
    property int countdown: 0
    property bool loading: false
    property bool sent: false
    function say(what) { said = said.concat([what]) }
    Column {
        x: 20; width: 360; spacing: 10
        QelAuthField {
            objectName: "password"
            width: parent.width
            icon: "lock"; hint: "Password"; obscure: true
            errorText: host.fieldError
            sendCodeButton: QelSendCodeButton { objectName: "hiddenSendCode"; compact: true }
            onEdited: (text) => host.say("password:" + text.length)
        }
        QelAuthField {
            objectName: "email"
            width: parent.width
            icon: "mail"; hint: "Email"
            sendCodeButton: QelSendCodeButton {
                objectName: "sendCode"; compact: true
                countdown: host.countdown; loading: host.loading; sent: host.sent
                onClicked: host.say("send")
            }
            onEdited: (text) => host.say("email:" + text)
        }
        QelVerificationCodeInput {
            objectName: "code"
            width: parent.width
            value: host.code
            onEdited: (code) => { host.say("code:" + code); host.code = code }
        }
    }
}
)";

void drag(UiHarness& ui, QPoint from, int dx)
{
    QWindow* w = ui.window();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    // Slow steps: the velocity stays well below a flick.
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(w, from + QPoint(dx * i / steps, 0), 20);
    }
    QTest::qWait(120);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    ui.settle();
}

}  // namespace

class TestComposites : public QObject {
    Q_OBJECT

private slots:
    void segmentSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    // Segments share the track's inner width (border 1 and padding 4 on
    // each side) equally; a single segment takes all of it.
    void segmentSizes()
    {
        QFETCH(int, count);
        UiHarness ui;
        QVariantList segments;
        for (int i = 0; i < count; ++i)
            segments << QVariantMap{{"value", i}, {"label", QStringLiteral("Segment %1").arg(i)}};
        QVERIFY(ui.loadQml(kSegmented, {{"segments", segments}, {"selected", 0}}));
        const qreal inner = 360 - 10;
        for (int i = 0; i < count; ++i) {
            QQuickItem* s = ui.find(QStringLiteral("segment_%1").arg(i));
            QVERIFY(s);
            QCOMPARE(s->width(), inner / count);
            QCOMPARE(s->mapToItem(ui.find("segmented"), QPointF(0, 0)).x(), 5 + i * inner / count);
        }
    }

    // Only a press on another segment says so; the selected one (even the
    // only one) never does. Nothing selected leaves every segment enabled.
    void segmentPresses()
    {
        UiHarness ui;
        const QVariantList segments = {QVariantMap{{"value", "smart"}, {"label", "Smart"}},
                                       QVariantMap{{"value", "global"}, {"label", "Global"}}};
        QVERIFY(ui.loadQml(kSegmented, {{"segments", segments}, {"selected", "smart"}}));
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(ui.find("segment_0")));
        QVERIFY(ui.click("segment_1"));
        QCOMPARE(said(ui), QStringList{"global"});
        QCOMPARE(ui.find("segmented")->property("selected").toString(), QStringLiteral("smart"));
        QVERIFY(!ui.find("segment_0")->isEnabled());

        ui.root()->setProperty("selected", "none");
        ui.settle();
        QVERIFY(ui.find("segment_0")->isEnabled());
        QVERIFY(ui.find("segment_1")->isEnabled());

        // Keyboard: Tab reaches the segments, Space chooses.
        ui.find("segment_0")->forceActiveFocus(Qt::TabFocusReason);
        ui.key(Qt::Key_Space);
        QCOMPARE(said(ui), (QStringList{"global", "smart"}));

        ui.root()->setProperty("segments", QVariantList{QVariantMap{{"value", "only"}, {"label", "All"}}});
        ui.root()->setProperty("selected", "only");
        ui.settle();
        QCOMPARE(ui.find("segment_0")->width(), 350.0);
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(ui.find("segment_0")));
        QCOMPARE(said(ui).size(), 2);
    }

    // A press that is dragged away and released outside calls nothing and
    // leaves the capsule at its size.
    void cancelledSegmentPress()
    {
        UiHarness ui;
        const QVariantList segments = {QVariantMap{{"value", "a"}, {"label", "A"}},
                                       QVariantMap{{"value", "b"}, {"label", "B"}}};
        QVERIFY(ui.loadQml(kSegmented, {{"segments", segments}, {"selected", "a"}}));
        QQuickItem* b = ui.find("segment_1");
        auto* capsule = b->findChild<QQuickItem*>("segmentCapsule");
        QVERIFY(capsule);
        QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(b));
        ui.settle();
        QCOMPARE(capsule->scale(), 0.96);
        QTest::mouseMove(ui.window(), QPoint(centreOf(b).x(), 400));
        QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(centreOf(b).x(), 400));
        ui.settle();
        QCOMPARE(capsule->scale(), 1.0);
        QVERIFY(said(ui).isEmpty());
    }

    void pagerSwipes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QStringList>("requested");
        QTest::newRow("left goes on") << 0 << 3 << -120 << QStringList{"1"};
        QTest::newRow("right goes back") << 2 << 3 << 120 << QStringList{"1"};
        QTest::newRow("short drag stays") << 1 << 3 << -30 << QStringList{};
        QTest::newRow("right at the first page") << 0 << 3 << 120 << QStringList{};
        QTest::newRow("left at the last page") << 2 << 3 << -120 << QStringList{};
        QTest::newRow("single page") << 0 << 1 << -120 << QStringList{};
    }
    // A drag in the window asks for the next or previous page, never past
    // either end; the pager keeps its page until the caller moves it.
    void pagerSwipes()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, dx);
        QFETCH(QStringList, requested);
        UiHarness ui;
        QVERIFY(ui.loadQml(kPager, {{"index", index}, {"count", count}}));
        drag(ui, QPoint(200, 150), dx);
        QCOMPARE(said(ui), requested);
        QCOMPARE(ui.find("pager")->property("index").toInt(), index);
    }

    // Moving to a higher index slides to the right (+1), a lower one to the
    // left; a new key at the same index keeps the last direction. Only the
    // new page stays (motion is reduced, so the old one goes at once).
    void pagerDirectionAndPages()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kPager, {{"index", 1}}));
        QQuickItem* pager = ui.find("pager");
        QVERIFY(ui.find("page_1"));
        ui.root()->setProperty("index", 2);
        QTRY_VERIFY(ui.find("page_2"));
        QCOMPARE(pager->property("direction").toInt(), 1);
        QTRY_VERIFY(!ui.find("page_1"));
        ui.root()->setProperty("index", 0);
        QTRY_VERIFY(ui.find("page_0"));
        QCOMPARE(pager->property("direction").toInt(), -1);
        ui.root()->setProperty("key", "other");
        QTRY_VERIFY(ui.find("page_other"));
        QCOMPARE(pager->property("direction").toInt(), -1);
        QTRY_VERIFY(!ui.find("page_0"));
    }

    // An obscured field shows its reveal toggle instead of a send-code
    // button, hides its text until revealed, and reports every edit whole.
    void passwordField()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kSignIn));
        QQuickItem* field = ui.find("password");
        QCOMPARE(ui.find("hiddenSendCode")->window(), nullptr);  // never placed in the window
        QVERIFY(ui.find("revealToggle")->isVisible());
        auto* input = field->findChild<QQuickItem*>("fieldInput");
        QVERIFY(ui.type("password", "s3cret pass "));
        QCOMPARE(said(ui).size(), 12);
        QCOMPARE(said(ui).last(), QStringLiteral("password:12"));
        QCOMPARE(input->property("echoMode").toInt(), 2);  // TextInput.Password
        QCOMPARE(input->property("displayText").toString(), QString(12, QChar(0x2022)));
        QVERIFY(ui.click("revealToggle"));
        QCOMPARE(input->property("echoMode").toInt(), 0);
        QCOMPARE(input->property("displayText").toString(), QStringLiteral("s3cret pass "));
        QVERIFY(ui.click("revealToggle"));
        QCOMPARE(input->property("echoMode").toInt(), 2);
    }

    // Focus and error together: the error colour at 1.5 with the focus glow.
    void fieldFrameStates()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kSignIn));
        QQuickItem* field = ui.find("password");
        QCOMPARE(field->property("hasError").toBool(), false);
        ui.root()->setProperty("fieldError", "Too short");
        ui.settle();
        QVERIFY(ui.find("fieldError")->isVisible());
        field->findChild<QQuickItem*>("fieldInput")->forceActiveFocus();
        ui.settle();
        QVERIFY(field->property("focused").toBool());
        QQuickItem* frame = field->findChild<QQuickItem*>("fieldFrame");
        QQuickItem* glow = field->findChild<QQuickItem*>("fieldGlow");
        QVERIFY(frame && glow);
        QTRY_COMPARE(frame->property("border").value<QObject*>()->property("color").value<QColor>(),
                     QelTone::light().danger);
        QCOMPARE(frame->property("border").value<QObject*>()->property("width").toReal(), 1.5);
        QVERIFY(glow->isVisible());
    }

    // A hint is never cut: a short one keeps 14 px in the 52 px frame, a
    // longer one shrinks (not below 11 px), one too long even then wraps and
    // the frame grows for it; typing keeps the frame's height.
    // The hint stands in for the text: one line at the text's own size,
    // cut with an ellipsis when the field is too narrow, never over the
    // caret at the start of the empty input.
    void hintIsOneLineAtTheTextSize_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::newRow("short") << QStringLiteral("Email / Phone");
        QTest::newRow("longer than the room beside the button") << QStringLiteral("Saisissez votre e-mail ici");
        QTest::newRow("far too long") << QStringLiteral("E-Mail-Adresse eingeben / Telefonnummer eingeben");
    }
    void hintIsOneLineAtTheTextSize()
    {
        QFETCH(QString, hint);
        UiHarness ui;
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
Item {
    property alias hint: field.hint
    QelAuthField {
        id: field
        objectName: "field"
        width: 300; icon: "mail"
        sendCodeButton: QelSendCodeButton { compact: true }
    }
}
)", {{QStringLiteral("hint"), hint}}));
        QQuickItem* field = ui.find("field");
        auto* text = field->findChild<QQuickItem*>("fieldHint");
        auto* input = field->findChild<QQuickItem*>("fieldInput");
        QQuickItem* frame = field->findChild<QQuickItem*>("fieldFrame");
        QVERIFY(text && input && frame);
        QCOMPARE(text->property("lineCount").toInt(), 1);
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), input->property("font").value<QFont>().pixelSize());
        const bool fits = QFontMetricsF(font).horizontalAdvance(hint) <= text->width();
        QCOMPARE(text->property("truncated").toBool(), !fits);
        QCOMPARE(frame->height(), 52.0);
        // The caret (2 wide at the input's start) and a gap come first.
        const QRectF caret = input->property("cursorRectangle").toRectF();
        QVERIFY(text->mapToItem(input, QPointF(0, 0)).x() >= caret.x() + 2 + 1);

        QVERIFY(ui.type("field", "x"));
        QVERIFY(!text->isVisible());
        QCOMPARE(frame->height(), 52.0);
    }

    // Its label always shows (beside a spinner while the code is sent),
    // and it looks as every action button of the kit: working at full
    // strength, dimmed while the count runs.
    void sendCodeButton_data()
    {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("takesTaps");
        QTest::addColumn<int>("look");
        QTest::newRow("first send") << 0 << false << false << "Send Code" << true << int(Kit::LookReady);
        QTest::newRow("resend") << 0 << false << true << "Resend Code" << true << int(Kit::LookReady);
        QTest::newRow("one second left") << 1 << false << true << "1s" << false << int(Kit::LookUnavailable);
        QTest::newRow("loading") << 0 << true << false << "Send Code" << false << int(Kit::LookWorking);
        QTest::newRow("loading in a countdown") << 30 << true << true << "30s" << false << int(Kit::LookWorking);
    }
    void sendCodeButton()
    {
        QFETCH(int, countdown);
        QFETCH(bool, loading);
        QFETCH(bool, sent);
        QFETCH(QString, label);
        QFETCH(bool, takesTaps);
        QFETCH(int, look);
        UiHarness ui;
        QVERIFY(ui.loadQml(kSignIn, {{"countdown", countdown}, {"loading", loading}, {"sent", sent}}));
        QQuickItem* button = ui.find("sendCode");
        QQuickItem* text = button->findChild<QQuickItem*>("sendCodeLabel");
        QVERIFY(text->isVisible());
        QCOMPARE(text->property("text").toString(), label);
        QCOMPARE(text->property("busy").toBool(), loading);
        QCOMPARE(button->property("look").toInt(), look);
        QCOMPARE(button->opacity(), look == int(Kit::LookUnavailable) ? 0.5 : 1.0);
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(button));
        button->forceActiveFocus(Qt::TabFocusReason);
        ui.key(Qt::Key_Space);
        QCOMPARE(said(ui), takesTaps ? (QStringList{"send", "send"}) : QStringList());
    }

    // The code entry reports the trimmed code whenever it differs from the
    // value it was given, whatever its length or characters, and takes the
    // value its screen sets.
    void codeEntry()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kSignIn));
        QVERIFY(ui.type("codeField", " 12 3 "));
        QCOMPARE(said(ui), (QStringList{"code:1", "code:12", "code:12 3"}));
        QCOMPARE(ui.root()->property("code").toString(), QStringLiteral("12 3"));

        QQuickItem* input = ui.find("code")->findChild<QQuickItem*>("fieldInput");
        input->setProperty("text", QStringLiteral("\t 987-abc 654 \n"));  // pasted
        ui.settle();
        QCOMPARE(said(ui).last(), QStringLiteral("code:987-abc 654"));

        ui.root()->setProperty("code", QString());  // the screen clears it
        ui.settle();
        QCOMPARE(input->property("text").toString(), QString());
        QCOMPARE(said(ui).size(), 4);  // the value the screen set is not echoed back
    }

    // The header on a page's hero band turns its title and buttons white;
    // a header elsewhere keeps the palette's colours. Without a back action
    // the back button still shows but does nothing.
    void headerOnTheHeroBand()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
Item {
    property var said: []
    QelPageScaffold {
        objectName: "page"
        width: 400; height: 300
        title: "Settings"
        onBackRequested: parent.said = parent.said.concat(["back"])
    }
    QelAppHeader { objectName: "plain"; y: 400; width: 400; title: "Plain"; backEnabled: false
                   onBack: parent.said = parent.said.concat(["plain back"]) }
}
)"));
        QQuickItem* page = ui.find("page");
        QQuickItem* plain = ui.find("plain");
        QQuickItem* onHeroBack = page->findChild<QQuickItem*>("headerBack");
        QQuickItem* plainBack = plain->findChild<QQuickItem*>("headerBack");
        QCOMPARE(onHeroBack->property("onHero").toBool(), true);
        QCOMPARE(plainBack->property("onHero").toBool(), false);
        QCOMPARE(page->findChild<QQuickItem*>("headerTitle")->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(plain->findChild<QQuickItem*>("headerTitle")->property("color").value<QColor>(),
                 QelTone::light().textPrimary);

        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(onHeroBack));
        QVERIFY(plainBack->isVisible());
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(plainBack));
        ui.settle();
        QCOMPARE(said(ui), QStringList{"back"});
    }

    // Steps past the last are all done with green bars; at the first step
    // the bars wait in the disabled fill. An error hint wins over success.
    void stepsAndHints()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
Column {
    property int current: 3
    width: 360
    QelAuthSteps { objectName: "steps"; width: 360; current: parent.current; labels: ["One", "Two", "Three"] }
    QelAuthHint { objectName: "both"; width: 360; text: "Both"; error: true; success: true }
    QelAuthHint { objectName: "success"; width: 360; text: "Sent"; success: true }
}
)"));
        const auto barColour = [&](int i) { return ui.find(QStringLiteral("stepBar_%1").arg(i))->property("color").value<QColor>(); };
        QCOMPARE(barColour(0), QColor::fromRgba(0xFF18C37E));
        QCOMPARE(barColour(1), QColor::fromRgba(0xFF18C37E));
        QCOMPARE(ui.find("stepBar_2"), nullptr);  // no bar after the last step
        ui.root()->setProperty("current", 0);
        ui.settle();
        QCOMPARE(barColour(0), QelTone::light().track);
        QCOMPARE(barColour(1), QelTone::light().track);
        QCOMPARE(ui.find("both")->property("lineColor").value<QColor>(), QelTone::light().danger);
        QCOMPARE(ui.find("success")->property("lineColor").value<QColor>(), QelTone::light().success);
    }

    // A tap on the form's background ends typing; a tap on a button does not.
    void tapOutsideEndsTyping()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
QelDismissKeyboard {
    Column {
        width: 360; spacing: 10
        QelAuthField { objectName: "field"; width: 360; icon: "mail"; hint: "Email" }
        QelTextButton { objectName: "button"; label: "Next" }
        Text { objectName: "note"; text: "Plain text" }
    }
}
)"));
        QQuickItem* field = ui.find("field");
        field->forceActiveFocus();
        QVERIFY(field->property("focused").toBool());
        QVERIFY(ui.click("button"));
        QVERIFY(field->property("focused").toBool());
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, centreOf(ui.find("note")));
        ui.settle();
        QVERIFY(!field->property("focused").toBool());
    }

    // The agreement page: a spinner while the document loads, the failure
    // text when nothing usable came, retry asking again (the spinner
    // returns), and the document once it arrives.
    void agreementPage()
    {
        using State = AsyncValue<std::optional<AgreementDocument>>;
        UiHarness ui;
        int builds = 0;
        QPointer<AgreementHolder> current;
        ui.container().overrideWith(agreementProvider(QStringLiteral("user-agreement")), [&](Ref&) {
            auto* holder = new AgreementHolder();
            holder->setState(++builds == 1 ? State::data(std::nullopt) : State::loading());
            current = holder;
            return holder;
        });
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
QelAgreementPage { agreementType: "user-agreement"; title: "Terms" }
)"));
        QVERIFY(ui.find("agreementFailure")->isVisible());
        QVERIFY(!ui.find("agreementSpinner")->isVisible());
        QVERIFY(ui.click("agreementRetry"));
        QCOMPARE(builds, 2);
        QVERIFY(ui.find("agreementSpinner")->isVisible());
        QVERIFY(!ui.find("agreementFailure")->isVisible());

        current->setState(State::data(std::nullopt));
        ui.settle();
        QVERIFY(ui.find("agreementFailure")->isVisible());

        AgreementDocument doc;
        doc.html = QStringLiteral("<p>Terms of use</p>");
        current->setState(State::data(doc));
        ui.settle();
        QVERIFY(ui.find("agreementText")->isVisible());
        QVERIFY(!ui.find("agreementFailure")->isVisible());
        QVERIFY(!ui.find("agreementSpinner")->isVisible());
    }
    // A follower on a stage stays over its target in a scrolling list
    // through everything that moves the target: the list scrolling, the
    // column above it laying out anew, the target growing, the list moving
    // and the target changing parents.
    void followerStaysOverItsTarget()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
Item {
    Flickable {
        objectName: "list"
        x: 10; y: 30; width: 300; height: 400
        contentHeight: 2000
        Column {
            objectName: "column"
            y: 20
            Rectangle { objectName: "above"; width: 50; height: 100 }
            Item {
                objectName: "slot"
                width: 120; height: 80
                Item { id: followed; objectName: "target"; x: 15; y: 5; width: 60; height: 40 }
            }
        }
    }
    Item {
        objectName: "otherSlot"
        x: 200; y: 500; width: 10; height: 10
    }
    Item {
        x: 7; y: 11
        Follower { objectName: "follower"; target: followed }
    }
}
)"));
        auto* target = qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("target")));
        auto* follower = qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("follower")));
        QVERIFY(target && follower);
        const auto over = [&] {
            const QRectF want = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            const QRectF got = follower->mapRectToScene(QRectF(0, 0, follower->width(), follower->height()));
            if (want == got)
                return true;
            qWarning("target at %g,%g %gx%g, follower at %g,%g %gx%g", want.x(), want.y(), want.width(), want.height(),
                     got.x(), got.y(), got.width(), got.height());
            return false;
        };
        QVERIFY(over());
        ui.findObject(QStringLiteral("list"))->setProperty("contentY", 130);
        QVERIFY(over());
        ui.findObject(QStringLiteral("above"))->setProperty("height", 170);
        QVERIFY(over());
        target->setSize(QSizeF(90, 70));
        QVERIFY(over());
        ui.findObject(QStringLiteral("list"))->setProperty("x", 44);
        QVERIFY(over());
        target->setParentItem(qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("otherSlot"))));
        QVERIFY(over());
        // The old way no longer moves it.
        ui.findObject(QStringLiteral("list"))->setProperty("contentY", 0);
        QVERIFY(over());
    }
};

QTEST_MAIN(TestComposites)
#include "tst_composites.moc"
