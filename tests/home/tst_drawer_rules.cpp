// The side drawer's content: every entry and where it leads, the signed-in
// name, the About row's version line and the membership card.

#include "core/localization/locale_settings.h"
#include "feature/home/side_drawer_rules.h"
#include "foundation/utils/clock.h"
#include "gen/translations.h"

#include <QtTest>

using namespace qel;

namespace {

// Checks the drawer's rules without building the drawer: its list of entries, the masked account
// name, the version line and the membership card. The card tests pin the clock to one instant and
// derive their expiry times from that same instant, so the remaining time does not depend on when
// the test runs. An account first becomes an AccountDisplay and only then a name, which lets the
// same display also supply the id for the copy row. Expected texts are in English, taken from the
// translations returned here.
const Translations& en() { return LocaleSettings::instance().translationsOf(AppLocale::en); }

constexpr qint64 kNow = 1'700'000'000'000;
// Mixes two units on purpose: the clock counts milliseconds, while the expiry of a level is in
// seconds. Five hours add 18'000'000 ms, giving 1'700'018'000 s after the division. Negative hours
// give a moment already past.
qint64 inHours(double hours) { return (kNow + qint64(hours * 3'600'000)) / 1000; }

}  // namespace

class TestDrawerRules : public QObject {
    Q_OBJECT
private slots:
    void entriesAndWhereTheyLead()
    {
        // Each entry is flattened into one line, so a single comparison covers order, label,
        // target, kind of navigation and the two marks. An empty location prints as (invite) and
        // an empty icon as tier badge; a divider is named only where it is set.
        QStringList shown;
        for (const DrawerEntry& e : drawerEntries())
            shown << QStringLiteral("%1 %2 %3%4%5")
                         .arg(e.labelKey, e.location.isEmpty() ? QStringLiteral("(invite)") : e.location,
                              e.replacesStack ? QStringLiteral("go") : QStringLiteral("push"),
                              e.dividerBefore ? QStringLiteral(" after divider") : QString(),
                              e.icon.isEmpty() ? QStringLiteral(" tier badge") : QString());
        const QStringList expected{
            "drawer.home / go",
            "drawer.vipMembership /vip push tier badge",
            "drawer.usageHistory /history push",
            "drawer.announcements /announcements push",
            "drawer.dnsLeakTest /dns-leak-test push",
            "drawer.inviteFriends (invite) push",
            "services.rewards.title /rewards push",
            "drawer.about /about push",
            "drawer.settings /settings push",
            "drawer.helpAndSupport /help push after divider",
        };
        QCOMPARE(shown, expected);
        // A label key is only a string, so a misspelt one still compiles. This looks each key up
        // and names the one at fault when its text is empty.
        for (const DrawerEntry& e : drawerEntries())
            QVERIFY2(!en()[e.labelKey].text().isEmpty(), qPrintable(e.labelKey));
    }

    void accountName_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        // Three characters of the local part stay, followed by four stars and the whole domain.
        QTest::newRow("long e-mail") << "alexander@mail.test" << "" << "ale****@mail.test" << "u1";
        // Two characters are too few to keep any, so the local part becomes three stars and ab
        // does not appear.
        QTest::newRow("short e-mail") << "ab@mail.test" << "" << "***@mail.test" << "u1";
        // The first three and last four digits stay: 138 and 5678.
        QTest::newRow("phone") << "" << "13812345678" << "138****5678" << "u1";
        QTest::newRow("guest with id") << "" << "" << "Guest User" << "u1";
    }
    void accountName()
    {
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, id);
        UserInfo account;
        account.userId = QStringLiteral("u1");
        // An empty cell leaves the field unset instead of storing an empty text, so the guest row
        // is an account with an id and no contact at all.
        if (!email.isEmpty())
            account.email = email;
        if (!phone.isEmpty())
            account.phone = phone;
        const AccountDisplay display = AccountDisplay::of(accountFactsOf(account));
        QCOMPARE(drawerAccountName(display, en()), name);
        QCOMPARE(display.fallbackId, id);
    }

    void noAccountReadsAsGuestWithTheStoredId()
    {
        // With no account the id passed as the second argument takes over, while the name is still
        // the guest text.
        const AccountDisplay stored = AccountDisplay::of(std::nullopt, QStringLiteral("42"));
        QCOMPARE(drawerAccountName(stored, en()), QStringLiteral("Guest User"));
        QCOMPARE(stored.fallbackId, QStringLiteral("42"));
        // Without any id the copy row has nothing to show.
        QVERIFY(AccountDisplay::of(std::nullopt).fallbackId.isEmpty());
    }

    void versionSubtitle()
    {
        // No answer about updates yet gives the bare version; a negative answer adds the latest
        // mark, a positive one the new version. An empty version gives an empty line, not a lone
        // v.
        QCOMPARE(drawerVersionSubtitle(en(), "1.2.0", std::nullopt), QStringLiteral("v1.2.0"));
        QCOMPARE(drawerVersionSubtitle(en(), "", std::nullopt), QString());
        QCOMPARE(drawerVersionSubtitle(en(), "1.2.0", UpdateAnswer{false, {}}), QStringLiteral("v1.2.0 (Latest)"));
        QCOMPARE(drawerVersionSubtitle(en(), "1.2.0", UpdateAnswer{true, "1.3.0"}),
                 QStringLiteral("v1.2.0 (Update Available: 1.3.0)"));
    }

    void membershipCard()
    {
        ScopedFakeClock clock(kNow);
        // Names are looked up by number: the SVIP card below has tier 3 and takes the entry under
        // 200, whose surrounding blanks must be trimmed away.
        const QMap<int, QString> names{{50, QStringLiteral("Free pass")}, {100, QStringLiteral("VIP")},
                                       {200, QStringLiteral(" Ultra ")}};
        // Nothing held: the upgrade button instead.
        QVERIFY(!drawerVipCard(VipStatusSummary{}, names, en()));

        VipStatusSummary both;
        both.isMember = true;
        both.highestLevel = QStringLiteral("SVIP");
        // VIP comes first in the list, yet highestLevel decides which level is the main one; the
        // other moves to the smaller rows. 30 hours are 1.25 days and round up to 2, while 5 hours
        // are less than a day and stay in hours.
        both.levels = {VipLevelStatus{QStringLiteral("VIP"), false, inHours(5), std::nullopt},
                       VipLevelStatus{QStringLiteral("SVIP"), false, inHours(30), QStringLiteral("2023-11-16")}};
        const auto card = drawerVipCard(both, names, en());
        // Checked before the dereferences below, because the card is an empty optional when
        // nothing is held.
        QVERIFY(card);
        QCOMPARE(card->main.tier, 3);
        QCOMPARE(card->main.name, QStringLiteral("Ultra"));
        QCOMPARE(card->main.days, QStringLiteral("2"));
        QCOMPARE(card->main.daysUnit, QStringLiteral("Days"));
        QCOMPARE(card->main.expiry, QStringLiteral("Expires 2023-11-16"));
        QCOMPARE(card->others.size(), 1);
        QCOMPARE(card->others.first().level, QStringLiteral("VIP"));
        QCOMPARE(card->others.first().tier, 2);
        QCOMPARE(card->others.first().left, QStringLiteral("5 hours"));

        VipStatusSummary permanent;
        permanent.isMember = true;
        permanent.highestLevel = QStringLiteral("FVIP");
        // A permanent level has no expiry time, so the infinity sign and the fixed word replace
        // the count and the date.
        permanent.levels = {VipLevelStatus{QStringLiteral("FVIP"), true, std::nullopt, std::nullopt}};
        const auto free = drawerVipCard(permanent, names, en());
        QCOMPARE(free->main.tier, 1);
        QCOMPARE(free->main.days, QStringLiteral("∞"));
        QCOMPARE(free->main.expiry, QStringLiteral("Permanent"));
        QVERIFY(free->others.isEmpty());
    }

    void timeLeft_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("left");
        QTest::newRow("30 hours") << 30.0 << "2" << "Days" << "2 days";
        QTest::newRow("5 hours") << 5.0 << "5" << "Hours" << "5 hours";
        // Part of an hour rounds up to 1, so a level still running never reads as zero.
        QTest::newRow("20 minutes") << 1.0 / 3 << "1" << "Hours" << "1 hours";
        // Past expiry the count stops at 0 and the unit goes back to days, with no negative
        // number.
        QTest::newRow("expired") << -2.0 << "0" << "Days" << "0 days";
    }
    void timeLeft()
    {
        QFETCH(double, hours);
        QFETCH(QString, days);
        QFETCH(QString, unit);
        QFETCH(QString, left);
        ScopedFakeClock clock(kNow);
        VipStatusSummary s;
        s.isMember = true;
        s.highestLevel = QStringLiteral("VIP");
        // Both levels end at the same moment, so one card shows the same time in both forms: VIP
        // as the main level with count and unit apart, FVIP in the other list as one text.
        s.levels = {VipLevelStatus{QStringLiteral("FVIP"), false, inHours(hours), std::nullopt},
                    VipLevelStatus{QStringLiteral("VIP"), false, inHours(hours), std::nullopt}};
        const auto card = drawerVipCard(s, {}, en());
        QCOMPARE(card->main.days, days);
        QCOMPARE(card->main.daysUnit, unit);
        QCOMPARE(card->others.first().left, left);
    }
};

QTEST_GUILESS_MAIN(TestDrawerRules)
#include "tst_drawer_rules.moc"
