// The service time rule, the home notice with its window and seen mark, the
// float ball, the unread count and the update description; the holders run
// against the local operator service. Times are read in Asia/Tokyo (set by
// the test's environment) so local-time conversion is visible.

#include "core/notices/float_ball.h"
#include "core/notices/home_notice.h"
#include "core/notices/home_notice_seen.h"
#include "core/notices/notice_providers.h"
#include "core/notices/service_values.h"
#include "core/notices/update_description.h"
#include "foundation/preferences/api_config.h"
#include "foundation/utils/clock.h"
#include "notices/service_fixture.h"

#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

namespace {

constexpr qint64 kNowMs = 1700000000000LL;  // 2023-11-14T22:13:20Z, 07:13:20 the next day in Tokyo

// JSON written with single quotes, which keeps the tables readable.
QByteArray js(const char* text)
{
    // Each single quote becomes a double quote, so a table text cannot hold a literal apostrophe:
    // it would end the JSON string early.
    return QByteArray(text).replace('\'', '"');
}

QString localText(const std::optional<QDateTime>& time)
{
    if (!time)
        return QStringLiteral("none");
    // A time left in UTC would name the right instant but print other digits, so it is given a
    // prefix that matches no expected text. Every row with a time thus checks the conversion to
    // local time as well as the instant.
    if (time->timeSpec() != Qt::LocalTime)
        return QStringLiteral("not local: ") + time->toString(Qt::ISODate);
    return time->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Json notice(qint64 id, Json extra = Json::object())
{
    // The blanks around the title are deliberate: noticeKeepsTextsAndReadsTimes expects them back
    // unchanged.
    Json n{{"id", id}, {"title", " Hello "}, {"content_html", "<p>Body</p>"}};
    // Entries of extra are added after the defaults, or replace a default with the same key. The
    // default empty object adds nothing, which leaves a notice without start or end.
    for (const auto& [k, v] : extra.items())
        n[k] = v;
    return n;
}

}  // namespace

// Qt Test runs a slot once for each row its partner ending in _data adds, and once in all where
// there is no such partner. Column names and types must match the QFETCH lines of the slot.
class NoticesTest : public QObject {
    Q_OBJECT

private slots:
    void serviceTimeRule_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seconds") << QByteArray("1700000000") << QStringLiteral("2023-11-15 07:13:20");
        QTest::newRow("seconds as text") << QByteArray("\"1700000000\"") << QStringLiteral("2023-11-15 07:13:20");
        QTest::newRow("milliseconds") << QByteArray("1700000000000") << QStringLiteral("2023-11-15 07:13:20");
        // This row and the next pin the limit between the two units. 999999999999 still counts as
        // seconds, a date so far ahead that Qt works out the expected text; one more,
        // 1000000000000, counts as milliseconds, which is 1000000000 seconds or 2001-09-09
        // 01:46:40 UTC, 10:46:40 in Tokyo.
        QTest::newRow("last value read as seconds") << QByteArray("999999999999")
                                                    << QDateTime::fromSecsSinceEpoch(999999999999LL).toString(
                                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QTest::newRow("first value read as milliseconds") << QByteArray("1000000000000")
                                                          << QStringLiteral("2001-09-09 10:46:40");
        QTest::newRow("ISO with UTC designator") << QByteArray("\"2023-11-14T22:13:20Z\"")
                                                 << QStringLiteral("2023-11-15 07:13:20");
        // 06:13:20 at +08:00 is 22:13:20 UTC the day before, and nine hours on gives 07:13:20 in
        // Tokyo. Dropping the offset would leave 06:13:20.
        QTest::newRow("ISO with offset") << QByteArray("\"2023-11-15T06:13:20+08:00\"")
                                         << QStringLiteral("2023-11-15 07:13:20");
        // Without a zone the digits are taken as local time already, so they come back unshifted.
        // Read as UTC they would print 18:30:00.
        QTest::newRow("ISO without zone is local") << QByteArray("\"2024-02-01T09:30:00\"")
                                                   << QStringLiteral("2024-02-01 09:30:00");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("none");
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("none");
        QTest::newRow("negative") << QByteArray("-5") << QStringLiteral("none");
        QTest::newRow("unparsable text") << QByteArray("\"next tuesday\"") << QStringLiteral("none");
        QTest::newRow("empty text") << QByteArray("\"\"") << QStringLiteral("none");
        QTest::newRow("boolean") << QByteArray("true") << QStringLiteral("none");
        // A number with a fraction gives no time at all; it is not cut down to 1700000000, which
        // would be valid.
        QTest::newRow("fraction") << QByteArray("1700000000.5") << QStringLiteral("none");
    }
    void serviceTimeRule()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // The column holds JSON source, not the bare value, so the quotes inside a row decide
        // whether the rule sees a number or a string.
        QCOMPARE(localText(serviceTime(Json::parse(value.toStdString()))), expected);
    }

    void missingTimeIsNone() { QCOMPARE(localText(serviceTime(nullptr)), QStringLiteral("none")); }

    void noticeParse_data()
    {
        QTest::addColumn<QByteArray>("data");
        // 0 can stand for "no notice" because the parser must reject an id of 0 itself, as the "id
        // 0" row checks.
        QTest::addColumn<qint64>("id");  // 0: no notice
        QTest::addColumn<QString>("h5Url");  // "none": no address
        QTest::newRow("full") << js("{'id':3,'title':' Hello ','content_html':'<p>x</p>','h5_url':' https://a.test/x '}")
                              << qint64(3) << QStringLiteral("https://a.test/x");
        // The id alone is enough for a notice: this row has no title, body or times, and the id is
        // accepted as text.
        QTest::newRow("id as text") << js("{'id':'4'}") << qint64(4) << QStringLiteral("none");
        QTest::newRow("blank address") << js("{'id':5,'h5_url':'   '}") << qint64(5) << QStringLiteral("none");
        QTest::newRow("id 0") << js("{'id':0,'title':'x'}") << qint64(0) << QString();
        QTest::newRow("no id") << js("{'title':'x'}") << qint64(0) << QString();
        QTest::newRow("negative id") << js("{'id':-2}") << qint64(0) << QString();
        QTest::newRow("not an object") << js("[1,2]") << qint64(0) << QString();
    }
    void noticeParse()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, id);
        QFETCH(QString, h5Url);
        const auto parsed = HomeNotice::tryParse(Json::parse(data.toStdString()));
        // Rejected rows end here, so their h5Url column is never compared and may stay empty.
        if (id == 0) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->id, id);
        // A blank address has to become an absent one. If it were kept as an empty string,
        // value_or would return that string and the row expecting "none" would fail.
        QCOMPARE(parsed->h5Url.value_or(QStringLiteral("none")), h5Url);
    }

    void noticeKeepsTextsAndReadsTimes()
    {
        // The same instant is given in two forms, a number of seconds and ISO text with
        // milliseconds, so both fields must end up equal to kNowMs: 1700000000 times 1000.
        const auto parsed = HomeNotice::tryParse(
            notice(7, Json{{"start_time", 1700000000}, {"end_time", "2023-11-14T22:13:20.000Z"}}));
        QVERIFY(parsed);
        QCOMPARE(parsed->title, QStringLiteral(" Hello "));
        QCOMPARE(parsed->contentHtml, QStringLiteral("<p>Body</p>"));
        QCOMPARE(parsed->startTime, parsed->endTime);
        QCOMPARE(parsed->startTime->toMSecsSinceEpoch(), kNowMs);
    }

    void activeWindow_data()
    {
        QTest::addColumn<qint64>("startOffsetMs");  // relative to now; INT64_MIN: no start
        QTest::addColumn<qint64>("endOffsetMs");    // INT64_MIN: no end
        QTest::addColumn<bool>("active");
        // The smallest qint64 marks a missing time because 0 and negative offsets are real cases
        // here. activeWindow repeats the constant, and the two must stay equal.
        constexpr qint64 none = std::numeric_limits<qint64>::min();
        QTest::newRow("no times") << none << none << true;
        // The window includes its start and excludes its end: offset 0 is active as a start here,
        // but inactive as an end in the "exactly at end" row.
        QTest::newRow("exactly at start") << qint64(0) << qint64(60000) << true;
        QTest::newRow("a millisecond before start") << qint64(1) << none << false;
        QTest::newRow("inside") << qint64(-60000) << qint64(60000) << true;
        QTest::newRow("exactly at end") << qint64(-60000) << qint64(0) << false;
        // Either limit works without the other: a past end closes a window that has no start, and
        // in the next row a past start is enough when there is no end.
        QTest::newRow("after end, no start") << none << qint64(-1) << false;
        QTest::newRow("only a past start") << qint64(-1) << none << true;
    }
    void activeWindow()
    {
        QFETCH(qint64, startOffsetMs);
        QFETCH(qint64, endOffsetMs);
        QFETCH(bool, active);
        constexpr qint64 none = std::numeric_limits<qint64>::min();
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(kNowMs);
        HomeNotice n;
        n.id = 1;
        if (startOffsetMs != none)
            n.startTime = now.addMSecs(startOffsetMs);
        if (endOffsetMs != none)
            n.endTime = now.addMSecs(endOffsetMs);
        QCOMPARE(n.isActive(now), active);
    }

    void homeNoticeFromServiceFollowsWindowAndErrors()
    {
        // The notice holder must judge the window by this clock, as the answers below are active
        // or over only relative to kNowMs. Declared before the fixture, it is also destroyed after
        // it.
        ScopedFakeClock clock(kNowMs);
        test::ServiceFixture fx;
        // This window is one millisecond long, from kNowMs up to but not including kNowMs + 1, so
        // the notice comes through only if the clock stands exactly at its start.
        fx.answer(QStringLiteral("/api/home_notice"), notice(1, Json{{"start_time", kNowMs}, {"end_time", kNowMs + 1}}));
        auto state = fx.settle(homeNoticeProvider);
        QVERIFY(state.value().has_value());
        QCOMPARE(state.value()->id, qint64(1));

        // The end is now sent in seconds, 1700000000, which is the same instant as the clock.
        // Since the end is excluded, the notice is over, and the holder gives an empty value
        // rather than an error.
        fx.answer(QStringLiteral("/api/home_notice"), notice(2, Json{{"end_time", kNowMs / 1000}}));
        // The changed answer is seen only after the holder is invalidated; without this the value
        // already read would stand.
        fx.container.invalidate(homeNoticeProvider);
        state = fx.settle(homeNoticeProvider);
        QVERIFY(!state.hasError());
        QVERIFY(!state.value().has_value());

        // Business code 0 with HTTP status 500 is a plain transport failure. The holder must turn
        // it into "no notice", so whoever watches it has no error state to handle.
        fx.fail(QStringLiteral("/api/home_notice"), 0, 500);
        fx.container.invalidate(homeNoticeProvider);
        state = fx.settle(homeNoticeProvider);
        QVERIFY(!state.hasError());
        QVERIFY(!state.value().has_value());
    }

    void seenMarkHidesOnlyThatNotice()
    {
        test::ServiceFixture fx;
        // The key is pinned to its full text because marks already stored on a device are found
        // only under it. A changed key would bring back notices the user has seen.
        QCOMPARE(HomeNoticeSeen::key(), QStringLiteral("qel.api.prod.v1.home_notice_seen"));
        QVERIFY(!HomeNoticeSeen::contains(nullptr, 12));
        QCoro::waitFor(HomeNoticeSeen::mark(nullptr, 12));  // no store: nothing happens

        const PreferencesStorePtr store = fx.preferences();
        QVERIFY(!HomeNoticeSeen::contains(store, 12));
        QCoro::waitFor(HomeNoticeSeen::mark(store, 12));
        // The mark is a single integer, the id of the notice, and not a list of ids.
        QCOMPARE(store->getInt(HomeNoticeSeen::key()), std::optional<qint64>(12));
        QVERIFY(HomeNoticeSeen::contains(store, 12));

        // This notice has no times and so is active; the seen mark alone makes the pending value
        // empty.
        fx.answer(QStringLiteral("/api/home_notice"), notice(12));
        auto state = fx.settle(pendingHomeNoticeProvider);
        QVERIFY(!state.hasError());
        QVERIFY(!state.value().has_value());

        fx.answer(QStringLiteral("/api/home_notice"), notice(13));
        // Only the underlying notice holder is invalidated. The pending holder must follow it by
        // itself, and it lets 13 through because the stored mark still says 12.
        fx.container.invalidate(homeNoticeProvider);
        state = fx.settle(pendingHomeNoticeProvider);
        QVERIFY(state.value().has_value());
        QCOMPARE(state.value()->id, qint64(13));
    }

    // The pending holder must not wait for the store or fail without it. With nothing loaded to
    // compare against, the notice counts as unseen and is shown.
    void unloadedStoreCountsNothingSeen()
    {
        test::ServiceFixture fx;
        fx.answer(QStringLiteral("/api/home_notice"), notice(12));
        // The store was never asked for, so it has not loaded.
        const auto state = fx.settle(pendingHomeNoticeProvider);
        QVERIFY(state.value().has_value());
        QCOMPARE(state.value()->id, qint64(12));
    }

    void floatBall_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");  // "none" or icon|url|inApp|closable|width|height
        // Blanks around the icon and the address are removed, and the height is accepted as text
        // while the width is a number.
        QTest::newRow("full") << js("{'show':1,'icon':' https://i.test/b.png ','url':' https://a.test ','open_type':'in_app','closable':true,'width':64,'height':'72'}")
                              << QStringLiteral("https://i.test/b.png|https://a.test|1|1|64|72");
        // The defaults show here: an empty address, opening in the app, closable, and 0 for both
        // sizes.
        QTest::newRow("show as boolean, defaults") << js("{'show':true,'icon':'i'}") << QStringLiteral("i||1|1|0|0");
        QTest::newRow("show as text 1") << js("{'show':'1','icon':'i'}") << QStringLiteral("i||1|1|0|0");
        // As text only '1' is shown to switch the ball on; 'true' does not, although the boolean
        // true does.
        QTest::newRow("show as text true") << js("{'show':'true','icon':'i'}") << QStringLiteral("none");
        QTest::newRow("show 0") << js("{'show':0,'icon':'i'}") << QStringLiteral("none");
        QTest::newRow("blank icon") << js("{'show':1,'icon':'   '}") << QStringLiteral("none");
        // The two ways out of the app, browser and external, are recognised whatever their letter
        // case.
        QTest::newRow("browser in upper case") << js("{'show':1,'icon':'i','open_type':'BROWSER'}") << QStringLiteral("i||0|1|0|0");
        QTest::newRow("external in mixed case") << js("{'show':1,'icon':'i','open_type':'External'}") << QStringLiteral("i||0|1|0|0");
        QTest::newRow("closable 0") << js("{'show':1,'icon':'i','closable':0}") << QStringLiteral("i||1|0|0|0");
        QTest::newRow("closable false") << js("{'show':1,'icon':'i','closable':false}") << QStringLiteral("i||1|0|0|0");
        // Closing is stricter about text than showing: the number 0 and the boolean false turn it
        // off, but the text '0' leaves it on.
        QTest::newRow("closable text 0 still closes") << js("{'show':1,'icon':'i','closable':'0'}") << QStringLiteral("i||1|1|0|0");
        // The fraction costs only its own field: 56.5 reads as 0, not 56, while the height keeps
        // its 40.
        QTest::newRow("fractional size reads 0") << js("{'show':1,'icon':'i','width':56.5,'height':40}") << QStringLiteral("i||1|1|0|40");
        QTest::newRow("not an object") << QByteArray("null") << QStringLiteral("none");
    }
    void floatBall()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        const auto ball = FloatBall::tryParse(Json::parse(data.toStdString()));
        // All six fields go into one text, with booleans as 1 or 0, so a failed row prints the
        // whole ball, and a rejected ball is compared in the same way.
        const QString got = ball ? QStringList{ball->icon, ball->url, QString::number(ball->openInApp),
                                               QString::number(ball->closable), QString::number(ball->width),
                                               QString::number(ball->height)}
                                       .join(u'|')
                                 : QStringLiteral("none");
        QCOMPARE(got, expected);
    }

    void floatBallHolders()
    {
        test::ServiceFixture fx;
        fx.answer(QStringLiteral("/api/float_ball"), Json{{"show", 1}, {"icon", "i"}, {"url", "https://a.test"}});
        auto state = fx.settle(floatBallProvider);
        QVERIFY(state.value().has_value());
        QCOMPARE(state.value()->url, QStringLiteral("https://a.test"));

        fx.fail(QStringLiteral("/api/float_ball"), 1001);
        fx.container.invalidate(floatBallProvider);
        state = fx.settle(floatBallProvider);
        QVERIFY(!state.hasError());
        QVERIFY(!state.value().has_value());

        QCOMPARE(fx.container.read(floatBallDismissedProvider)->value(), false);
        // The value is set through one read and checked through another, so both reads must reach
        // the same holder.
        fx.container.read(floatBallDismissedProvider)->set(true);
        QCOMPARE(fx.container.read(floatBallDismissedProvider)->value(), true);
    }

    void unreadCount_data()
    {
        QTest::addColumn<QByteArray>("data");  // empty: a failing answer
        QTest::addColumn<int>("businessCode");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << js("{'unread_count':5}") << 0 << 0 << qint64(5);
        QTest::newRow("text 3") << js("{'unread_count':'3'}") << 0 << 0 << qint64(3);
        // Another count in the answer is not used as a substitute: a missing unread_count gives 0,
        // not 9.
        QTest::newRow("missing") << js("{'count':9}") << 0 << 0 << qint64(0);
        QTest::newRow("data a list") << js("[1]") << 0 << 0 << qint64(0);
        QTest::newRow("business error") << QByteArray() << 1001 << 0 << qint64(0);
        QTest::newRow("HTTP error") << QByteArray() << 0 << 502 << qint64(0);
        // Even an expired session must end as a count of 0 without an error, like the other two
        // failures.
        QTest::newRow("session expired") << QByteArray() << 3 << 0 << qint64(0);
    }
    void unreadCount()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, businessCode);
        QFETCH(int, httpStatus);
        QFETCH(qint64, expected);
        test::ServiceFixture fx;
        // An empty data column selects the failure path. It cannot clash with a real answer,
        // because empty bytes are not valid JSON.
        if (data.isEmpty())
            fx.fail(QStringLiteral("/api/bulletin_unread_count"), businessCode, httpStatus);
        else
            fx.answer(QStringLiteral("/api/bulletin_unread_count"), Json::parse(data.toStdString()));
        const auto state = fx.settle(bulletinUnreadCountProvider);
        QVERIFY(!state.hasError());
        QCOMPARE(state.value(), expected);
    }

    void updateDescription_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        // An empty title leaves no empty first line. The tags leave blanks at both ends of the
        // body, and the finished text is trimmed.
        QTest::newRow("empty title, escaped ampersand") << js("{'title':'','content_html':'<p>Fixes &amp; speed</p>'}")
                                                        << QStringLiteral("Fixes & speed");
        // Each tag and &nbsp; become one blank. The two blanks before "look" come from the closing
        // tag and the entity, and the one after the line break from the opening tag, as trimming
        // touches only the ends of the whole text.
        QTest::newRow("title and body") << js("{'title':'v2','content_html':'<b>new</b>&nbsp;look'}")
                                        << QStringLiteral("v2\n new  look");
        // Entities are decoded once: &amp;lt; becomes &lt; and stops there. Decoding &amp; before
        // &lt; in separate passes would turn it into a bare "<".
        QTest::newRow("escaped entity stays visible") << js("'a &amp;lt; b'") << QStringLiteral("a &lt; b");
        // Tags must be removed before entities are decoded. The other way round, "< 2 >" would
        // look like a tag and vanish from the text.
        QTest::newRow("entities") << js("'1 &lt; 2 &gt; 0'") << QStringLiteral("1 < 2 > 0");
        QTest::newRow("unclosed tag kept") << js("'a < b'") << QStringLiteral("a < b");
        QTest::newRow("number") << QByteArray("42") << QStringLiteral("42");
        QTest::newRow("null") << QByteArray("null") << QString();
    }
    void updateDescription()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(models::updateDescription(Json::parse(value.toStdString())), expected);
    }
};

QTEST_GUILESS_MAIN(NoticesTest)
#include "tst_notices.moc"
