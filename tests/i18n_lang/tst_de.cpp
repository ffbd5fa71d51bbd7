// The German table: complete and shaped like English, the fixed wording,
// and German's own rules — formal "Sie" and informal "du" each only in
// their keys, „“ quotes, abbreviated duration units, hyphenated compounds.

#include "lang_check.h"

#include "gen/translations.h"

#include <QTest>

using namespace langcheck;
using qel::AppLocale;

namespace {

constexpr AppLocale de = AppLocale::de;

// Texts that address the reader formally. services.rewards.lotteryClaimed
// ("Sie haben in dieser Runde … gewonnen") speaks formally as well.
const QStringList kFormal{
    "auth.signInDesc", "auth.signUpDesc", "auth.passwordChangedDesc", "auth.sendCodeFirst",
    "auth.enterVerificationCode", "auth.noAccount", "auth.alreadyHaveAccount", "auth.pleaseFillAllFields",
    "auth.pleaseAgreeToTerms", "auth.pleaseEnterCode", "auth.termsNoticePrefix", "home.youAreProtected",
    "home.insecureConnection", "vip.unlockPremiumDesc", "vip.choosePlan", "vip.agreeNotice", "about.introDesc",
    "about.missionDesc", "about.privacySecurityDesc", "help.quickTips.tip2", "help.faqSection.tryDifferentTerm",
    "help.faq.changeSubscription.a", "help.contactSupport.liveChat.desc", "servers.switchWhileConnected",
    "servers.chooseRegionDesc", "profile.signOutConfirmDesc", "dialogs.logout.desc", "dialogs.deleteAccount.infoDesc",
    "dialogs.deleteAccount.confirmDesc", "dialogs.deleteAccount.placeholder", "dialogs.deleteAccount.errorInvalidInput",
    "dialogs.deleteAccount.successDesc", "dialogs.linePermission.inviteDesc", "dialogs.linePermission.upgradeDesc",
    "dialogs.vipRequired.benefits.smartMode.desc", "dialogs.firstUse.subtitle", "dialogs.firstUse.points.1",
    "dialogs.firstUse.points.2", "dialogs.firstUse.mustAgree", "errors.noServerSelected",
    "failure.connection.connectionError", "dnsLeakTest.description", "dnsLeakTest.testHint", "dnsLeakTest.pleaseWait",
    "dnsLeakTest.secureDesc", "dnsLeakTest.leakedDesc", "dnsLeakTest.yourIp", "qelPages.passwordHeroDesc",
    "realData.noHistoryDesc", "realData.networkError", "services.links.unavailable", "services.feedback.contentHint",
    "services.feedback.submitted", "services.feedback.tooShort", "services.rewards.checkInDesc",
    "services.rewards.checkInBonus", "services.rewards.failed", "services.rewards.freeMemberDesc",
    "services.rewards.freeDialogTitle", "services.password.desc", "services.password.guestHint", "order.emptyDesc",
    "services.rewards.lotteryClaimed"};

// Listed by hand except for desktop.tunError: keysUnder pulls in that whole group, so a key added
// under it is expected to address the reader as du without an edit here. Texts in neither list
// must stay neutral, as errors.httpFailed does with "Bitte später erneut versuchen". The value is
// computed during static initialisation, normally before main, so keysUnder must not depend on an
// application object.
const QStringList kInformal = QStringList{
    "settings.upToDate", "settings.updateCheckFailed", "help.faq.howToConnect.a", "help.faq.slowConnection.a",
    "help.faq.dataEncryption.a", "help.faq.multipleDevices.a", "help.ctaCard.subtitle", "errors.pageLoadTimeout",
    "errors.pageLoadFailed", "errors.lineNoPermission", "errors.networkRequestFailed", "errors.networkChanged",
    "errors.nodeConfigInvalid", "errors.connectNotEstablished", "errors.connectNotEstablishedDetail",
    "dnsLeakTest.testFailedHint", "order.paymentPending", "payment.returnToCheck", "payment.unsupportedUrl",
    "payment.pageNotOpened", "payment.pageNotOpenedNoRepay", "payment.notCompleted", "payment.resultUnconfirmed",
    "payment.orderUnconfirmed", "payment.selectValidPlan", "payment.useIap", "payment.accountChangedRequery",
    "payment.orderIdMissing", "toast.fillAllFields", "iap.receiptFailed", "iap.productUnavailable",
    "iap.notCompleted", "iap.signInOriginal", "iap.cancelled", "iap.failed", "iap.restoreOnOriginal",
    "iap.accountChanged", "iap.verified", "desktop.closeBehavior.description", "desktop.webview.runtimeMissing"} +
    keysUnder({"desktop.tunError"});

}  // namespace

// Qt Test calls the private slots in declaration order and uses edgeCases_data to feed rows to
// edgeCases. The class has no fields, so a slot can be run alone. A wording change often touches
// several of them, because the same text may be pinned in fixedWording, searched by the pattern
// checks and filled in or joined again further down.
class GermanTableTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, so an absent or misshapen entry is reported before the wording slots trip over it.
  void tableIsCompleteAndShapedLikeEnglish() {
    LANG_CHECK(sourceTableFaults(de));
    LANG_CHECK(generatedTableFaults(de));
    // edgeCases and joinedPieces fetch their texts through tree(de), so look at a fault from this
    // check before failures in those two.
    LANG_CHECK(treeFaults(de));
  }

  // Pins exact texts by key. Blanks at either end belong to the text, as in "Haben Sie noch kein
  // Konto? " and " und der ". Equal wording under different keys is kept as separate entries:
  // home.connect and home.connecting both read "Verbinden" and have to be edited one by one.
  void fixedWording() {
    // The templates are compared unfilled. A name written ${n} is a parameter that call()
    // replaces, as edgeCases shows; a name in plain braces, such as {query}, is literal text. The
    // ellipsis spellings are exact too: "Zündung…" uses the single character, "Zahlung wird
    // verarbeitet..." three full stops.
    LANG_CHECK(quotedFaults(de, {
        // Form of address, twin keys.
        {"auth.pleaseFillAllFields", "Bitte füllen Sie alle Felder aus"},
        {"toast.fillAllFields", "Bitte fülle alle Felder aus"},
        {"failure.connection.connectionError",
         "Server nicht erreichbar. Prüfen Sie Ihre Verbindung und versuchen Sie es erneut."},
        {"errors.networkRequestFailed", "Netzwerkanfrage fehlgeschlagen. Prüfe dein Netzwerk und versuche es erneut."},
        {"help.faq.howToConnect.q", "Wie verbinde ich mich mit einem VPN-Server?"},
        {"dialogs.deleteAccount.understand", "Ich verstehe die Konsequenzen"},
        {"dialogs.firstUse.agree", "Ich Stimme Zu"},
        {"dialogs.firstUse.disagree", "Ich Stimme Nicht Zu"},
        // Ellipsis.
        {"auth.guestLoading", "Wird geöffnet…"},
        {"home.launchIgniting", "Zündung…"},
        {"activity.loading", "Wird geladen…"},
        {"profile.bindLoading", "Wird verknüpft…"},
        {"payment.processing", "Zahlung wird verarbeitet..."},
        {"splash.loadingConfig", "Konfiguration wird geladen..."},
        // Punctuation.
        {"auth.termsNoticePrefix", "Mit dem Fortfahren stimmen Sie zu: "},
        {"vip.agreeNotice", "Mit dem Kauf stimmen Sie zu:"},
        {"help.faqSection.noResults", "Keine Ergebnisse für „{query}“ gefunden"},
        {"desktop.tunError.installRequired",
         "Verschiebe QEL in den Ordner „Programme“, öffne es von dort und verbinde dich erneut."},
        {"servers.switchWhileConnected", "Wählen Sie einen Server – QEL verbindet sich automatisch neu."},
        // Units.
        {"auth.seconds", "s"},
        {"help.contactSupport.email.desc", "Antwort innerhalb von 24 Stunden"},
        {"help.contactSupport.email.availability", "Antwort innerhalb von 24h"},
        // Terms.
        {"home.connect", "Verbinden"},
        {"home.disconnect", "Trennen"},
        {"home.connected", "Verbunden"},
        {"home.disconnected", "Getrennt"},
        {"qelPages.connecting", "Verbindung wird hergestellt"},
        {"desktop.tray.disconnecting", "Wird getrennt"},
        {"home.protected", "Geschützt"},
        {"home.selectServer", "Server auswählen"},
        {"servers.noMatch", "Keine passenden Leitungen"},
        {"servers.route", "Route"},
        {"history.nodeId", "Knoten-ID"},
        {"servers.autoSelect", "Automatisch wählen"},
        {"home.routeMode", "Routing-Modus"},
        {"home.smartMode", "Intelligenter Modus"},
        {"home.globalMode", "Globaler Modus"},
        {"dialogs.vipRequired.benefits.smartMode.title", "Smart-Modus"},
        {"vip.title", "VIP-Mitgliedschaft"},
        {"realData.planMemberPlain", "Mitglied"},
        {"services.rewards.freeMember", "Kostenlose Mitgliedschaft"},
        {"dialogs.linePermission.freeLine", "Leitung für Gratis-Mitglieder"},
        {"settings.plans", "Tarife"},
        {"vip.noPackages", "Keine Pakete verfügbar"},
        {"order.orderId", "Bestellnummer"},
        {"payment.selectChannel", "Zahlungsmethode wählen"},
        {"payment.channels", "Zahlungskanäle"},
        {"services.rewards.title", "Prämien"},
        {"services.rewards.checkIn", "Täglicher Check-in"},
        {"services.rewards.checkInAction", "Einchecken"},
        {"services.rewards.lottery", "Glücksziehung"},
        {"announcements.title", "Ankündigungen"},
        {"services.notice.title", "Hinweis"},
        {"qelPages.devices", "Geräte"},
        {"drawer.dnsLeakTest", "DNS-Leck-Test"},
        {"drawer.guestUser", "Gastbenutzer"},
        {"profile.bindNow", "Konto binden"},
        {"drawer.inviteFriends", "Freunde einladen"},
        {"auth.signIn", "Anmelden"},
        {"drawer.logout", "Abmelden"},
        {"desktop.closeBehavior.tray", "Im Hintergrund weiterlaufen"},
        {"activity.title", "Aktion"},
        {"desktop.tunError.helperMissing",
         "Die Verbindungskomponente fehlt. Installiere QEL mit dem offiziellen Installer neu."},
        {"vip.choosePlan", "Wählen Sie Ihren Plan"},
        {"settings.smart", "Intelligent"},
        {"help.quickTips.tip3", "Der Smart-Modus bietet die beste Balance aus Geschwindigkeit und Stabilität"},
        // Parameterised texts.
        {"settings.versionWithUpdate", "v${current} (${label}: ${latest})"},
        {"settings.versionLatest", "v${current} (${label})"},
        {"vip.payment.orderCreateFailed", "Fehler beim Erstellen der Bestellung - ${error}"},
        {"vip.payment.productNotFound", "Produkt nicht gefunden - ${productId}"},
        {"vip.payment.purchaseFailed", "Kauf fehlgeschlagen - ${error}"},
        {"vip.payment.invalidProductId", "Ungültige Produkt-ID - ${ids}"},
        {"vip.payment.loadProductFailed", "Fehler beim Laden des Produkts - ${error}"},
        {"vip.payment.paymentFailed", "Zahlung fehlgeschlagen - ${error}"},
        {"vip.perDay", "${price}/Tag"},
        {"vip.save", "${amount} sparen"},
        {"vip.buyNow", "Jetzt kaufen · ${price}"},
        {"vip.renewWithPrice", "Verlängern · ${price}"},
        {"order.orderIdValue", "Bestellnummer: ${id}"},
        {"payment.queryFailedWith", "Abfrage fehlgeschlagen: ${message}"},
        {"history.durationHm", "${h} Std. ${m} Min."},
        {"history.durationM", "${m} Min."},
        {"history.durationS", "${s} Sek."},
        {"history.dayTotal", "Verbindungen: ${n} · ${time}"},
        {"about.link", "Link: ${url}"},
        {"dialogs.linePermission.exclusive", "${group}-exklusive Leitung"},
        {"errors.httpFailed", "Dienstanfrage fehlgeschlagen (HTTP ${status}). Bitte später erneut versuchen."},
        {"realData.planMember", "${level}-Mitglied"},
        {"realData.memberExpiresOn", "Mitgliedschaft läuft ab: ${date}"},
        {"realData.expiresOn", "Läuft ab am ${date}"},
        {"realData.daysLeft", "${n} Tage"},
        {"realData.hoursLeft", "${n} Stunden"},
        {"realData.devicesOnline", "${n} Geräte angemeldet"},
        {"realData.devicesUsed", "${used} von ${limit} Geräten genutzt"},
        {"realData.lastSeen", "Zuletzt aktiv ${time}"},
        {"services.feedback.replyWith", "Antwort: ${text}"},
        {"services.rewards.days", "${n} Tage"},
        {"services.rewards.hours", "${n} Stunden"},
        {"services.rewards.minutes", "${n} Min."},
        {"services.rewards.checkedInDesc", "Heute eingecheckt, Prämie: ${n}"},
        {"services.rewards.checkInBonus", "Checken Sie heute ein und erhalten Sie ${n}."},
        {"services.rewards.freeMemberDesc", "Sichern Sie sich ${reward} kostenlose Mitgliedschaft."},
        {"services.rewards.claimSuccess", "${reward} Mitgliedschaft eingelöst"},
        {"services.rewards.lotteryEndsAt", "Endet am ${date}"},
        {"services.rewards.lotteryWinners", "${n} Gewinner"},
        {"services.rewards.lotteryClaimed", "Sie haben in dieser Runde ${reward} gewonnen"},
        {"desktop.tray.connectedTo", "Verbunden: ${info}"},
        {"desktop.tray.routeMode", "Routing: ${mode}"},
        {"desktop.tray.server", "Server: ${name}"},
        {"desktop.tray.connectivityResult", "Verbindungstest: ${result}"},
        // Literal placeholders.
        {"app.version", "Version {version}"},
        {"auth.codeSent", "Code an {identifier} gesendet"},
        {"auth.resendIn", "Erneut senden in {countdown} Sekunden"},
        {"home.switchMode", "Zu {mode} wechseln"},
        {"vip.expiresOn", "Läuft ab am {date}"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"history.duration", "Dauer: {time}"},
        {"help.faqSection.titleWithCount", "FAQs ({count})"},
        {"dialogs.update.version", "Version {version}"},
        {"qelPages.removeDeviceDesc", "{name} von diesem Konto entfernen?"},
        // The same words as English.
        {"app.name", "QEL"},
        {"common.ok", "OK"},
        {"auth.passwordPlaceholder", "••••••••"},
        {"auth.stepCode", "Code"},
        {"home.upload", "Upload"},
        {"home.download", "Download"},
        {"settings.global", "Global"},
        {"settings.version", "Version"},
        {"settings.app", "App"},
        {"settings.support", "Support"},
        {"about.website", "Website"},
        {"help.resources.faqs", "FAQs"},
        {"help.faqSection.title", "FAQs"},
        {"drawer.vipBadge", "VIP"},
        {"profile.id", "ID"},
        {"services.feedback.title", "Feedback"},
        {"order.status", "Status"},
        {"payment.alipay", "Alipay"},
        {"payment.wechat", "WeChat Pay"},
        // The product word and other rows.
        {"desktop.tray.open", "QEL öffnen"},
        {"desktop.tray.quit", "QEL beenden"},
        {"desktop.closeBehavior.quit", "QEL beenden"},
        {"auth.signUpDesc", "Erstellen Sie ein sicheres QEL-Konto."},
        {"desktop.tunError.helperArchitectureMismatch",
         "Dieser Build enthält nicht Intel und Apple Silicon zugleich. Installiere die offizielle Universal-Version neu."},
        {"auth.welcomeSubtitle", "Mit einem Tipp beschleunigen, privat surfen.\nStabile globale Routen, immer sicher."},
        {"dialogs.firstUse.points.0", "Die Nutzung ist auf rechtmäßige Zwecke beschränkt"},
        {"dialogs.firstUse.points.1",
         "Verbreiten Sie keine illegalen Inhalte und beteiligen Sie sich nicht an verbotenen Aktivitäten"},
        {"dialogs.firstUse.points.2", "Sie sind verantwortlich für die Einhaltung lokaler Gesetze und Vorschriften"},
        {"dialogs.firstUse.points.3", "Der Service kann bei Verstößen gekündigt werden"},
        {"auth.agreeToTerms", "Ich stimme den "},
        {"auth.termsOfService", "Nutzungsbedingungen"},
        {"auth.and", " und der "},
        {"auth.privacyPolicy", "Datenschutzrichtlinie"},
        {"auth.noAccount", "Haben Sie noch kein Konto? "},
        {"auth.alreadyHaveAccount", "Haben Sie bereits ein Konto? "},
        {"auth.signUpLink", "Registrieren"},
        {"auth.signInLink", "Anmelden"},
        {"auth.codeSentTo", "Bestätigungscode gesendet an"},
        {"dnsLeakTest.serversFound", "Server erkannt"},
        {"dialogs.deleteAccount.confirmDesc",
         "Um die Kontolöschung zu bestätigen, geben Sie bitte DELETE in das Feld unten ein."},
        {"dialogs.deleteAccount.placeholder", "Geben Sie DELETE ein, um zu bestätigen"},
        {"dialogs.deleteAccount.errorInvalidInput", "Bitte geben Sie DELETE ein, um zu bestätigen"},
        {"home.connecting", "Verbinden"},
        {"services.rewards.checkInSuccess", "Eingecheckt"},
        {"services.rewards.checkInWonTitle", "Eingecheckt"},
        {"vip.permanent", "Unbegrenzt"},
        {"realData.permanent", "Unbegrenzt"},
        {"realData.memberPermanent", "Lebenslanges Mitglied"},
        {"splash.loadingPlugin", "Plugin wird geladen..."},
        {"home.launchOrbit", "Im Orbit"},
        {"history.avgSpeed", "Ø Geschwindigkeit"},
    }));
    // Quoted as examples without their key.
    LANG_CHECK(presentFaults(de, {"Bitte zuerst anmelden", "Zeitüberschreitung, bitte Netzwerk prüfen", "Lädt...",
                                  "Verbindungsstatus", "Jetzt aktualisieren", "Nach Updates suchen", "Konto erstellen",
                                  "Test starten", "Premium-Funktionen freischalten", "Gratis-Mitgliedschaft erhalten"}));
    // For longer texts just a part is pinned, so the rest can be reworded within the other rules.
    // iap.iosOnly appears twice because its text has to contain both "iOS" and "In-App-Käufe"; the
    // entries must therefore stay separate pairs, since collecting them in a map by key would lose
    // one.
    LANG_CHECK(fragmentFaults(de, {
        {"help.faq.multipleDevices.a", "Konto → Gerätesitzungen"},
        {"iap.productIdMissing", "product_id"},
        {"desktop.webview.runtimeMissing", "Microsoft Edge WebView2 Runtime"},
        {"iap.someNotFound", "StoreKit"},
        {"iap.iosOnly", "iOS"},
        {"desktop.tunError.portOccupied", "Port 18020"},
        {"desktop.tunError.unknown", "app.log"},
        {"dnsLeakTest.description", "ISP"},
        {"failure.connection.badCertificate", "SSL"},
        {"help.contactSupport.email.title", "E-Mail-Support"},
        {"help.ctaCard.subtitle", "Support-Team"},
        {"iap.iosOnly", "In-App-Käufe"},
        {"desktop.tunError.routeConflict", "TUN-Route"},
        {"splash.checkingApi", "API-Domain"},
        {"help.faq.dataEncryption.a", "QEL-Leitung"},
    }));
    // The text breaks off in mid-sentence after "unsere", and endsWith also rejects a full stop or
    // blank added after it. The "Sie" in this ending is enough to put the key in kFormal.
    QVERIFY(shown(de, "about.privacySecurityDesc").endsWith(QStringLiteral("lesen Sie bitte unsere")));
    // One English text, two German ones.
    QVERIFY(shown(de, "services.rewards.rewardCaption") != shown(de, "services.rewards.checkInRewardCaption"));
  }

  void onlyTheseKeysKeepTheEnglishText() {
    // Equality is a matter of the whole text, placeholders included: "Routing: ${mode}" and
    // "Version {version}" count, and so do texts with no words to translate, such as "{country} -
    // {city}". Translating a listed text later, for example giving "Upload" a German noun, means
    // removing its key from this list.
    LANG_CHECK(sameAsEnglishFaults(
        de, {"app.name", "app.version", "dialogs.update.version", "auth.appName", "common.ok", "auth.passwordPlaceholder",
             "auth.seconds", "auth.stepCode", "home.upload", "home.download", "settings.global", "settings.version",
             "settings.app", "settings.support", "history.serverName", "history.dataTransfer", "about.website",
             "help.resources.faqs", "help.faqSection.title", "help.faqSection.titleWithCount", "drawer.vipBadge",
             "servers.route", "profile.id", "services.feedback.title", "order.status", "payment.alipay",
             "payment.wechat", "settings.versionWithUpdate", "settings.versionLatest", "about.link",
             "desktop.tray.routeMode", "desktop.tray.server"}));
    // Keys whose text carries the word QEL, in compounds too: "QEL-Konto" and "QEL-Leitung" are
    // why auth.signUpDesc and help.faq.dataEncryption.a are listed. Rewording a text so that it
    // gains or loses the name calls for a change here. The Spanish test holds the same list.
    LANG_CHECK(productWordFaults(
        de, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint", "about.introDesc",
             "help.faq.dataEncryption.a", "servers.switchWhileConnected", "servers.autoSelectDesc",
             "desktop.tunError.helperMissing", "desktop.tunError.helperUnreadable",
             "desktop.tunError.helperInvalidFormat", "desktop.tunError.helperIncompatible",
             "desktop.tunError.installRequired", "desktop.tray.open", "desktop.tray.quit", "desktop.closeBehavior.quit",
             "desktop.closeBehavior.trayDescription"}));
    // The account deletion texts ask the reader to type DELETE, so the word stays in English
    // capitals inside German sentences; fixedWording shows it in confirmDesc, placeholder and
    // errorInvalidInput.
    LANG_CHECK(deleteWordFaults(de));
  }

  // Searches the table with two patterns and compares the keys found with the hand-kept lists, so
  // moving a text from Sie to du means changing both lists along with it. For example, "Bitte
  // füllen Sie alle Felder aus" is found through "Sie", while "Bitte fülle alle Felder aus" has no
  // pronoun and is found through the verb "fülle".
  void formOfAddressByKeyList() {
    // Case carries the meaning: "Sie" addresses the reader, "sie" is she or they. At the start of
    // a sentence the two look the same, so avoid opening one with "Sie" meaning they, which would
    // count as formal.
    const auto formal = wordRe(QStringLiteral("\\b(Sie|Ihr|Ihre|Ihren|Ihrem|Ihrer|Ihres|Ihnen)\\b"));
    // Pronouns, or the informal imperatives the table uses.
    const auto informal = wordRe(QStringLiteral(
        "\\b([Dd]u|[Dd]ich|[Dd]ir|[Dd]ein(e|en|em|er|es)?|Tippe|Probiere|[Vv]ersuche|[Pp]rüfe|[Ww]ähle|Kehre|fülle|"
        "schließe|Installiere|Trenne|Beende|Verschiebe|öffne|Verbinde|sende|stelle|erlaube|zahle|melde)\\b"));
    LANG_CHECK(setFaults(QStringLiteral("formal"), keysMatching(de, formal), kFormal));
    // Word boundaries keep infinitives out: "versuche" doesn't match in "versuchen", nor
    // "Verbinde" in "Verbinden" or "Verbindung". Since "öffne" begins with an umlaut, wordRe has
    // to treat umlauts as letters for its boundary to work. A new verb form, or one of these with
    // another first-letter case, must be added to the pattern unless a pronoun already gives the
    // text away.
    LANG_CHECK(setFaults(QStringLiteral("informal"), keysMatching(de, informal), kInformal));
  }

  // The keys given to endingFaults are the exceptions to its rule on final marks. The two notice
  // texts end in a colon, with or without a blank after it, "Eingecheckt" has no mark, and a
  // duration such as "${s} Sek." ends in the stop of its abbreviation, not of a sentence.
  void punctuationAndMarks() {
    LANG_CHECK(symbolFaults(de, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·"}));
    // The abbreviated units end in a full stop of their own.
    LANG_CHECK(endingFaults(de, {"auth.termsNoticePrefix", "vip.agreeNotice", "services.rewards.checkInWonTitle",
                                 "history.durationHm", "history.durationM", "history.durationS",
                                 "services.rewards.minutes"}));
    LANG_CHECK(controlCharacterFaults(de));
    // A plain ban on outer blanks would not do, because auth.and is " und der " and joinedPieces
    // needs both of them.
    LANG_CHECK(blankFaults(de));
    // German quotation marks open low and close high; no other kind.
    LANG_CHECK(pairedMarkFaults(de, QStringLiteral("„"), QStringLiteral("“")));
    // The look-alikes matter: the German closing mark “ is allowed and so is not in this list,
    // while the English closing mark ” is. Taking one for the other when editing would forbid the
    // right mark and let the wrong one in.
    for (const char* mark : {"\"", "”", "«", "»", "‚", "‘"}) {
      LANG_CHECK(setFaults(QStringLiteral("quotation mark ") + QString::fromUtf8(mark),
                           keysContaining(de, QString::fromUtf8(mark)), {}));
    }
  }

  // The patterns describe what must not occur, so they are paired with empty lists. The first has
  // a lookahead: "5 Min." passes, "5 Min" is caught, and "Minuten" is left alone because the word
  // goes on after "Min". The last wants a listed word, a blank, a capital and a small letter: "VIP
  // Mitgliedschaft" is caught, "VIP-Mitgliedschaft" passes, and so does "QEL öffnen" because the
  // verb starts small.
  void unitsAndCompounds() {
    // Duration units are abbreviated with a full stop; counts are never
    // followed by an English unit or a singular.
    LANG_CHECK(setFaults(QStringLiteral("unit without full stop"),
                         keysMatching(de, wordRe(QStringLiteral("\\b(Min|Sek|Std)\\b(?!\\.)"))), {}));
    // The closing word boundary lets plurals through: in "24 Stunden" the match would have to end
    // after "Stunde", where an "n" follows. The blank after the digit is part of the pattern,
    // which is why "Antwort innerhalb von 24h" is accepted.
    LANG_CHECK(setFaults(QStringLiteral("English or singular unit"),
                         keysMatching(de, wordRe(QStringLiteral("\\d (h|min|s|Tag|Stunde|Minute|Sekunde)\\b"))), {}));
    // English words and abbreviations join a German noun with a hyphen.
    LANG_CHECK(setFaults(
        QStringLiteral("compound without hyphen"),
        keysMatching(de, wordRe(QStringLiteral("\\b(VIP|DNS|VPN|API|TUN|QEL|SSL|IP|iOS|ISP|In-App|E-Mail|Premium|"
                                               "Support|Smart|Live|Check-in|StoreKit|Universal) [A-ZÄÖÜ][a-zäöüß]"))),
        {}));
  }

  // Rows put values into the templates. Column names and types must agree with the QFETCH lines in
  // edgeCases, and the values of a row follow the column order: key, args, expected.
  void edgeCases_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    // Read from the table so that the update row tests where the label is put, not how it is
    // worded.
    const QString updateLabel = shown(de, QStringLiteral("settings.updateAvailable"));
    // Arguments go by name, and QVariantMap sorts its keys, so writing limit first has no effect;
    // the template "${used} von ${limit}" decides the order and gives "2 von 5".
    QTest::newRow("used before limit") << "realData.devicesUsed" << QVariantMap{{"limit", 5}, {"used", 2}}
                                       << "2 von 5 Geräten genutzt";
    QTest::newRow("hours and minutes") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1 Std. 5 Min.";
    QTest::newRow("seconds") << "history.durationS" << QVariantMap{{"s", 42}} << "42 Sek.";
    QTest::newRow("status") << "errors.httpFailed" << QVariantMap{{"status", 502}}
                            << "Dienstanfrage fehlgeschlagen (HTTP 502). Bitte später erneut versuchen.";
    QTest::newRow("version with update")
        << "settings.versionWithUpdate" << QVariantMap{{"current", "1.2.0"}, {"label", updateLabel}, {"latest", "1.3.0"}}
        << QStringLiteral("v1.2.0 (%1: 1.3.0)").arg(updateLabel);
    // Two texts are combined: home.testing has no ellipsis of its own, so one is appended before
    // it is passed, and the template must hand it on unchanged. The expected string is written
    // out, so rewording home.testing breaks this row too.
    QTest::newRow("result as passed") << "desktop.tray.connectivityResult"
                                      << QVariantMap{{"result", shown(de, QStringLiteral("home.testing")) + u'…'}}
                                      << QString::fromUtf8("Verbindungstest: Wird getestet…");
    // The template has one fixed noun form, "${n} Tage", so n = 1 gives "1 Tage"; introducing a
    // singular would mean changing this row along with the text.
    QTest::newRow("one day is plural") << "realData.daysLeft" << QVariantMap{{"n", 1}} << "1 Tage";
  }

  void edgeCases() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    const auto text = tree(de)[key].call(args);
    // Must stay ahead of the comparison: call() can return an error in place of a text, and
    // QVERIFY2 leaves the slot on failure, so *text isn't read without a value.
    QVERIFY2(text.has_value(), qPrintable(text.error().message()));
    QCOMPARE(*text, expected);
  }

  // Tests sentences assembled from separate texts, which a check on a single key can't judge. The
  // pieces are added without a separator, so the blanks have to come from "Ich stimme den " and "
  // und der ".
  void joinedPieces() {
    const auto& auth = tree(de).auth();
    // The accessor is and_ because "and" is a reserved word in C++, another spelling of &&. The
    // connector brings the article "der" for Datenschutzrichtlinie, so a new name for the policy
    // may need a new auth.and.
    QCOMPARE(auth.agreeToTerms() + auth.termsOfService() + auth.and_() + auth.privacyPolicy(),
             QStringLiteral("Ich stimme den Nutzungsbedingungen und der Datenschutzrichtlinie"));
    // The same three pieces follow another opening: the blank after the colon in
    // auth.termsNoticePrefix keeps "zu:" and "Nutzungsbedingungen" apart. A change to auth.and
    // alters this sentence and the one above.
    QCOMPARE(auth.termsNoticePrefix() + auth.termsOfService() + auth.and_() + auth.privacyPolicy(),
             QStringLiteral("Mit dem Fortfahren stimmen Sie zu: Nutzungsbedingungen und der Datenschutzrichtlinie"));
  }

  void selectableInSettings() { checkSelectable(de, QStringLiteral("home.connect"), QStringLiteral("Verbinden")); }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc file is included
// after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(GermanTableTest)
#include "tst_de.moc"
