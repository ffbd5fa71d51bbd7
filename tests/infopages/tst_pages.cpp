// The information pages in a window over the local service: the
// announcements' one-pane and two-pane layouts around 840 px, the settings
// choices stored and applied (routing mode, dark appearance recolouring the
// page, close behaviour, language re-rendering the page), and the feedback
// form's limit, refusal and success as a user meets them.

#include "core/account/current_user_info.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/ui/theme.h"
#include "foundation/preferences/general_preferences.h"
#include "notices/service_fixture.h"
#include "support/screen_harness.h"

#include <QQuickItem>
#include <QtTest>

using namespace qel;
using qel::api::Json;

namespace {

// A fixture over the local service whose pages move without animation,
// with the preferences loaded as the client loads them before any page.
struct Fixture : test::ServiceFixture {
    Fixture()
    {
        container.overrideWith(reduceMotionProvider, [](Ref&) { return new ValueHolder<bool>(true); });
        prefs = preferences();
    }
    PreferencesStorePtr prefs;
};

QString textOf(test::UiHarness& ui, const char* name)
{
    QObject* o = ui.findObject(QString::fromLatin1(name));
    return o ? o->property("text").toString() : QStringLiteral("<none: %1>").arg(QLatin1String(name));
}

bool shows(test::UiHarness& ui, const char* name)
{
    QQuickItem* item = ui.find(QString::fromLatin1(name));
    return item && item->isVisible();
}

std::optional<QString> stored(test::ServiceFixture& fx, const char* key)
{
    return fx.preferences()->getString(QString::fromLatin1(key));
}

}  // namespace

class TestInfoPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }
    void cleanup() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void announcementLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("body");  // the item that shows
        QTest::addColumn<QString>("absent");
        QTest::newRow("839: one list") << 839 << false << QStringLiteral("bulletinList") << QStringLiteral("twoPane");
        QTest::newRow("840: two panes") << 840 << false << QStringLiteral("twoPane") << QStringLiteral("bulletinList");
        QTest::newRow("840, nothing listed") << 840 << true << QStringLiteral("emptyState") << QStringLiteral("twoPane");
    }
    void announcementLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, empty);
        QFETCH(QString, body);
        QFETCH(QString, absent);
        Fixture fx;
        if (empty)
            fx.answer(QStringLiteral("/api/bulletin_list"), Json::array());
        test::UiHarness ui(fx.container, QSize(width, 740));
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Announcements/AnnouncementsPage.qml")));
        QTRY_VERIFY(!shows(ui, "loadingSpinner"));
        QTRY_VERIFY(shows(ui, qPrintable(body)));
        QVERIFY(!shows(ui, qPrintable(absent)));
        if (empty)
            return;
        // Two panes: choosing a title shows that bulletin in the detail pane.
        if (body == u"twoPane") {
            QCOMPARE(textOf(ui, "cardTitle"), QStringLiteral("New VIP lines in Frankfurt"));
            QVERIFY(ui.click(QStringLiteral("title_2")));
            QTRY_COMPARE(textOf(ui, "cardTitle"), QStringLiteral("Welcome to QEL"));
        } else {
            QTRY_VERIFY(shows(ui, "card_0"));
        }
    }

    // Every choice goes to its owner, is stored, and shows at once.
    void settingsChoicesAreStoredAndApplied()
    {
        Fixture fx;
        test::UiHarness ui(fx.container, QSize(400, 740));
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Settings/SettingsPage.qml")));
        QCOMPARE(textOf(ui, "accountLabel"), QStringLiteral("Guest User"));
        // Signed in: the account as sign-in stores it.
        QCoro::waitFor(fx.container.read(Preferences::userId)->update(QStringLiteral("1001")));
        UserInfo alice = UserInfo::placeholder(QStringLiteral("1001"));
        alice.email = QStringLiteral("alice@example.test");
        fx.container.read(currentUserInfoProvider)->updateUserInfo(alice);
        QTRY_COMPARE(textOf(ui, "accountLabel"), QStringLiteral("alice@example.test"));
        QVERIFY(textOf(ui, "accountSummary").startsWith(QStringLiteral("Free plan")));

        // Routing mode: the sheet offers both with hints; the current one
        // again changes nothing, the other one is stored.
        QVERIFY(ui.click(QStringLiteral("routeModeRow")));
        QTRY_VERIFY(shows(ui, "choiceSheet"));
        QCOMPARE(textOf(ui, "sheetTitle"), QStringLiteral("Routing Mode"));
        QVERIFY(!shows(ui, "sheetNote"));  // only while connected
        QVERIFY(ui.click(QStringLiteral("choice_smart")));
        QTRY_VERIFY(!shows(ui, "choiceSheet"));
        QCOMPARE(stored(fx, "connection_mode"), std::nullopt);
        QVERIFY(ui.click(QStringLiteral("routeModeRow")));
        QTRY_VERIFY(shows(ui, "choiceSheet"));
        QVERIFY(ui.click(QStringLiteral("choice_global")));
        QTRY_COMPARE(stored(fx, "connection_mode"), std::optional<QString>(QStringLiteral("global")));
        QTRY_COMPARE(ui.find(QStringLiteral("routeModeRow"))->property("subtitle").toString(), QStringLiteral("Global"));

        // Dark appearance: the toggle and the row do the same; the page recolours.
        const QColor light = ui.grab().pixelColor(5, 300);
        QVERIFY(ui.click(QStringLiteral("darkModeToggle")));
        QTRY_COMPARE(stored(fx, "theme_mode"), std::optional<QString>(QStringLiteral("dark")));
        QTRY_VERIFY(ui.find(QStringLiteral("darkModeToggle"))->property("value").toBool());
        ui.settle();
        const QColor dark = ui.grab().pixelColor(5, 300);
        QVERIFY2(dark.lightness() < light.lightness() - 60,
                 qPrintable(QStringLiteral("%1 -> %2").arg(light.name(), dark.name())));
        QVERIFY(ui.click(QStringLiteral("darkModeRow")));
        QTRY_COMPARE(stored(fx, "theme_mode"), std::optional<QString>(QStringLiteral("light")));
        ui.settle();
        QCOMPARE(ui.grab().pixelColor(5, 300), light);

        // Close behaviour.
        QVERIFY(ui.click(QStringLiteral("closeBehaviorRow")));
        QTRY_VERIFY(shows(ui, "choiceSheet"));
        QCOMPARE(textOf(ui, "sheetNote"), QStringLiteral("Choose what the window's close button does"));
        QVERIFY(ui.click(QStringLiteral("choice_minimizeToTray")));
        QTRY_COMPARE(stored(fx, "desktop_close_behavior"), std::optional<QString>(QStringLiteral("minimizeToTray")));
        QTRY_COMPARE(ui.find(QStringLiteral("closeBehaviorRow"))->property("subtitle").toString(),
                     QStringLiteral("Keep running in the background"));

        // Language: stored at once; the runtime language follows the choice
        // (as the application's entry makes it) and the page re-renders.
        Subscription follow = fx.container.listen(
            localePreferencesProvider, [](LocalePreferences* p) { LocaleSettings::instance().setLocale(p->value()); });
        QVERIFY(ui.click(QStringLiteral("languageRow")));
        QTRY_VERIFY(shows(ui, "choiceSheet"));
        QVERIFY(ui.click(QStringLiteral("choice_de")));
        QTRY_COMPARE(stored(fx, "locale"), std::optional<QString>(QStringLiteral("de")));
        QTRY_COMPARE(textOf(ui, "headerTitle"), QStringLiteral("Einstellungen"));
        QCOMPARE(ui.find(QStringLiteral("languageRow"))->property("subtitle").toString(), QStringLiteral("Deutsch"));
        QCOMPARE(ui.find(QStringLiteral("routeModeRow"))->property("title").toString(), QStringLiteral("Routing-Modus"));
        QVERIFY(ui.click(QStringLiteral("languageRow")));
        QTRY_VERIFY(shows(ui, "choiceSheet"));
        QVERIFY(ui.click(QStringLiteral("choice_en")));
        QTRY_COMPARE(textOf(ui, "headerTitle"), QStringLiteral("Settings"));
        QCOMPARE(stored(fx, "locale"), std::optional<QString>(QStringLiteral("en")));
    }

    // The language sheet lists the eight languages in their own names,
    // whatever the current language.
    void languageSheetNamesEachInItsOwnLanguage()
    {
        Fixture fx;
        LocaleSettings::instance().setLocale(AppLocale::ja);
        fx.container.read(localePreferencesProvider)->set(AppLocale::ja);
        test::UiHarness ui(fx.container, QSize(400, 740));
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Settings/SettingsPage.qml")));
        QVERIFY(ui.click(QStringLiteral("languageRow")));
        QTRY_VERIFY(shows(ui, "choiceSheet"));
        const QStringList values{"en", "de", "es", "fr", "ja", "ko", "zh", "zhTw"};
        const QStringList names{"English", "Deutsch", "Español", "Français", "日本語", "한국어", "简体中文", "繁體中文"};
        for (int i = 0; i < values.size(); ++i) {
            QQuickItem* option = ui.find(QStringLiteral("choice_") + values[i]);
            QVERIFY2(option, qPrintable(values[i]));
            QCOMPARE(option->property("label").toString(), names[i]);
            QCOMPARE(option->property("selected").toBool(), values[i] == u"ja");
        }
    }

    // The form as a user meets it: the field stops at 500 characters, too
    // short a text is refused under the field, a sent one empties it.
    void feedbackForm()
    {
        Fixture fx;
        test::UiHarness ui(fx.container, QSize(400, 740));
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/QelPages/FeedbackPage.qml")));
        QTRY_VERIFY(shows(ui, "feedback_0"));

        QVERIFY(ui.click(QStringLiteral("submitButton")));
        QTRY_COMPARE(textOf(ui, "contentError"), QStringLiteral("Please enter at least 5 characters"));
        QVERIFY(shows(ui, "contentError"));
        QVERIFY(ui.find(QStringLiteral("contentInput"))->hasActiveFocus());
        QVERIFY(ui.type(QStringLiteral("contentInput"), QString(498, u'x') + QStringLiteral("abcd")));
        QVERIFY(!shows(ui, "contentError"));
        QTRY_COMPARE(textOf(ui, "contentInput").size(), 500);

        ui.find(QStringLiteral("contentInput"))->setProperty("text", QString());
        QVERIFY(ui.click(QStringLiteral("kind_bug")));
        QVERIFY(ui.type(QStringLiteral("contentInput"), QStringLiteral("The app froze on start")));
        QVERIFY(ui.click(QStringLiteral("submitButton")));
        QTRY_COMPARE(textOf(ui, "contentInput"), QString());
        QTRY_VERIFY(shows(ui, "feedback_1"));
        QCOMPARE(fx.service.world().data()["feedback"].back().value("type", 0), 1);
    }
};

QTEST_MAIN(TestInfoPages)
#include "tst_pages.moc"
