// A language change while the membership page is shown loads the plans
// again, so their names and prices come in the new language.

#include "shell/shell_world.h"
#include "bootstrap/app_startup.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "feature/app/app_entry.h"
#include "feature/vip/notifier/vip_packages_notifier.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

// Runs a signed-in shell against recorded requests and checks that switching language from English
// to German makes the plans load again in German. A listener stands in for the membership page,
// and AppEntry is attached and allowed to finish its refresh before requests are counted. The
// locale then changes through the preferences provider, and the x-app-lang header of the recorded
// requests shows which language was asked for.
class TstLanguageCatalogue : public QObject {
    Q_OBJECT
private slots:
    void languageChangeReloadsTheCatalogue()
    {
        ShellWorld w;
        applyShellServices(*w.container);
        w.signInAs(QStringLiteral("1001"));
        LocaleSettings::instance().setLocale(AppLocale::en);
        const QString catalogue = QStringLiteral("/api/vip_types");
        // The membership page's watch.
        Subscription page = w.container->listen(vipPackagesNotifierProvider, [](VipPackagesNotifier*) {});
        auto* packages = w.container->read(vipPackagesNotifierProvider);
        QTRY_VERIFY(!packages->state().isLoading());
        AppEntry entry;
        bool refreshed = false;
        // Connected before attach, so a refresh that ends early is still noticed.
        connect(&entry, &AppEntry::refreshFinished, &entry, [&refreshed] { refreshed = true; });
        entry.attach(*w.container);
        QTRY_VERIFY(refreshed);
        // Counted after the startup refresh, so its requests cannot pass for the reload.
        const int before = w.requestsTo(catalogue).size();
        const auto langOf = [&](int i) { return w.requestsTo(catalogue).at(i).header("x-app-lang"); };
        QCOMPARE(langOf(0), QByteArray("en"));

        wait(w.container->read(localePreferencesProvider)->changeLocale(AppLocale::de));
        // The session's own catalogue and the page's plans.
        QTRY_VERIFY(w.requestsTo(catalogue).size() >= before + 2);
        QCOMPARE(langOf(w.requestsTo(catalogue).size() - 1), QByteArray("de"));
        QTRY_VERIFY(!packages->state().isLoading());
        QVERIFY(packages->state().asSuccess());
        // LocaleSettings is one instance for the whole process, so English is put back for
        // whatever runs next.
        LocaleSettings::instance().setLocale(AppLocale::en);
    }
};

QTEST_MAIN(TstLanguageCatalogue)
#include "tst_language_catalogue.moc"
