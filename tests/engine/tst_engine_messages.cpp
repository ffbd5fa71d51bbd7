// Status, traffic and group messages fed through the message-port dispatcher
// as the core would post them (no core needed).

#include "vpn_core/gen/message_port.h"
#include "vpn_core/gen/message_port_registry.h"
#include "vpn_core/singbox/service/ffi_singbox_service.h"

#include <QCoro/QCoroTask>
#include <QtTest>
#include <thread>

using namespace qel;

namespace {

// Each delivery as its printed value, each error as "error: " + its text.
template <class T, class Print>
Subscription collect(const Stream<T>& stream, QStringList& out, Print print)
{
    // Both callbacks keep a reference to out, so the list has to outlive the subscription. The
    // tests declare the list first and the subscription after it, which destroys them in the right
    // order.
    return stream.listen([&out, print](const T& v) { out << print(v); },
                         [&out](const ErrorInfo& e) { out << QStringLiteral("error: ") + e.error; });
}

// These overloads let feed pick the text form from its message type. They have to stand above
// feed: argument-dependent lookup searches qel, not this unnamed namespace, so a later overload
// would not be found.
QString printed(const SingboxStatus& s) { return s.toString(); }
QString printed(const SingboxStats& s) { return s.toString(); }
QString printed(const QList<SingboxOutboundGroup>& groups)
{
    // Joins the groups in list order: none gives "[]", two give "[first, second]".
    QStringList parts;
    for (const auto& g : groups)
        parts << g.toString();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// A message of the table: a text, or "<bytes>" for a message that is not a text.
QVariant message(const QString& text) { return text == u"<bytes>" ? QVariant(QByteArray("\xff\xfe")) : QVariant(text); }

// Opens a port, reads it with read and delivers the messages through the dispatcher.
template <class T>
QStringList feed(const QString& portName, Stream<T> (*read)(const Stream<QVariant>&), const QStringList& messages)
{
    // The port lives only for this call, and no event loop runs before the return. The result is
    // therefore complete only because deliver reaches the listener before it returns.
    MessagePort port(portName);
    QStringList seen;
    // Listening starts before the first delivery. The lambda is needed because the bare name
    // printed is an overload set, from which Print cannot be deduced.
    auto sub = collect(read(port.stream()), seen, [](const T& v) { return printed(v); });
    for (const auto& text : messages)
        MessagePortRegistry::instance().deliver(port.id(), message(text));
    return seen;
}

// An expected entry ending in "*" matches by prefix.
void compareOutcomes(const QStringList& actual, const QStringList& expected)
{
    // The size check comes first because the loop indexes actual by the positions of expected. A
    // failing QCOMPARE returns from this helper only, so the calling test still runs its next
    // lines.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The star is cut off before comparing: "error: *" accepts any text that starts with
        // "error: ". The rows use it for broken JSON, where the wording after the prefix is not
        // pinned.
        if (expected[i].endsWith(u'*'))
            QVERIFY2(actual[i].startsWith(expected[i].chopped(1)), qPrintable(actual[i]));
        else
            QCOMPARE(actual[i], expected[i]);
    }
}

// Serves two purposes: it is the event a listener gets right after init, and the outcome when a
// stopped message has no usable alert and message.
const QString kStopped = QStringLiteral("SingboxStatus.stopped(alert: null, message: null)");
// The printed form of kStatsText below; the two must change together. The six numbers all differ,
// so two swapped fields would show up in the comparison.
const QString kStats = QStringLiteral(
    "SingboxStats(connectionsIn: 1, connectionsOut: 2, uplink: 30, downlink: 40, uplinkTotal: 500, downlinkTotal: 600)");
const QString kStatsText = QStringLiteral(
    R"({"connections-in":1,"connections-out":2,"uplink":30,"downlink":40,"uplink-total":500,"downlink-total":600})");

}  // namespace

// Drives the message path from a port to its listeners. Status tests need a service after init,
// because that opens the status port and seeds the first event; traffic and group tests skip the
// service object and run the static readers over a port of their own. Outcomes are compared as
// printed lines, with errors in the same list as values, so their relative order is checked too.
// The last two tests look at the port itself: posts from another thread, and closing.
class EngineMessagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before statusEvents and then runs that test once per row. Messages of a
    // row are delivered in list order to one service.
    void statusEvents_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("expected");  // after the seeded first event

        QTest::newRow("no message yet") << QStringList{} << QStringList{};
        QTest::newRow("lifecycle")
            << QStringList{R"({"status":"Starting"})", R"({"status":"Started"})", R"({"status":"Stopping"})",
                           R"({"status":"Stopped","alert":null,"message":null})"}
            << QStringList{"SingboxStatus.starting()", "SingboxStatus.started()", "SingboxStatus.stopping()", kStopped};
        // The alert name is matched without regard to case: EMPTYCONFIGURATION becomes
        // emptyConfiguration.
        QTest::newRow("alert in capitals")
            << QStringList{R"({"status":"Stopped","alert":"EMPTYCONFIGURATION","message":"file is empty"})"}
            << QStringList{"SingboxStatus.stopped(alert: SingboxAlert.emptyConfiguration, message: file is empty)"};
        QTest::newRow("alert as the core spells it")
            << QStringList{R"({"status":"Stopped","alert":"StartService","message":"port in use"})"}
            << QStringList{"SingboxStatus.stopped(alert: SingboxAlert.startService, message: port in use)"};
        // An unknown alert name is no error; it reads as null.
        QTest::newRow("unknown alert, null message")
            << QStringList{R"({"status":"Stopped","alert":"Whatever","message":null})"} << QStringList{kStopped};
        // An alert without a message text is dropped as well, so the event prints null for both.
        // The next row expects the same when the message is a number.
        QTest::newRow("alert without message key")
            << QStringList{R"({"status":"Stopped","alert":"createService"})"} << QStringList{kStopped};
        QTest::newRow("message of another kind")
            << QStringList{R"({"status":"Stopped","alert":"createService","message":5})"} << QStringList{kStopped};
        // Unlike the alert, the status itself is matched by exact case. The error quotes the whole
        // message in brackets and does not end the stream, so the Started message still arrives.
        QTest::newRow("lower-case status raises, the stream goes on")
            << QStringList{R"({"status":"stopped"})", R"({"status":"Started"})"}
            << QStringList{R"(error: unexpected status [{"status":"stopped"}])", "SingboxStatus.started()"};
        // Valid JSON that is not an object. The outer brackets belong to the error text and the
        // inner ones to the message, hence the doubled pair.
        QTest::newRow("array") << QStringList{"[1,2]"} << QStringList{"error: unexpected status [[1,2]]"};
        QTest::newRow("null status") << QStringList{R"({"status":null})"}
                                     << QStringList{R"(error: unexpected status [{"status":null}])"};
        QTest::newRow("not JSON, then valid") << QStringList{"{oops", R"({"status":"Starting"})"}
                                              << QStringList{"error: *", "SingboxStatus.starting()"};
        QTest::newRow("not a text") << QStringList{"<bytes>"} << QStringList{"error: invalid type"};
    }
    void statusEvents()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, expected);
        FFISingboxService service;
        // Has to finish before the stream and the port id are used; without it the stream yields
        // only an error.
        QCoro::waitFor(service.init());

        QStringList seen;
        auto sub = collect(service.statusStream(), seen, [](const SingboxStatus& s) { return printed(s); });
        for (const auto& text : messages)
            MessagePortRegistry::instance().deliver(service.statusPortId(), message(text));
        // The seeded event comes before the row's own outcomes, so "no message yet" still expects
        // one entry.
        compareOutcomes(seen, QStringList{kStopped} + expected);

        // A listener arriving later gets the latest event at once.
        QStringList late;
        auto lateSub = collect(service.statusStream(), late, [](const SingboxStatus& s) { return printed(s); });
        // An error counts as the latest event too: after the row "array" the late listener gets
        // "error: unexpected status [[1,2]]", not the stopped event before it. Since kStopped is
        // put in front, last() never meets an empty list.
        compareOutcomes(late, QStringList{(QStringList{kStopped} + expected).last()});
    }

    void statusStreamStaysSubscribedWithoutListeners()
    {
        FFISingboxService service;
        QCoro::waitFor(service.init());
        {
            // The inner block destroys the first subscription before the message is delivered, so
            // Started arrives while nobody listens.
            QStringList first;
            auto sub = collect(service.statusStream(), first, [](const SingboxStatus& s) { return printed(s); });
        }
        MessagePortRegistry::instance().deliver(service.statusPortId(), QStringLiteral(R"({"status":"Started"})"));
        QStringList later;
        auto sub = collect(service.statusStream(), later, [](const SingboxStatus& s) { return printed(s); });
        // If reading stopped with the last listener, this list would hold the old stopped event
        // instead of Started.
        QCOMPARE(later, QStringList{"SingboxStatus.started()"});
    }

    // Without init, setup and start report through their result and do not throw, while the stream
    // reports through its error callback as soon as someone listens.
    void useBeforeInitIsAFailureValue()
    {
        FFISingboxService service;
        const auto setup = QCoro::waitFor(service.setup(Directories{"/tmp", "/tmp", "/tmp"}, false));
        QVERIFY(!setup);
        QCOMPARE(setup.error(), QStringLiteral("engine not initialised"));
        const auto start = QCoro::waitFor(service.start(QStringLiteral("/nowhere.json"), false));
        QVERIFY(!start);
        QCOMPARE(start.error(), QStringLiteral("engine not initialised"));
        QStringList seen;
        auto sub = collect(service.statusStream(), seen, [](const SingboxStatus& s) { return printed(s); });
        QCOMPARE(seen, QStringList{"error: engine not initialised"});
    }

    void secondInitFails()
    {
        FFISingboxService service;
        QCoro::waitFor(service.init());
        // Taken before the second init so that the last line can show the failed call left the
        // open port alone.
        const qint64 port = service.statusPortId();
        // The coroutine works through the lambda's captures, so the lambda must outlive it. Here
        // it is a named local and waitFor blocks until the coroutine is done.
        auto again = [&]() -> QCoro::Task<QString> {
            try {
                co_await service.init();
            } catch (const QelError& e) {
                co_return e.message();
            }
            // Reached only if the second init succeeds; the empty text then fails the comparison.
            co_return QString();
        };
        QCOMPARE(QCoro::waitFor(again()), QStringLiteral("engine already initialised"));
        QCOMPARE(service.statusPortId(), port);
    }

    void trafficMessages_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("six integers") << QStringList{kStatsText} << QStringList{kStats};
        // The uplink of 30.7 is cut to 30, which gives the same printed line as the whole numbers.
        QTest::newRow("fraction truncated")
            << QStringList{R"({"connections-in":1,"connections-out":2,"uplink":30.7,"downlink":40,"uplink-total":500,"downlink-total":600})"}
            << QStringList{kStats};
        // A record with a key missing is not delivered in part: the listener gets one error naming
        // the key, then the next complete record.
        QTest::newRow("missing key is an error, the next message is delivered")
            << QStringList{R"({"connections-in":1,"connections-out":2,"downlink":40,"uplink-total":500,"downlink-total":600})",
                           kStatsText}
            << QStringList{R"(error: missing key "uplink")", kStats};
        // A key that is present but null gets a different error from a missing key.
        QTest::newRow("null value")
            << QStringList{R"({"connections-in":null,"connections-out":2,"uplink":3,"downlink":40,"uplink-total":500,"downlink-total":600})"}
            << QStringList{R"(error: "connections-in" is not a number)"};
        // Only the leading "error:" is taken off, leaving "client gone error: twice"; collect then
        // puts its own "error: " in front.
        QTest::newRow("error prefix removed once")
            << QStringList{"error:client gone error: twice", kStatsText}
            << QStringList{"error: client gone error: twice", kStats};
        QTest::newRow("not a text") << QStringList{"<bytes>", kStatsText} << QStringList{"error: invalid type", kStats};
        QTest::newRow("not JSON") << QStringList{"{"} << QStringList{"error: *"};
    }
    void trafficMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, expected);
        // The template argument follows from the reader's return type, here SingboxStats. The
        // reader must be static, since feed takes a plain function pointer.
        compareOutcomes(feed(QStringLiteral("stats"), &FFISingboxService::readStats, messages), expected);
    }

    void groupMessages_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("expected");
        // Groups and items keep the order of the message, and the delay 12.9 is cut to 12.
        QTest::newRow("members in order, delay truncated")
            << QStringList{R"([{"tag":"select","type":"selector","selected":"b","items":[{"tag":"a","type":"vless","url-test-delay":12.9},{"tag":"b","type":"direct","url-test-delay":0}]}])"}
            << QStringList{"[SingboxOutboundGroup(tag: select, type: ProxyType.selector, selected: b, items: "
                           "[SingboxOutboundGroupItem(tag: a, type: ProxyType.vless, urlTestDelay: 12), "
                           "SingboxOutboundGroupItem(tag: b, type: ProxyType.direct, urlTestDelay: 0)])]"};
        // A missing items key and a null one both give an empty list. Types are matched without
        // regard to case, and an unfamiliar name becomes ProxyType.unknown instead of failing the
        // message.
        QTest::newRow("no items, type in capitals, unknown type")
            << QStringList{R"([{"tag":"g1","type":"SELECTOR","selected":"x"},{"tag":"g2","type":"teleport","selected":"y","items":null}])"}
            << QStringList{"[SingboxOutboundGroup(tag: g1, type: ProxyType.selector, selected: x, items: []), "
                           "SingboxOutboundGroup(tag: g2, type: ProxyType.unknown, selected: y, items: [])]"};
        QTest::newRow("empty list") << QStringList{"[]"} << QStringList{"[]"};
        QTest::newRow("element not an object, then valid")
            << QStringList{"[1]", "[]"} << QStringList{"error: outbound group is not a JSON object", "[]"};
        // An unfamiliar type name is accepted, but a type that is not a string fails the whole
        // message.
        QTest::newRow("type of another kind")
            << QStringList{R"([{"tag":"g","type":7,"selected":"x"}])"} << QStringList{"error: proxy type is not a string: 7"};
        QTest::newRow("error prefix") << QStringList{"error:gone", "[]"} << QStringList{"error: gone", "[]"};
        QTest::newRow("not an array") << QStringList{"{}"} << QStringList{"error: outbound groups are not a JSON array"};
    }
    void groupMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, expected);
        compareOutcomes(feed(QStringLiteral("active groups"), &FFISingboxService::readGroups, messages), expected);
    }

    // The core posts from its own threads: texts arrive on this thread, in order.
    void postsFromAnotherThreadArriveInOrder()
    {
        MessagePort port(QStringLiteral("service status receiver"));
        QStringList seen;
        bool wrongThread = false;
        auto sub = port.stream().listen([&](const QVariant& m) {
            // The |= makes a single delivery on a wrong thread stick, whatever the later ones do.
            wrongThread |= QThread::currentThread() != qApp->thread();
            seen << (m.typeId() == QMetaType::QString ? m.toString() : QStringLiteral("<bytes>"));
        });
        QelCoreMessenger* messenger = MessagePortRegistry::messenger();
        const qint64 id = port.id();
        std::thread poster([messenger, id] {
            // The number's buffer is gone when the statement ends, while the delivery comes later.
            // The comparison below holds only if post does not hang on to the pointer.
            for (int i = 0; i < 300; ++i)
                messenger->post(messenger->context, id, QByteArray::number(i).constData());
            messenger->post(messenger->context, id, "\xff");
        });
        // After the join every post has been made, but this thread has not yet run its event loop.
        // QTRY_COMPARE runs it until all 301 entries are in, 300 numbers and one non-text, or its
        // timeout passes.
        poster.join();
        QTRY_COMPARE(seen.size(), 301);
        QVERIFY(!wrongThread);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(seen[i], QString::number(i));
        QCOMPARE(seen.last(), QStringLiteral("<bytes>"));  // not UTF-8: not a text
    }

    void closedPortEndsItsStreamAndDropsLaterMessages()
    {
        auto port = std::make_unique<MessagePort>(QStringLiteral("stats"));
        QStringList seen;
        bool done = false;
        // The empty second argument stands for the error callback; the third runs when the stream
        // ends.
        auto sub = port->stream().listen([&](const QVariant& m) { seen << m.toString(); }, {}, [&] { done = true; });
        // Kept in a local so that the closed port can still be addressed afterwards.
        const qint64 id = port->id();
        MessagePortRegistry::instance().deliver(id, QStringLiteral("one"));
        port->close();
        // The end callback has run by the time close returns; no event loop is needed in between.
        QVERIFY(done);
        QVERIFY(!MessagePortRegistry::instance().isOpen(id));
        // Delivering to a closed id is allowed and has no effect, so seen keeps only "one".
        MessagePortRegistry::instance().deliver(id, QStringLiteral("two"));
        QCOMPARE(seen, QStringList{"one"});
    }
};

QTEST_GUILESS_MAIN(EngineMessagesTest)
#include "tst_engine_messages.moc"
