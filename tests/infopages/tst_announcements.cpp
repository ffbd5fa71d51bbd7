// The announcements page's data side over the local service: reading the
// bulletins, the read marks (numeric and text ids, once per set of ids,
// none without ids) and the unread count fetched again, failures with the
// service's message or the fallback, a failed reload replacing the list,
// the selection kept within the list, and links opening as the link rules
// allow.

#include "core/localization/locale_settings.h"
#include "core/notices/notice_providers.h"
#include "core/ui/toast.h"
#include "feature/announcements/announcements_view_model.h"
#include "infopages/link_recorders.h"
#include "notices/service_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using qel::api::Json;

namespace {

// Lets the tables write JSON with single quotes. Every single quote is swapped, so the texts
// themselves must not contain an apostrophe.
Json js(const char* text)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), '\'', '"');
    return Json::parse(s);
}

// Gathers the requests recorded so far for one path, in the order of the record. The QTRY macros
// evaluate the call again on each attempt, so they see requests that arrive while they wait.
QList<service::ServiceRequest> requestsTo(test::ServiceFixture& fx, const char* path)
{
    QList<service::ServiceRequest> out;
    for (const auto& r : fx.service.requests()) {
        if (r.path == QLatin1String(path))
            out << r;
    }
    return out;
}

// Parsing and dumping again brings the body into compact form, so blanks between its tokens do not
// affect a comparison.
QString bodyOf(const service::ServiceRequest& r) { return QString::fromStdString(Json::parse(r.body.toStdString()).dump()); }

}  // namespace

class TestAnnouncements : public QObject {
    Q_OBJECT

private slots:
    // The messages below are compared as English text, so the language must not depend on the
    // machine.
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void readingBulletins_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("fields");  // id|title|content|date|linkUrl|linkText per bulletin
        // A content of blanks alone counts as missing; the summary takes its place and is trimmed
        // too.
        QTest::newRow("summary stands in for a blank content")
            << QByteArray("[{'id':12,'title':'Hi','content':'  ','summary':' Short ','publish_time':'2024-03-05 10:00'}]")
            << QStringList{"12|Hi|Short|2024-03-05 10:00||"};
        // A content that is not blank wins over the summary. The number 7 is read as text, and a
        // null becomes an empty text.
        QTest::newRow("content and link, values as text")
            << QByteArray("[{'id':'n-1','title':7,'content':' Body ','summary':'x','link_url':'https://a.test','link_text':null}]")
            << QStringList{"n-1|7|Body||https://a.test|"};
        // An entry without id and content is still listed; only the read mark later leaves it out.
        QTest::newRow("both blank, no id") << QByteArray("[{'title':'T','content':'','summary':' '}]")
                                           << QStringList{"|T||||"};
        // Only a bare array is read: a list wrapped in an object gives no bulletins.
        QTest::newRow("not a list") << QByteArray("{'list':[{'id':1}]}") << QStringList{};
        // Entries of another type are skipped one by one and do not spoil the ones beside them.
        QTest::newRow("entries that are not objects") << QByteArray("[1,'x',{'id':2}]") << QStringList{"2|||||"};
    }
    void readingBulletins()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, fields);
        QStringList got;
        // Joining the fields lets one comparison cover a whole bulletin. It works as long as no
        // test text contains the separator.
        for (const Bulletin& b : bulletinsFromData(js(data.constData())))
            got << QStringList{b.id, b.title, b.content, b.date, b.linkUrl, b.linkText}.join(u'|');
        QCOMPARE(got, fields);
    }

    void readMarkBodies_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("body");
        QTest::newRow("numbers") << QStringList{"12"} << R"({"bulletin_ids":[12]})";
        QTest::newRow("number and text") << QStringList{"7", "n-1"} << R"({"bulletin_ids":[7,"n-1"]})";
        // Only a text that is exactly a whole number goes out as a number: -3 does, while the
        // blank in " 7" and the point in "7.0" keep those as text. The twenty nines exceed the
        // 64-bit range, whose signed end is 9223372036854775807, so they stay text instead of
        // changing value.
        QTest::newRow("not whole numbers") << QStringList{" 7", "7.0", "-3", "99999999999999999999"}
                                           << R"({"bulletin_ids":[" 7","7.0",-3,"99999999999999999999"]})";
    }
    void readMarkBodies()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, body);
        QCOMPARE(QString::fromStdString(readMarkBody(ids).dump()), body);
    }

    // The world's list: shown in the service's order, marked read once
    // (ids as numbers), after which the unread count is asked again; a
    // reload with the same ids marks nothing again.
    void opensMarksReadAndRefreshesTheCount()
    {
        test::ServiceFixture fx;
        // The subscription is held until the test ends. Its callback is empty because the test
        // reads the provider's state directly.
        Subscription count = fx.container.listen(bulletinUnreadCountProvider, [](UnreadCountHolder*) {});
        // The first count must have arrived before its value is read, and before the page opens,
        // so that the 3 below is the count from before the read mark.
        QTRY_VERIFY(!fx.container.read(bulletinUnreadCountProvider)->state().isLoading());
        QCOMPARE(fx.container.read(bulletinUnreadCountProvider)->state().value(), 3);

        AnnouncementsViewModel vm;
        vm.attach(fx.container);
        // Loading is already set when attach returns, before the event loop has run.
        QVERIFY(vm.loading());
        QTRY_VERIFY(!vm.loading());
        QCOMPARE(vm.count(), 3);
        QCOMPARE(vm.bulletins().first().toMap().value("title").toString(), QStringLiteral("New VIP lines in Frankfurt"));
        QCOMPARE(vm.bulletins().at(1).toMap().value("content").toString(),
                 QStringLiteral("Tokyo lines restart on Sunday between 02:00 and 03:00 (UTC+8)."));
        QVERIFY(!vm.errorShown());

        // The read mark is a request of its own and may still be under way when the list has
        // finished loading, hence the wait.
        QTRY_COMPARE(requestsTo(fx, "/api/bulletin_read").size(), 1);
        // The ids go out in the order of the list, newest number first, in a single request.
        QCOMPARE(bodyOf(requestsTo(fx, "/api/bulletin_read").first()), QStringLiteral(R"({"bulletin_ids":[3,2,1]})"));
        // One request came from listening above and one follows the read mark. Waiting for the
        // second first matters: the state is also not loading before the refresh begins, and would
        // then still hold 3.
        QTRY_COMPARE(requestsTo(fx, "/api/bulletin_unread_count").size(), 2);
        QTRY_VERIFY(!fx.container.read(bulletinUnreadCountProvider)->state().isLoading());
        QCOMPARE(fx.container.read(bulletinUnreadCountProvider)->state().value(), 0);

        vm.reload();
        QVERIFY(vm.loading());
        QCOMPARE(vm.count(), 3);  // the last list stays while loading
        QTRY_VERIFY(!vm.loading());
        QTRY_COMPARE(requestsTo(fx, "/api/bulletin_list").size(), 2);
        // That no second mark is sent cannot be waited for directly. An answered later request
        // gives a stray one time to show up before the count is checked.
        QCoro::waitFor(fx.api()->call(ApiCall{.path = QStringLiteral("/api/ping")}));
        QCOMPARE(requestsTo(fx, "/api/bulletin_read").size(), 1);
    }

    void bulletinsWithoutIdsAreNotMarked()
    {
        test::ServiceFixture fx;
        // A missing id and an empty one are treated alike: both bulletins are shown and neither
        // can be marked.
        fx.answer(QStringLiteral("/api/bulletin_list"), js("[{'title':'A'},{'id':'','title':'B'}]"));
        AnnouncementsViewModel vm;
        vm.attach(fx.container);
        QTRY_COMPARE(vm.count(), 2);
        // Another request after the list ended tells that nothing else went out.
        QCoro::waitFor(fx.api()->call(ApiCall{.path = QStringLiteral("/api/ping")}));
        QVERIFY(requestsTo(fx, "/api/bulletin_read").isEmpty());
    }

    void failuresShowTheirMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service message") << QStringLiteral("Bulletins are resting") << QStringLiteral("Bulletins are resting");
        // The service client names a refusal that carries no message itself.
        QTest::newRow("empty message") << QString() << QStringLiteral("Request failed");
    }
    void failuresShowTheirMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        test::ServiceFixture fx;
        AnnouncementsViewModel vm;
        vm.attach(fx.container);
        // The list has to be there first, so that index 2 can be selected and the failure has
        // something to replace.
        QTRY_COMPARE(vm.count(), 3);
        vm.select(2);
        QCOMPARE(vm.selectedIndex(), 2);

        // A failed reload holds no list: the failure replaces it.
        service::ServiceSwitch sw;
        sw.businessCode = 500;
        sw.message = message;
        fx.service.setSwitch(QStringLiteral("/api/bulletin_list"), sw);
        vm.reload();
        // The wait is for the error itself, since the old list and the selection stay in place
        // until the reload has ended.
        QTRY_VERIFY(vm.errorShown());
        QCOMPARE(vm.errorMessage(), shown);
        QCOMPARE(vm.count(), 0);
        // An empty list has no index 2, so the selection falls back from 2 to 0.
        QCOMPARE(vm.selectedIndex(), 0);

        // Retry: the list again, the selection kept as an index within it.
        fx.service.clearSwitches();
        // The new answer holds one bulletin instead of three, which leaves 0 as the only index
        // within the list.
        fx.answer(QStringLiteral("/api/bulletin_list"), js("[{'id':1,'title':'Only'}]"));
        vm.select(0);
        vm.reload();
        QTRY_VERIFY(!vm.loading());
        QVERIFY(!vm.errorShown());
        QCOMPARE(vm.count(), 1);
        QCOMPARE(vm.selectedIndex(), 0);
    }

    void dataThatIsNotAListIsEmptyNotAFailure()
    {
        test::ServiceFixture fx;
        fx.answer(QStringLiteral("/api/bulletin_list"), js("{'list':[]}"));
        AnnouncementsViewModel vm;
        vm.attach(fx.container);
        // The count is 0 before the answer as well, so only the end of loading shows that the data
        // was read.
        QTRY_VERIFY(!vm.loading());
        QCOMPARE(vm.count(), 0);
        QVERIFY(!vm.errorShown());
    }

    void linksOpenAsTheRulesAllow()
    {
        test::ServiceFixture fx;
        fx.answer(QStringLiteral("/api/bulletin_list"),
                  js("[{'id':1,'link_url':'https://news.test/a'},{'id':2,'link_url':'javascript:alert(1)'},"
                     "{'id':3,'link_url':'mailto:desk@qel.example'},{'id':4,'link_url':'file:///etc/passwd'}]"));
        // The recorder puts its own openers into the container before the view-model is attached.
        // It is also declared before the view-model and so destroyed after it, which keeps the
        // page given to setView alive for as long as the view-model exists.
        test::LinkRecorder links(fx.container);
        AnnouncementsViewModel vm;
        vm.attach(fx.container);
        vm.setView(&links.page);
        QTRY_COMPARE(vm.count(), 4);
        Toast* toast = fx.container.read(toastProvider);

        // openLink takes the position in the list, not the id: position 0 is id 1. A web address
        // opens inside the app, with the given text as the page's title.
        vm.openLink(0, QStringLiteral("Read more"));
        QTRY_COMPARE(links.pages.size(), 1);
        QCOMPARE(links.pages.first().title, QStringLiteral("Read more"));
        QCOMPARE(links.pages.first().url, std::optional<QString>(QStringLiteral("https://news.test/a")));
        QVERIFY(toast->floatingMessage().isEmpty());

        // A mail address goes to the platform's handler instead, and the list of web pages stays
        // at one.
        vm.openLink(2, QStringLiteral("Write"));
        QTRY_COMPARE(links.opener->opened, QStringList{QStringLiteral("mailto:desk@qel.example")});

        for (int refused : {1, 3}) {
            // The message is emptied first. Otherwise the one left by the javascript link would
            // satisfy the check for the file link.
            toast->floating(QString());
            vm.openLink(refused, QStringLiteral("x"));
            QTRY_COMPARE(toast->floatingMessage(),
                         QStringLiteral("This link is not available yet. Please try again later."));
        }
        // After both refusals there is still just the one mail address and the one web page, so
        // neither refused link reached an opener.
        QCOMPARE(links.opener->opened.size(), 1);
        QCOMPARE(links.pages.size(), 1);
    }
};

// The recorder creates a QQuickWindow, which needs a GUI application; a guiless main would not do.
QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
