// Text from a page or the service that carries markup: a picture in it must
// load nothing. Toasts and the service's fields (plans, payment channels,
// announcements, the lucky draw, devices) in real pages over the local
// service, and the agreement page's rich-text fallback, beside a local
// server that records every request. Every text of the screens' QML says
// how it reads its text, so no new one falls back to guessing rich text.

#include "core/links/link_providers.h"
#include "core/router/app_router.h"
#include "core/ui/toast.h"
#include "feature/auth/data/sign_in.h"
#include "service/operator_service.h"
#include "support/await.h"
#include "support/screen_harness.h"
#include "support/service_client.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Records the path of every request and answers each with a tiny picture.
class RecordingServer : public QTcpServer {
public:
    QStringList paths;
    QString address(const QString& name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2.png").arg(serverPort()).arg(name);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray head = socket->readAll();
            const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
            paths << QString::fromLatin1(words.value(1));
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

// A field's text: a picture from the recording server, then its name.
QString withPicture(const RecordingServer& server, const QString& name)
{
    return QStringLiteral("<img src=\"%1\">%2").arg(server.address(name), name);
}

void collectTexts(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QStringLiteral("QQuickText")))
        out << item;
    for (QQuickItem* child : item->childItems())
        collectTexts(child, out);
}

// The text items under the window that show `name`.
QList<QQuickItem*> textsShowing(UiHarness& ui, const QString& name)
{
    QList<QQuickItem*> all;
    collectTexts(ui.window()->contentItem(), all);
    QList<QQuickItem*> found;
    for (QQuickItem* t : all) {
        if (t->isVisible() && t->property("text").toString().contains(name))
            found << t;
    }
    return found;
}

// A rich text with a picture of its own, added once the screen has laid
// out: the picture loaders take requests in turn, so once its request has
// arrived, one for a picture of the screen would have arrived too.
bool sentinelArrives(UiHarness& ui, RecordingServer& server, const QString& name)
{
    QQmlComponent component(&ui.engine());
    component.setData(QStringLiteral("import QtQuick\nText { textFormat: Text.RichText; text: '<img src=\"%1\">' }")
                          .arg(server.address(name))
                          .toUtf8(),
                      QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item)
        return false;
    item->setParentItem(ui.window()->contentItem());
    const bool arrived = ui.waitFor([&] { return server.paths.contains(QStringLiteral("/%1.png").arg(name)); }, 15'000);
    delete item;
    return arrived;
}

// Text and TextEdit declarations in one QML text that do not set textFormat
// themselves, as "line: text".
QStringList textsWithoutFormat(const QString& qml)
{
    static const QRegularExpression declaration(QStringLiteral(R"((?:^|[\s:])(Text|TextEdit|Label|TextArea)\s*\{)"));
    QStringList missing;
    auto it = declaration.globalMatch(qml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype lineStart = qml.lastIndexOf(QLatin1Char('\n'), m.capturedStart(1)) + 1;
        const QString before = qml.mid(lineStart, m.capturedStart(1) - lineStart);
        if (before.contains(QStringLiteral("//")) || before.contains(QLatin1Char('"')))
            continue;
        // The declaration's own properties: what lies at its first depth.
        int depth = 0;
        bool found = false;
        for (qsizetype i = m.capturedEnd() - 1; i < qml.size(); ++i) {
            const QChar c = qml.at(i);
            if (qml.mid(i, 2) == QStringLiteral("//")) {
                i = qml.indexOf(QLatin1Char('\n'), i);
                if (i < 0)
                    break;
            } else if (qml.mid(i, 2) == QStringLiteral("/*")) {
                i = qml.indexOf(QStringLiteral("*/"), i);
                if (i < 0)
                    break;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                i = qml.indexOf(c, i + 1);
                if (i < 0)
                    break;
            } else if (c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char('}') && --depth == 0) {
                break;
            } else if (depth == 1 && qml.mid(i, 10) == QStringLiteral("textFormat") &&
                       QStringLiteral(" \t\n;{").contains(qml.at(i - 1))) {
                found = true;
            }
        }
        if (!found)
            missing << QStringLiteral("%1: %2").arg(qml.left(m.capturedStart(1)).count(QLatin1Char('\n')) + 1).arg(m.captured(1));
    }
    return missing;
}

}  // namespace

class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    void everyTextOfTheScreensSaysItsFormat()
    {
        QDirIterator it(QStringLiteral(QEL_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList missing;
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/qml/")))
                continue;  // the gallery's own stages show only fixture text
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            for (const QString& m : textsWithoutFormat(QString::fromUtf8(file.readAll())))
                missing << path.mid(qsizetype(sizeof(QEL_SOURCE_DIR))) + QLatin1Char(':') + m;
        }
        QVERIFY(files > 100);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        // The scan itself sees a text without a format, and one with it.
        QCOMPARE(textsWithoutFormat(QStringLiteral("Item {\n    Text { text: \"a\" }\n    Text {\n        textFormat: Text.PlainText\n        Text { }\n    }\n}")),
                 QStringList({QStringLiteral("2: Text"), QStringLiteral("5: Text")}));
    }

    // A page's toast (the bridge hands its text to Toast as it came).
    void toastLoadsNoPicture()
    {
        RecordingServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        UiHarness ui;
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Ui/ToastHost.qml")));
        ui.container().read(toastProvider)->info(withPicture(server, QStringLiteral("toast")), 60'000);
        ui.container().read(toastProvider)->floating(withPicture(server, QStringLiteral("floating")));
        QVERIFY(ui.waitFor([&] {
            return !textsShowing(ui, QStringLiteral("toast")).isEmpty() && !textsShowing(ui, QStringLiteral("floating")).isEmpty();
        }));
        ui.settle();
        QVERIFY(sentinelArrives(ui, server, QStringLiteral("sentinel")));
        QCOMPARE(server.paths, QStringList({QStringLiteral("/sentinel.png")}));
    }

    void serviceFieldsLoadNoPicture_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plans and payment channels") << QStringLiteral("/vip")
            << QStringList{QStringLiteral("planName"), QStringLiteral("planDescription"), QStringLiteral("planBadge"),
                           QStringLiteral("channelName")};
        QTest::newRow("announcements") << QStringLiteral("/announcements") << QStringList{QStringLiteral("bulletinTitle")};
        QTest::newRow("lucky draw") << QStringLiteral("/rewards") << QStringList{QStringLiteral("drawName")};
        QTest::newRow("devices") << QStringLiteral("/devices")
                                 << QStringList{QStringLiteral("deviceName"), QStringLiteral("devicePlatform")};
    }
    void serviceFieldsLoadNoPicture()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, fields);
        RecordingServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        service::OperatorService service;
        QVERIFY(service.start());
        Json& world = service.world().data();
        auto field = [&](const char* name) { return withPicture(server, QString::fromLatin1(name)).toStdString(); };
        Json& plan = world["groups"]["groups"][1]["packages"][1];
        plan["name"] = field("planName");
        plan["desc"] = field("planDescription");
        plan["badge_text"] = field("planBadge");
        world["pay_channels"][0]["name"] = field("channelName");
        world["bulletins"][0]["title"] = field("bulletinTitle");
        world["rewards"]["lottery"]["activity_name"] = field("drawName");
        world["guest_template"]["devices"] = Json::array({Json{{"id", 2999}, {"device_name", field("deviceName")},
                                                               {"platform", field("devicePlatform")},
                                                               {"last_seen_at", "2026-01-01T10:00:00Z"}, {"key", "other"}}});

        UiHarness ui{QSize(420, 1100)};
        QTemporaryDir dir;
        ProviderContainer& c = ui.container();
        overrideServiceClient(c, service.baseUrl(), dir.filePath(QStringLiteral("preferences.json")));
        QCoro::waitFor(awaitSharedPreferences(c));
        QVERIFY(await(signInAsGuest(c)));

        c.read(appRouterProvider)->push(route);
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Router/RouterView.qml")));
        for (const QString& name : fields)
            QVERIFY2(ui.waitFor([&] { return !textsShowing(ui, name).isEmpty(); }, 15'000), qPrintable(name));
        ui.settle();
        QVERIFY(sentinelArrives(ui, server, QStringLiteral("sentinel")));
        QCOMPARE(server.paths, QStringList({QStringLiteral("/sentinel.png")}));
        // What showed is the service's text as it came.
        for (const QString& name : fields)
            QVERIFY(textsShowing(ui, name).first()->property("text").toString().startsWith(QStringLiteral("<img")));
    }

    // Where the service's HTML is drawn as rich text, its pictures are gone
    // and its text stays.
    void agreementFallbackLoadsNoPicture()
    {
        RecordingServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        UiHarness ui;
        using State = AsyncValue<std::optional<AgreementDocument>>;
        AgreementDocument doc;
        doc.html = QStringLiteral(
                       "<body background=\"%1\"><h1>Terms of use</h1><p>Read <img src=\"%2\"> this.</p>"
                       "<table background=\"%3\"><tr><td background=\"%4\">Cell</td></tr></table>"
                       "<p style=\"background-image: url(%5)\">Styled</p></body>")
                       .arg(server.address(QStringLiteral("body")), server.address(QStringLiteral("img")),
                            server.address(QStringLiteral("table")), server.address(QStringLiteral("cell")),
                            server.address(QStringLiteral("style")));
        ui.container().overrideWith(agreementProvider(QStringLiteral("user-agreement")), [&](Ref&) {
            auto* holder = new AgreementHolder();
            holder->setState(State::data(doc));
            return holder;
        });
        QVERIFY(ui.loadQml(R"(
import QtQuick
import Qel.Ui
QelAgreementPage { agreementType: "user-agreement"; title: "Terms" }
)"));
        QVERIFY(ui.waitFor([&] { return ui.find(QStringLiteral("agreementText"))->isVisible(); }));
        const QList<QQuickItem*> shown = textsShowing(ui, QStringLiteral("Terms of use"));
        QCOMPARE(shown.size(), 1);
        const QString text = shown.first()->property("text").toString();
        QVERIFY(text.contains(QStringLiteral("Cell")) && text.contains(QStringLiteral("Styled")));
        QVERIFY(!text.contains(QString::number(server.serverPort())));
        ui.settle();
        QVERIFY(sentinelArrives(ui, server, QStringLiteral("sentinel")));
        QCOMPARE(server.paths, QStringList({QStringLiteral("/sentinel.png")}));
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
