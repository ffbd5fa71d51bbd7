// The development build's window driver that end-to-end tests steer the
// client with: its commands against a real window (a click reaches the item
// under it as a user's click does), and its socket (owner-only, one JSON
// answer per line).

#include "core/ui/window_driver.h"
#include "support/screen_harness.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Column stacks its children without gaps, so "control" covers y 0 to 40, "plain" 40 to 80 and
// "off" 80 to 120, while the invisible "hidden" takes no room. "below" lies outside the column,
// past the window's lower edge. The counters on the root are how a test learns that an event
// arrived.
const QByteArray kScene = R"(
import QtQuick
import Qel.Ui
Item {
    id: scene
    property int presses: 0
    property int clicks: 0
    property int accepts: 0
    Column {
        QelPressable { objectName: "control"; width: 120; height: 40; accessibleName: "Go"; onClicked: scene.presses++ }
        Rectangle {
            objectName: "plain"; width: 120; height: 40
            MouseArea { anchors.fill: parent; onClicked: scene.clicks++ }
        }
        QelPressable { objectName: "off"; enabled: false; width: 120; height: 40 }
        Rectangle { objectName: "hidden"; visible: false; width: 10; height: 10 }
        QelAuthField { objectName: "field"; width: 300; onAccepted: scene.accepts++ }
        Text { objectName: "note"; text: "Account created" }
    }
    Rectangle { objectName: "below"; y: 2000; width: 10; height: 10 }
}
)";

QString text(const QJsonObject& answer) { return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)); }
QString textOf(UiHarness& ui, const char* name) { return ui.find(QString::fromLatin1(name))->property("text").toString(); }

}  // namespace

// One driver, started in initTestCase, serves the tests, while each test loads its scene into a
// UiHarness of its own. Commands name items and not windows, so the driver has to find the window
// that is there at the time.
class TstWindowDriver : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QObject m_owner;
    WindowDriver* m_driver = nullptr;

private slots:
    void initTestCase()
    {
        // The variable holds the socket's path and must be set before the driver starts;
        // answersEachLineOnItsOwnSocket connects to the same path.
        qputenv("QEL_UI_DRIVER", m_dir.filePath(QStringLiteral("driver")).toUtf8());
        m_driver = WindowDriver::startFromEnvironment(&m_owner);
        // A failure here makes Qt Test skip the test functions, which is why they use m_driver
        // without checking it.
        QVERIFY(m_driver);
    }

    void clicksTypesAndReads()
    {
        UiHarness ui;
        QQuickItem* root = ui.loadQml(kScene);
        QVERIFY(root);
        auto run = [&](QJsonObject command) { return m_driver->run(command); };

        QCOMPARE(text(run({{"find", "control"}})), QStringLiteral(R"({"enabled":true,"ok":true,"rect":[0,0,120,40],"visible":true})"));
        // find reports a disabled or hidden item with its state, where click refuses both, as
        // refusesWhatAUserCannotDo shows.
        QCOMPARE(run({{"find", "off"}}).value("enabled").toBool(), false);
        QCOMPARE(run({{"find", "hidden"}}).value("visible").toBool(), false);

        // A control and a plain mouse area both take the click.
        QCOMPARE(run({{"click", "control"}}).value("ok").toBool(), true);
        QCOMPARE(run({{"click", "control"}}).value("ok").toBool(), true);
        // Compared at once, without polling: both presses must have been handled by the time run
        // answers, and the quick second click must not be lost.
        QCOMPARE(root->property("presses").toInt(), 2);
        QCOMPARE(run({{"click", "plain"}}).value("ok").toBool(), true);
        QCOMPARE(run({{"click", "plain"}}).value("ok").toBool(), true);
        QCOMPARE(root->property("clicks").toInt(), 2);

        QCOMPARE(run({{"type", "field"}, {"text", "alice@example.test"}}).value("ok").toBool(), true);
        QCOMPARE(textOf(ui, "field"), QStringLiteral("alice@example.test"));
        QCOMPARE(run({{"type", "field"}, {"text", "bob 1"}, {"replace", true}}).value("ok").toBool(), true);
        QCOMPARE(textOf(ui, "field"), QStringLiteral("bob 1"));
        // The command names no item, so the key goes to the focus, which the typing before left in
        // the field; its accepted signal raises the count to 1.
        QCOMPARE(run({{"key", "Return"}}).value("ok").toBool(), true);
        QCOMPARE(root->property("accepts").toInt(), 1);
        QCOMPARE(run({{"type", "field"}, {"text", ""}, {"replace", true}}).value("ok").toBool(), true);
        QCOMPARE(textOf(ui, "field"), QString());

        QCOMPARE(run({{"get", "note"}, {"prop", "text"}}).value("value").toString(), QStringLiteral("Account created"));
        QCOMPARE(run({{"text", "Account created"}}).value("shown").toBool(), true);
        // The whole text has to match: "Account" is just the start of "Account created" and does
        // not count as shown.
        QCOMPARE(run({{"text", "Account"}}).value("shown").toBool(), false);
        QCOMPARE(run({{"singleton", "Qel.Ui/Theme"}, {"prop", "radiusCard"}}).value("value").toInt(), 18);
    }

    // Inside a flickable, as in a scrolling page: two clicks in a row are
    // two clicks, never a double click; a control below the fold is
    // scrolled into view (never past the content's end) and then clicked.
    void clicksReachAnItemInAFlickable()
    {
        UiHarness ui;
        QQuickItem* root = ui.loadQml(R"(
            import QtQuick
            Item {
                id: scene
                property int clicks: 0
                property int doubleClicks: 0
                property int deepClicks: 0
                Flickable {
                    objectName: "list"
                    anchors.fill: parent
                    contentHeight: 2000
                    MouseArea {
                        objectName: "target"
                        x: 100; y: 300; width: 120; height: 48
                        onClicked: ++scene.clicks
                        onDoubleClicked: ++scene.doubleClicks
                    }
                    MouseArea {
                        objectName: "deep"
                        x: 100; y: 1900; width: 120; height: 48
                        onClicked: ++scene.deepClicks
                    }
                }
            }
        )");
        QVERIFY(root);
        QVERIFY(m_driver->run({{"click", "target"}}).value("ok").toBool());
        QVERIFY(m_driver->run({{"click", "target"}}).value("ok").toBool());
        // Polled, as the clicks may arrive after run has answered. MouseArea does not report the
        // second half of a handled double click as clicked, so a pair taken for one would leave
        // the count at 1.
        QTRY_COMPARE(root->property("clicks").toInt(), 2);
        QCOMPARE(root->property("doubleClicks").toInt(), 0);

        QQuickItem* list = ui.find(QStringLiteral("list"));
        QVERIFY(m_driver->run({{"click", "deep"}}).value("ok").toBool());
        QTRY_COMPARE(root->property("deepClicks").toInt(), 1);
        // With a list 600 high, say, the furthest contentY is 2000 - 600 = 1400. Centring the
        // item, whose middle is at 1924, would ask for 1624, so the scroll has to stop at 1400;
        // the item then shows at 1900 - 1400 = 500.
        QCOMPARE(list->property("contentY").toReal(), 2000 - list->height());
        QCOMPARE(root->property("clicks").toInt(), 2);
    }

    // The window's picture as the user sees it, and its id for a test that
    // plays the window manager.
    void picturesAndNamesTheWindow()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kScene));
        const QString file = m_dir.filePath(QStringLiteral("shot.png"));
        QVERIFY(m_driver->run({{"grab", file}}).value("ok").toBool());
        const QImage picture(file);
        // The picture is in device pixels: a window of 400 by 300 at ratio 2 gives 800 by 600.
        QCOMPARE(picture.size(), ui.window()->size() * ui.window()->devicePixelRatio());
        QVERIFY(picture.pixelColor(5, 5).alpha() > 0);
        // The id travels as a JSON number and is read as a double, which holds whole numbers up to
        // 2^53 exactly.
        QCOMPARE(quint64(m_driver->run({{"window", true}}).value("id").toDouble()), quint64(ui.window()->winId()));
    }

    // The frames the window presented since the first ask, for a benchmark
    // that compares frame rates; another window starts its own count.
    void countsTheFramesPresented()
    {
        for (int window = 0; window < 2; ++window) {
            UiHarness ui;
            QVERIFY(ui.loadQml(kScene));
            // The first ask answers 0 and starts the count; the second pass would fail here if the
            // earlier window's count were carried over.
            QCOMPARE(m_driver->run({{"frames", true}}).value("frames").toInt(), 0);
            QSignalSpy swapped(ui.window(), &QQuickWindow::frameSwapped);
            for (int frame = 0; frame < 3; ++frame) {
                // One update may lead to more than one swap, so the loop waits for at least one
                // more each time, and the end compares with what the spy saw and not with 3.
                const qsizetype seen = swapped.count();
                ui.window()->update();
                QTRY_VERIFY_WITH_TIMEOUT(swapped.count() > seen, 20'000);
            }
            QCOMPARE(m_driver->run({{"frames", true}}).value("frames").toInt(), int(swapped.count()));
        }
    }

    void refusesWhatAUserCannotDo_data()
    {
        QTest::addColumn<QJsonObject>("command");
        QTest::addColumn<QString>("error");
        QTest::newRow("click absent") << QJsonObject{{"click", "absent"}} << "no visible item of that name";
        QTest::newRow("click hidden") << QJsonObject{{"click", "hidden"}} << "no visible item of that name";
        QTest::newRow("click disabled") << QJsonObject{{"click", "off"}} << "the item is disabled";
        QTest::newRow("click outside") << QJsonObject{{"click", "below"}} << "the item lies outside the window";
        QTest::newRow("type into a button") << QJsonObject{{"type", "control"}, {"text", "x"}} << "the item takes no text";
        // The message names two causes; a window is shown here, so the key is the one.
        QTest::newRow("unknown key") << QJsonObject{{"key", "F13"}} << "unknown key or no window";
        QTest::newRow("unknown singleton") << QJsonObject{{"singleton", "Qel.Ui/Nothing"}, {"prop", "x"}} << "no such singleton";
        QTest::newRow("unknown command") << QJsonObject{{"jump", "control"}} << "unknown command";
        QTest::newRow("tray without one") << QJsonObject{{"tray", "open"}} << "no tray menu";
        QTest::newRow("picture nowhere") << QJsonObject{{"grab", "/nonexistent/dir/x.png"}}
                                         << "the picture could not be taken or saved";
    }
    void refusesWhatAUserCannotDo()
    {
        QFETCH(QJsonObject, command);
        QFETCH(QString, error);
        UiHarness ui;
        QQuickItem* root = ui.loadQml(kScene);
        QVERIFY(root);
        const QJsonObject answer = m_driver->run(command);
        QCOMPARE(answer.value("ok").toBool(), false);
        QCOMPARE(answer.value("error").toString(), error);
        // A refusal must come before any event is sent: typing into "control", for one, must not
        // press it.
        QCOMPARE(root->property("presses").toInt(), 0);
    }

    // Close reaches the window as its close button's press does, so the
    // window's own close handling decides; without a shown window it is refused.
    void closeAsksTheWindow()
    {
        // Takes the close event in the window's place. Returning true keeps the event from the
        // window, which so stays visible for the next steps. The watch is declared outside the
        // inner block and outlives the window it is installed on.
        struct CloseWatch : QObject {
            int closes = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() != QEvent::Close)
                    return false;
                ++closes;
                event->ignore();
                return true;
            }
        } watch;
        {
            UiHarness ui;
            QVERIFY(ui.loadQml(kScene));
            ui.window()->installEventFilter(&watch);
            // "ok" means that the window was asked, not that it closed: the filter ignores the
            // event, and the window is still visible afterwards.
            QCOMPARE(m_driver->run({{"close", "window"}}).value("ok").toBool(), true);
            QCOMPARE(watch.closes, 1);
            QVERIFY(ui.window()->isVisible());
            ui.window()->hide();
            QCOMPARE(m_driver->run({{"close", "window"}}).value("error").toString(), QStringLiteral("no window shown"));
            QCOMPARE(watch.closes, 1);
            ui.window()->removeEventFilter(&watch);
        }
    }

    // Only the user who started the program may connect; each line sent
    // gets its answer line, also when several arrive at once.
    void answersEachLineOnItsOwnSocket()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kScene));
        const QString path = m_dir.filePath(QStringLiteral("driver"));
        // The mask drops the owner's bits, which are not tested. A bit left over would let another
        // account open the socket.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QLocalSocket socket;
        socket.connectToServer(path);
        QVERIFY(socket.waitForConnected(5000));
        socket.write(R"({"find": "control"})"
                     "\n"
                     R"({"click": "off"})"
                     "\n");
        socket.flush();
        QList<QJsonObject> answers;
        // canReadLine leaves a half-arrived answer in the buffer until its line end is there. The
        // macro runs the lambda repeatedly and processes events in between, which the driver needs
        // to answer, as it lives in this same thread.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                while (socket.canReadLine())
                    answers << QJsonDocument::fromJson(socket.readLine()).object();
                return answers.size() == 2;
            }(),
            10'000);
        QCOMPARE(answers[0].value("visible").toBool(), true);
        QCOMPARE(answers[1].value("error").toString(), QStringLiteral("the item is disabled"));
    }
};

QTEST_MAIN(TstWindowDriver)
#include "tst_window_driver.moc"
