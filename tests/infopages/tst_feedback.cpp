// The feedback page's view-model over the local service: the details'
// length rules (trimmed, at least 5, at most 500), one send at a time while
// busy, success emptying the details and fetching the reports again,
// failures keeping the text, and the reports as the service lists them.

#include "core/localization/locale_settings.h"
#include "core/rewards/reward_records.h"
#include "core/ui/toast.h"
#include "feature/qel_pages/feedback_view_model.h"
#include "notices/service_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using qel::api::Json;

namespace {

QList<Json> bodiesTo(test::ServiceFixture& fx, const char* path)
{
    QList<Json> out;
    for (const auto& r : fx.service.requests()) {
        if (r.path == QLatin1String(path))
            out << Json::parse(r.body.toStdString());
    }
    return out;
}

// Another request after the ones under test: once it is answered, nothing
// else the view-model sent is still on its way.
void drain(test::ServiceFixture& fx) { QCoro::waitFor(fx.api()->call(ApiCall{.path = QStringLiteral("/api/ping")})); }

}  // namespace

class TestFeedback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    // The kinds go out under fixed codes; an unknown code reads as other.
    void kindCodes()
    {
        QCOMPARE(feedbackCode(FeedbackType::bug), 1);
        QCOMPARE(feedbackCode(FeedbackType::payment), 2);
        QCOMPARE(feedbackCode(FeedbackType::connection), 3);
        QCOMPARE(feedbackCode(FeedbackType::other), 4);
        for (qint64 code : {0, 5, -1, 99})
            QCOMPARE(feedbackTypeOf(code), FeedbackType::other);
        QCOMPARE(feedbackTypeOf(2), FeedbackType::payment);
    }

    void details_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");  // null: refused, nothing sent
        QTest::newRow("four letters between blanks") << QStringLiteral("  abcd \n") << QString();
        QTest::newRow("only blanks") << QStringLiteral("      ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("five letters") << QStringLiteral("abcde") << QStringLiteral("abcde");
        QTest::newRow("five letters between blanks") << QStringLiteral("\t abcde  ") << QStringLiteral("abcde");
        QTest::newRow("inner blanks stay") << QStringLiteral(" a  b c ") << QStringLiteral("a  b c");
    }
    void details()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        test::ServiceFixture fx;
        FeedbackViewModel vm;
        vm.attach(fx.container);
        QSignalSpy focus(&vm, &FeedbackViewModel::focusContentRequested);
        vm.chooseKind(QStringLiteral("bug"));
        vm.editContent(typed);
        vm.submit();
        if (sent.isNull()) {
            QCOMPARE(vm.contentError(), QStringLiteral("Please enter at least 5 characters"));
            QCOMPARE(focus.size(), 1);
            QVERIFY(!vm.submitting());
            QCOMPARE(vm.content(), typed);
            drain(fx);
            QVERIFY(bodiesTo(fx, "/api/feedback_commit").isEmpty());
            // Typing clears the error at once.
            vm.editContent(typed + u'x');
            QVERIFY(vm.contentError().isEmpty());
            return;
        }
        QVERIFY(vm.contentError().isEmpty());
        QVERIFY(vm.submitting());
        QTRY_VERIFY(!vm.submitting());
        const auto bodies = bodiesTo(fx, "/api/feedback_commit");
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(QString::fromStdString(bodies.first().dump()),
                 QStringLiteral(R"({"type":1,"content":"%1","img_url":""})").arg(sent));
    }

    // The field holds at most 500 characters: more is cut, never sent.
    void lengthLimit()
    {
        FeedbackViewModel vm;
        QSignalSpy changed(&vm, &FeedbackViewModel::contentChanged);
        vm.editContent(QString(501, u'a'));
        QCOMPARE(vm.content().size(), 500);
        vm.editContent(QString(500, u'a') + u'b');
        QCOMPARE(vm.content(), QString(500, u'a'));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(vm.maxLength(), 500);
    }

    // While the send is held, the form is busy and a second submit sends
    // nothing; the answer empties the details, keeps the kind, fetches the
    // reports again (the new one first) and says thanks.
    void busyThenSuccessClearsTheForm()
    {
        test::ServiceFixture fx;
        FeedbackViewModel vm;
        vm.attach(fx.container);
        QTRY_VERIFY(!vm.historyLoading());
        QCOMPARE(vm.history().size(), 1);  // the world's earlier report, with its reply
        QCOMPARE(vm.history().first().toMap().value("reply").toString(),
                 QStringLiteral("Thanks, the line was restarted at 09:10."));
        QCOMPARE(vm.kind(), QStringLiteral("connection"));

        service::ServiceSwitch hold;
        hold.hold = true;
        hold.times = 1;
        fx.service.setSwitch(QStringLiteral("/api/feedback_commit"), hold);
        vm.chooseKind(QStringLiteral("payment"));
        vm.editContent(QStringLiteral("  Charged twice for one month  "));
        vm.submit();
        QVERIFY(vm.submitting());
        QTRY_COMPARE(fx.service.heldCount(), 1);
        vm.submit();
        drain(fx);
        QCOMPARE(bodiesTo(fx, "/api/feedback_commit").size(), 1);
        QVERIFY(vm.submitting());

        fx.service.releaseHeld();
        QTRY_VERIFY(!vm.submitting());
        QCOMPARE(vm.content(), QString());
        QCOMPARE(vm.kind(), QStringLiteral("payment"));
        QCOMPARE(fx.container.read(toastProvider)->floatingMessage(), QStringLiteral("Thanks! Your feedback was sent."));
        QTRY_COMPARE(vm.history().size(), 2);
        const QVariantMap item = vm.history().first().toMap();
        QCOMPARE(item.value("content").toString(), QStringLiteral("Charged twice for one month"));
        QCOMPARE(item.value("kindLabelKey").toString(), QStringLiteral("services.feedback.typePayment"));
        QCOMPARE(item.value("reply").toString(), QString());
        QVERIFY(item.value("time").toString() != QStringLiteral("—"));
    }

    void failureKeepsTheText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service message") << QStringLiteral("Too many reports today") << QStringLiteral("Too many reports today");
        // The service client names a refusal that carries no message itself.
        QTest::newRow("no message") << QString() << QStringLiteral("Request failed");
    }
    void failureKeepsTheText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        test::ServiceFixture fx;
        FeedbackViewModel vm;
        vm.attach(fx.container);
        service::ServiceSwitch sw;
        sw.businessCode = 500;
        sw.message = message;
        fx.service.setSwitch(QStringLiteral("/api/feedback_commit"), sw);
        vm.editContent(QStringLiteral("The Tokyo line drops every hour"));
        vm.submit();
        QTRY_VERIFY(!vm.submitting());
        QCOMPARE(fx.container.read(toastProvider)->floatingMessage(), shown);
        QCOMPARE(vm.content(), QStringLiteral("The Tokyo line drops every hour"));
    }

    // The reports as listed: unknown kinds read as other, a blank reply is
    // no reply, a missing time is a dash; other data shapes list nothing;
    // a failed list says so and a retry fetches again.
    void reports_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("cards");  // kindLabelKey|time|content|reply
        const QByteArray items =
            R"([{"type":9,"content":"A","reply":"  ","created_at":"x"},{"type":1,"content":"B","reply":" Fixed ","created_at":1709600000}])";
        const QStringList cards{QStringLiteral("services.feedback.typeOther|—|A|"),
                                QStringLiteral("services.feedback.typeBug|%1|B|Fixed")
                                    .arg(QDateTime::fromSecsSinceEpoch(1709600000).toString(QStringLiteral("yyyy-MM-dd HH:mm")))};
        QTest::newRow("a list") << items << cards;
        QTest::newRow("an object with its list") << QByteArray(R"({"list":)" + items + "}") << cards;
        QTest::newRow("something else") << QByteArray(R"({"items":[{"type":1,"content":"B"}]})") << QStringList();
    }
    void reports()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, cards);
        test::ServiceFixture fx;
        fx.answer(QStringLiteral("/api/feedback_list"), Json::parse(data.toStdString()));
        FeedbackViewModel vm;
        vm.attach(fx.container);
        QTRY_VERIFY(!vm.historyLoading());
        QVERIFY(vm.historyError().isEmpty());
        QStringList got;
        for (const QVariant& v : vm.history()) {
            const QVariantMap m = v.toMap();
            got << QStringList{m.value("kindLabelKey").toString(), m.value("time").toString(),
                               m.value("content").toString(), m.value("reply").toString()}
                       .join(u'|');
        }
        QCOMPARE(got, cards);
    }

    void reportsFailThenRetry()
    {
        test::ServiceFixture fx;
        fx.fail(QStringLiteral("/api/feedback_list"), 500);
        FeedbackViewModel vm;
        vm.attach(fx.container);
        QTRY_VERIFY(!vm.historyError().isEmpty());
        QCOMPARE(vm.historyError(), QStringLiteral("refused"));
        fx.service.clearSwitches();
        vm.reloadHistory();
        QTRY_VERIFY(!vm.historyLoading() && vm.historyError().isEmpty());
        QCOMPARE(vm.history().size(), 1);
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
