// The French table: complete and shaped like English, the fixed wording,
// and French's own rules — vous throughout, an ordinary blank before
// : ? ! ; (three keys excepted), no no-break blank, « » with inner blanks,
// the typographic apostrophe only in its sections.

#include "lang_check.h"

#include "gen/translations.h"

#include <QTest>

using namespace langcheck;
using qel::AppLocale;

namespace {

// Handed to the langcheck helpers to pick the table under test. The helpers are shared, so what is
// French-specific in this file is the expected texts, key lists and patterns passed along with it.
constexpr AppLocale fr = AppLocale::fr;

// Texts written without the blank before their mark.
const QStringList kNoBlankBeforeMark{"dialogs.firstUse.subtitle", "dnsLeakTest.whatIs", "dnsLeakTest.leaked"};

// Where apostrophes are typographic; everywhere else they are straight.
QStringList typographicApostropheKeys() {
  // Section names expand to full keys, because the result is searched with contains() on whole
  // keys. A new text in one of these sections falls under the typographic rule by itself, while
  // one elsewhere that uses ’ has to be added to the second list by its own key.
  return keysUnder({"activity", "profile", "qelPages", "realData", "servers", "services"}) +
         QStringList{"common.backHome", "auth.resetPasswordDesc", "dialogs.linePermission.inviteDesc",
                     "dialogs.linePermission.upgrade"};
}

}  // namespace

// Qt Test runs each private slot as a test of its own, except edgeCases_data, which supplies the
// rows for edgeCases. The slots share no members, so one can be run or changed alone. Most checks
// build a list of faults and hand it to LANG_CHECK, so one run can report several bad keys
// together.
class FrenchTableTest : public QObject {
  Q_OBJECT

 private slots:
  // Declared first, and Qt Test runs slots in declaration order, so a missing or misshapen key is
  // reported before the later slots look up texts by key.
  void tableIsCompleteAndShapedLikeEnglish() {
    LANG_CHECK(sourceTableFaults(fr));
    LANG_CHECK(generatedTableFaults(fr));
    LANG_CHECK(treeFaults(fr));
  }

  // Pins texts word for word, so rewording the table means editing the row here too. Some
  // near-twins differ on purpose: "home.connecting" is "Connexion" but "qelPages.connecting" is
  // "Connexion en cours", so rows must not be merged by meaning.
  void fixedWording() {
    // Two kinds of placeholder appear in these rows. ${name} is a parameter filled through call(),
    // as "${h} h ${m} min" becomes "1 h 5 min" in edgeCases. {name} without the dollar sign is
    // plain text that stays in the string until the caller replaces it, as
    // filledPlaceholderAndJoinedPieces does with {query}. Swapping one form for the other breaks
    // the caller. Leading and trailing blanks, as in " et la ", count as well.
    LANG_CHECK(quotedFaults(fr, {
        // Address, buttons, hints.
        {"common.clickToCopy", "Cliquez pour copier"},
        {"home.launchTap", "Touchez pour décoller"},
        {"home.tapToConnect", "Appuyez pour vous connecter"},
        {"dialogs.linePermission.stepShare", "Partagez le lien"},
        {"dialogs.linePermission.perkLines", "Débloquez toutes les lignes exclusives"},
        {"dialogs.firstUse.agree", "Je Suis d'Accord"},
        {"dialogs.firstUse.disagree", "Je Ne Suis Pas d'Accord"},
        {"dialogs.deleteAccount.understand", "Je comprends les conséquences"},
        // Case.
        {"home.notProtected", "Non Protégé"},
        {"drawer.guestUser", "Utilisateur Invité"},
        {"dialogs.vipRequired.title", "Débloquer les Fonctionnalités Premium"},
        {"dialogs.vipRequired.benefits.highSpeed.title", "Connexion Haute Vitesse"},
        {"dialogs.vipRequired.benefits.highSpeed.desc", "Bande Passante Illimitée"},
        {"dialogs.vipRequired.benefits.premiumServers.desc", "Accès à Tous les Serveurs"},
        {"dialogs.vipRequired.benefits.prioritySupport.title", "Support Prioritaire"},
        {"dialogs.vipRequired.benefits.prioritySupport.desc", "Politique Sans Logs"},
        {"dialogs.vipRequired.benefits.smartMode.title", "Mode Intelligent"},
        {"dialogs.firstUse.title", "Accord Utilisateur et Avis de Conformité"},
        {"realData.notProtected", "Non protégé"},
        {"home.smartMode", "Mode intelligent"},
        {"errors.premiumRequired", "Abonnement Premium requis"},
        // Blanks before marks, quotes, apostrophes.
        {"auth.forgotPassword", "Mot de passe oublié ?"},
        {"vip.purchaseSuccess", "Achat réussi !"},
        {"history.duration", "Durée : {time}"},
        {"dialogs.firstUse.subtitle", "Veuillez lire et reconnaître les conditions suivantes:"},
        {"dnsLeakTest.whatIs", "Qu'est-ce qu'une fuite DNS?"},
        {"dnsLeakTest.leaked", "Fuite DNS détectée!"},
        {"help.faqSection.noResults", "Aucun résultat trouvé pour « {query} »"},
        {"history.today", "Aujourd'hui"},
        {"qelPages.today", "Aujourd’hui"},
        // Ellipsis.
        {"auth.guestLoading", "Ouverture…"},
        {"home.launchIgniting", "Allumage…"},
        {"activity.loading", "Chargement…"},
        {"profile.bindLoading", "Liaison…"},
        // Units and numbers.
        {"auth.seconds", "s"},
        {"help.contactSupport.email.desc", "Réponse sous 24 heures"},
        {"help.contactSupport.email.availability", "Réponse sous 24h"},
        {"order.orderId", "N° de commande"},
        {"order.copyOrderId", "Copier le n° de commande"},
        // Terms.
        {"home.connect", "Connecter"},
        {"home.disconnect", "Déconnecter"},
        {"home.connected", "Connecté"},
        {"qelPages.connecting", "Connexion en cours"},
        {"home.connecting", "Connexion"},
        {"qelPages.disconnecting", "Déconnexion en cours"},
        {"home.disconnected", "Déconnecté"},
        {"auth.signIn", "Se connecter"},
        {"auth.signUp", "S'inscrire"},
        {"profile.signOut", "Se déconnecter"},
        {"auth.continueAsGuest", "Continuer en tant qu'invité"},
        {"dialogs.linePermission.memberLine", "Ligne réservée aux membres"},
        {"servers.route", "Itinéraire"},
        {"servers.title", "Liste des serveurs"},
        {"history.nodeId", "ID du nœud"},
        {"home.routeMode", "Mode de routage"},
        {"home.globalMode", "Mode global"},
        {"vip.title", "Adhésion VIP"},
        {"vip.noMembership", "Aucun abonnement"},
        {"realData.planMemberPlain", "Membre"},
        {"realData.memberPermanent", "Membre à vie"},
        {"realData.planFree", "Offre gratuite"},
        {"settings.plans", "Forfaits"},
        {"order.title", "Mes commandes"},
        {"payment.selectChannel", "Choisir un moyen de paiement"},
        {"vip.payment.inAppPurchaseNotAvailable", "L'achat intégré n'est pas disponible"},
        {"services.rewards.title", "Récompenses"},
        {"services.rewards.checkIn", "Pointage quotidien"},
        {"services.rewards.checkInAction", "Pointer"},
        {"services.rewards.lottery", "Tirage au sort"},
        {"announcements.title", "Annonces"},
        {"services.feedback.title", "Commentaires"},
        {"qelPages.devices", "Appareils"},
        {"desktop.tunError.helperLaunchFailed",
         "Le service de connexion n'a pas démarré. Réessayez ; si le problème persiste, envoyez app.log au support."},
        {"dnsLeakTest.title", "Test de fuite DNS"},
        {"profile.bindNow", "Lier le compte"},
        {"drawer.inviteFriends", "Inviter des amis"},
        {"desktop.closeBehavior.title", "À la fermeture de la fenêtre"},
        {"desktop.closeBehavior.tray", "Continuer en arrière-plan"},
        {"qelPages.connect", "Se connecter"},
        {"auth.signInOrUp", "Connexion / Inscription"},
        {"servers.noMatch", "Aucune ligne correspondante"},
        {"servers.autoSelected", "Itinéraire automatique sélectionné"},
        {"errors.lineInvalid", "Cette route n'est plus disponible. Veuillez en choisir une autre."},
        {"desktop.tray.speedView", "Afficher le débit dans la barre des menus"},
        {"home.upload", "Envoi"},
        {"home.download", "Téléchargement"},
        // Parameterised texts.
        {"settings.versionWithUpdate", "v${current} (${label} : ${latest})"},
        {"settings.versionLatest", "v${current} (${label})"},
        {"vip.payment.orderCreateFailed", "Échec de création de commande - ${error}"},
        {"vip.payment.productNotFound", "Produit introuvable - ${productId}"},
        {"vip.payment.purchaseFailed", "Échec de l'achat - ${error}"},
        {"vip.payment.invalidProductId", "ID de produit invalide - ${ids}"},
        {"vip.payment.loadProductFailed", "Échec du chargement du produit - ${error}"},
        {"vip.payment.paymentFailed", "Échec du paiement - ${error}"},
        {"vip.perDay", "${price}/jour"},
        {"vip.save", "Économisez ${amount}"},
        {"vip.buyNow", "Acheter · ${price}"},
        {"vip.renewWithPrice", "Renouveler · ${price}"},
        {"history.durationHm", "${h} h ${m} min"},
        {"history.durationM", "${m} min"},
        {"history.durationS", "${s} s"},
        {"history.dayTotal", "Connexions : ${n} · ${time}"},
        {"about.link", "Lien : ${url}"},
        {"dialogs.linePermission.exclusive", "Ligne exclusive ${group}"},
        {"errors.httpFailed", "Échec de la requête au service (HTTP ${status}). Réessayez plus tard."},
        {"realData.planMember", "Membre ${level}"},
        {"realData.memberExpiresOn", "L’abonnement expire : ${date}"},
        {"realData.expiresOn", "Expire le ${date}"},
        {"realData.daysLeft", "${n} jours"},
        {"realData.hoursLeft", "${n} heures"},
        {"realData.devicesOnline", "${n} appareils connectés"},
        {"realData.devicesUsed", "${used} appareils utilisés sur ${limit}"},
        {"realData.lastSeen", "Dernière activité ${time}"},
        {"services.feedback.replyWith", "Réponse : ${text}"},
        {"services.rewards.days", "${n} jours"},
        {"services.rewards.hours", "${n} heures"},
        {"services.rewards.minutes", "${n} min"},
        {"services.rewards.checkedInDesc", "Pointage effectué aujourd’hui, récompense : ${n}"},
        {"services.rewards.checkInBonus", "Pointez aujourd’hui pour gagner ${n}."},
        {"services.rewards.freeMemberDesc", "Obtenez ${reward} d’abonnement gratuit."},
        {"services.rewards.claimSuccess", "${reward} d’abonnement obtenu"},
        {"services.rewards.lotteryEndsAt", "Se termine le ${date}"},
        {"services.rewards.lotteryWinners", "${n} gagnants"},
        {"services.rewards.lotteryClaimed", "Vous avez gagné ${reward} lors de ce tirage"},
        {"order.orderIdValue", "N° de commande : ${id}"},
        {"payment.queryFailedWith", "Échec de la vérification : ${message}"},
        {"desktop.tray.connectedTo", "Connecté : ${info}"},
        {"desktop.tray.routeMode", "Routage : ${mode}"},
        {"desktop.tray.server", "Serveur : ${name}"},
        {"desktop.tray.connectivityResult", "Test de connectivité : ${result}"},
        // Literal placeholders.
        {"app.version", "Version {version}"},
        {"dialogs.update.version", "Version {version}"},
        {"auth.codeSent", "Code envoyé à {identifier}"},
        {"auth.resendIn", "Renvoyer dans {countdown} secondes"},
        {"home.switchMode", "Passer à {mode}"},
        {"vip.expiresOn", "Expire le {date}"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"help.faqSection.titleWithCount", "FAQ ({count})"},
        {"qelPages.removeDeviceDesc", "Retirer {name} de ce compte ?"},
        // The same words as English.
        {"app.name", "QEL"},
        {"common.ok", "OK"},
        {"common.menu", "Menu"},
        {"auth.stepCode", "Code"},
        {"settings.global", "Global"},
        {"settings.version", "Version"},
        {"settings.messages", "Messages"},
        {"vip.permanent", "Permanent"},
        {"payment.alipay", "Alipay"},
        {"payment.wechat", "WeChat Pay"},
        {"about.contact", "Contact"},
        {"drawer.vipBadge", "VIP"},
        {"profile.id", "ID"},
        {"services.feedback.typeLabel", "Type"},
        {"services.feedback.typeBug", "Bug"},
        // The product word and other rows.
        {"auth.welcomeTitle", "Bienvenue sur QEL"},
        {"home.globalModeHint", "Tout le trafic via QEL"},
        {"desktop.tray.open", "Ouvrir QEL"},
        {"auth.welcomeSubtitle", "Accélérez en un geste, naviguez en privé.\nRoutes mondiales stables, toujours sécurisé."},
        {"auth.agreeToTerms", "J'accepte les "},
        {"auth.and", " et la "},
        {"auth.termsNoticePrefix", "En continuant, vous acceptez les "},
        {"auth.noAccount", "Vous n'avez pas de compte ? "},
        {"auth.alreadyHaveAccount", "Vous avez déjà un compte ? "},
        {"vip.agreeNotice", "En achetant, vous acceptez"},
        {"auth.codeSentTo", "Code de vérification envoyé à"},
        {"profile.signedInAs", "Connecté en tant que"},
        {"vip.activeUntil", "Actif jusqu'au"},
        {"dnsLeakTest.serversFound", "serveurs détectés"},
        {"realData.seats", "appareils"},
        {"desktop.tunError.portOccupied", "Le port 18020 est utilisé par une autre app. Quittez-la, puis réessayez."},
        {"auth.identifierPlaceholder", "Compte"},
        {"auth.passwordPlaceholder", "Mot de passe"},
        {"splash.loadingPlugin", "Chargement du plugin..."},
        {"help.faqSection.title", "FAQ"},
        {"help.resources.faqs", "FAQ"},
        {"services.rewards.checkInWonTitle", "Pointage effectué"},
        {"services.rewards.checkInSuccess", "Pointage effectué"},
        {"errors.nodeProtocolUnsupported", "Ce protocole de nœud n'est pas encore pris en charge"},
        {"dialogs.linePermission.inviteTitle", "Invitez des amis pour débloquer gratuitement"},
        {"dialogs.linePermission.upgradeTitle", "Abonnez-vous pour débloquer cette ligne"},
        {"dialogs.deleteAccount.placeholder", "Tapez DELETE pour confirmer"},
        {"dialogs.deleteAccount.errorInvalidInput", "Veuillez taper DELETE pour confirmer"},
        {"dialogs.firstUse.points.2", "Vous êtes responsable du respect des lois et réglementations locales"},
    }));
    // Quoted as examples without their key.
    LANG_CHECK(presentFaults(fr, {"Annuler", "Se connecter", "Réessayer", "Mettre à jour maintenant",
                                  "Supprimer le compte", "Chargement...", "Connexion en cours...",
                                  "Vérification du domaine API...", "Passer à VIP", "Débloquer Premium",
                                  "Vitesse d'upload", "Upload total", "Uploadé"}));
    // Here only part of each text is pinned and the rest may be reworded. For the tunnel errors
    // the fragment keeps the subject apart: a missing, unreadable, malformed or incompatible
    // helper is "Le composant de connexion", while a timeout or failed verification speaks of "Le
    // service de connexion".
    LANG_CHECK(fragmentFaults(fr, {
        {"settings.updateCheckFailed", "Réessayez plus tard."},
        {"errors.networkRequestFailed", "Vérifiez votre réseau et réessayez."},
        {"vip.unlockPremiumDesc", "toutes les fonctionnalités premium"},
        {"help.faq.multipleDevices.a", "Compte → Sessions d'appareils"},
        {"desktop.tunError.helperMissing", "Le composant de connexion"},
        {"desktop.tunError.helperUnreadable", "Le composant de connexion"},
        {"desktop.tunError.helperInvalidFormat", "Le composant de connexion"},
        {"desktop.tunError.helperIncompatible", "Le composant de connexion"},
        {"desktop.tunError.helperTimeout", "Le service de connexion"},
        {"desktop.tunError.helperVerificationFailed", "Le service de connexion"},
        {"desktop.tunError.helperArchitectureMismatch", "Réinstallez la version universelle officielle."},
        {"dialogs.deleteAccount.confirmDesc", "DELETE"},
        {"iap.productIdMissing", "product_id"},
        {"iap.someNotFound", "StoreKit"},
        {"desktop.webview.runtimeMissing", "Microsoft Edge WebView2 Runtime"},
    }));
    // The text has to break off right after "nos", with no mark or trailing blank, because the
    // sentence is unfinished and its noun must come from whatever is shown after it.
    QVERIFY(shown(fr, "about.privacySecurityDesc").endsWith(QStringLiteral("veuillez consulter nos")));
    // These five errors open differently but share one closing advice, so a change to that advice
    // has to reach all of them. The first also stands in full in the rows above and must be edited
    // there too.
    for (const char* key : {"desktop.tunError.helperLaunchFailed", "desktop.tunError.helperTimeout",
                            "desktop.tunError.helperVerificationFailed", "desktop.tunError.coreStartFailed",
                            "desktop.tunError.unknown"}) {
      // The key serves as the failure message, since the line alone would not tell which of the
      // five failed. QVERIFY2 leaves the slot on failure, so later keys go unchecked until the
      // first is put right.
      QVERIFY2(shown(fr, key).endsWith(QStringLiteral("Réessayez ; si le problème persiste, envoyez app.log au support.")),
               key);
    }
    // One letter's case apart.
    const QString home = shown(fr, "home.notProtected");
    const QString data = shown(fr, "realData.notProtected");
    // The pair works as a double guard: the texts must differ as written, "Non Protégé" against
    // "Non protégé", yet be equal once lowered to "non protégé". Unifying the case breaks the
    // first check, rewording just one of them breaks the second.
    QVERIFY(home != data);
    QCOMPARE(home.toLower(), data.toLower());
  }

  // Guards against texts left untranslated, which look just like texts that are rightly the same
  // in both languages. The lists name the accepted cases.
  void onlyTheseKeysKeepTheEnglishText() {
    // A French text that coincides with the English belongs here only if it is right as French,
    // such as "Permanent" or "${h} h ${m} min". If the English wording changes so that a pair no
    // longer coincides, or starts to, this list needs another look even though the French was not
    // touched.
    LANG_CHECK(sameAsEnglishFaults(
        fr, {"app.name", "app.version", "dialogs.update.version", "common.ok", "common.menu", "auth.appName",
             "auth.seconds", "auth.stepCode", "settings.global", "settings.version", "settings.messages",
             "vip.permanent", "payment.alipay", "payment.wechat", "history.serverName", "history.dataTransfer",
             "about.contact", "drawer.vipBadge", "profile.id", "services.feedback.typeLabel",
             "services.feedback.typeBug", "settings.versionLatest", "history.durationHm", "history.durationM",
             "history.durationS", "services.rewards.minutes"}));
    // Lists the keys whose text carries the product word. Bringing the word into another text, or
    // dropping it from one of these, calls for a matching edit here.
    LANG_CHECK(productWordFaults(
        fr, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint", "about.introDesc",
             "help.faq.dataEncryption.a", "servers.switchWhileConnected", "servers.autoSelectDesc",
             "desktop.tunError.helperMissing", "desktop.tunError.helperUnreadable",
             "desktop.tunError.helperInvalidFormat", "desktop.tunError.helperIncompatible",
             "desktop.tunError.installRequired", "desktop.tray.open", "desktop.tray.quit", "desktop.closeBehavior.quit",
             "desktop.closeBehavior.trayDescription"}));
    // DELETE stays in English because the user has to type it exactly. The placeholder, the error
    // and the confirmation text all name it, so translating it in one of them would ask for a
    // different word than the others do.
    LANG_CHECK(deleteWordFaults(fr));
  }

  void formalAddressOnly() {
    // The word boundaries keep "toutes" or "compte" from matching on the "tes" or "te" inside
    // them. The second alternative catches the elided form before a vowel, with either apostrophe,
    // as in "t'inscrire". The empty list means that no key may match.
    LANG_CHECK(setFaults(QStringLiteral("informal address"),
                         keysMatching(fr, wordRe(QStringLiteral("\\b(tu|toi|ton|ta|tes|te)\\b|\\bt['’]"), true)), {}));
  }

  void blankBeforeMarks() {
    // Faults are gathered over the whole table and checked once after the loop, so a single run
    // shows each offending mark instead of stopping at the first.
    QStringList faults;
    for (const Shown& s : shownTexts(fr)) {
      // The exception holds for the key, hence for each mark in its text: adding a second mark
      // with a blank before it to one of the three texts is a fault.
      const bool exception = kNoBlankBeforeMark.contains(s.key);
      for (qsizetype i = 0; i < s.text.size(); ++i) {
        // Each of the four marks counts wherever it stands, not just at the end of a text. A time
        // such as 10:30 would be reported, and so would the second mark of "?!", since no blank
        // comes before it.
        if (!QStringLiteral(":?!;").contains(s.text[i])) continue;
        // Only the ordinary blank U+0020 counts, so a no-break blank before a mark is a fault here
        // too. A mark at index 0 has nothing before it and is treated as having no blank.
        const bool blank = i > 0 && s.text[i - 1] == u' ';
        // One comparison covers both directions. "Achat réussi !" has blank true and exception
        // false, so it passes; "Fuite DNS détectée!" has blank false and exception true, and
        // passes too. Equal values mean that an ordinary text lacks its blank or that an excepted
        // one has gained it.
        if (blank == exception) {
          // The position is the zero-based index of the mark: "Achat réussi!" would be reported at
          // 12.
          faults.append(QStringLiteral("%1: \"%2\" at %3").arg(s.key, s.text).arg(i));
        }
      }
    }
    LANG_CHECK(faults);
    // Searched for in the whole text, not just before marks, because these blanks look like
    // ordinary ones on screen and could hide between a number and its unit or inside guillemets.
    for (const char* blank : {"\u00A0", "\u202F", "\u2007"}) {
      LANG_CHECK(setFaults(QStringLiteral("no-break blank"), keysContaining(fr, QString::fromUtf8(blank)), {}));
    }
  }

  void quotesAndApostrophes() {
    // Pairing needs its own check: a lone "« vpn" has its inner blank and would pass the pattern
    // below.
    LANG_CHECK(pairedMarkFaults(fr, QStringLiteral("«"), QStringLiteral("»")));
    // Either half suffices for a fault: « not followed by a blank, or » not preceded by one. "«
    // {query} »" passes, "«{query} »" does not. A « at the very end of a text matches as well,
    // since nothing follows it.
    LANG_CHECK(setFaults(QStringLiteral("guillemet without inner blank"),
                         keysMatching(fr, wordRe(QStringLiteral("«(?! )|(?<! )»"))), {}));
    // The checks above look at guillemets only, so a text quoted with another double mark would
    // slip past them. Each mark is tested under its own label so that the report shows which one
    // was found.
    for (const char* mark : {"\"", "“", "”", "„"}) {
      LANG_CHECK(setFaults(QStringLiteral("quotation mark ") + QString::fromUtf8(mark),
                           keysContaining(fr, QString::fromUtf8(mark)), {}));
    }
    const QStringList typographic = typographicApostropheKeys();
    // One direction only: a key with ’ must be in the list, but a listed key need not contain an
    // apostrophe at all.
    LANG_CHECK(subsetFaults(QStringLiteral("typographic apostrophe"), keysContaining(fr, QStringLiteral("’")), typographic));
    QStringList straightInTypographic;
    // The reverse rule: within the typographic keys the straight apostrophe is banned, so a text
    // there cannot mix the two. Elsewhere it is the normal form, which is why those keys are
    // filtered out before the check. Hence "Aujourd’hui" in qelPages but "Aujourd'hui" in history.
    for (const QString& key : keysContaining(fr, QStringLiteral("'"))) {
      if (typographic.contains(key)) straightInTypographic.append(key);
    }
    LANG_CHECK(setFaults(QStringLiteral("straight apostrophe in a typographic section"), straightInTypographic, {}));
  }

  void punctuationCaseAndUnits() {
    // Three dots and the single ellipsis character are listed separately because the table uses
    // both: "Chargement du plugin..." but "Ouverture…". Replacing one by the other is a change of
    // symbol, not a matter of taste.
    LANG_CHECK(symbolFaults(fr, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·"}));
    LANG_CHECK(endingFaults(fr, {"services.rewards.checkInWonTitle"}));
    LANG_CHECK(controlCharacterFaults(fr));
    LANG_CHECK(blankFaults(fr));
    // The match has to respect case, since "Premium" with a capital is the normal form, as in
    // "Abonnement Premium requis". The one key expected here is the one whose lower-case fragment
    // fixedWording pins.
    LANG_CHECK(setFaults(QStringLiteral("premium in lower case"), keysMatching(fr, wordRe(QStringLiteral("\\bpremium\\b"))),
                         {"vip.unlockPremiumDesc"}));
    // The ordinal indicator º is easily mistaken for the degree sign ° that "N° de commande" is
    // written with, and a search for one does not find the other.
    LANG_CHECK(setFaults(QStringLiteral("ordinal indicator"), keysContaining(fr, QStringLiteral("º")), {}));
    // The closing word boundary is what lets correct plurals through: in "24 heures" the s after
    // "heure" prevents a match, while "24 heure" would be reported. "24h" passes because the
    // pattern wants a blank after the digit.
    LANG_CHECK(setFaults(QStringLiteral("singular or English unit after a count"),
                         keysMatching(fr, wordRe(QStringLiteral(
                             "\\d (jour|heure|minute|seconde|gagnant|appareil|days|hours|minutes)\\b"))),
                         {}));
    for (const QString& key : keysUnder({"desktop.tunError"})) {
      // A sentence end is a mark followed by white space or the end of the text. The dot inside
      // "app.log" is therefore not counted, nor is a semicolon, so "… n'a pas démarré. Réessayez ;
      // si le problème persiste, envoyez app.log au support." makes two. A new tunnel error must
      // also have two sentences, what happened and what to do, unless it is excepted here like
      // installRequired.
      const qsizetype sentences = shown(fr, key).count(wordRe(QStringLiteral("[.!?](\\s|$)")));
      QCOMPARE(sentences, key == u"desktop.tunError.installRequired" ? 1 : 2);
    }
  }

  // Qt Test pairs this with edgeCases by the _data suffix and runs that slot once per row. Column
  // names and types must match its QFETCH lines, and each row must give its values in column
  // order.
  void edgeCases_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    // The label is itself read from the table, so the expected string also pins "Mise à jour
    // disponible". The blank before the colon comes from the outer template, not from the label.
    QTest::newRow("version with update")
        << "settings.versionWithUpdate"
        << QVariantMap{{"current", "1.2.0"}, {"label", shown(fr, "settings.updateAvailable")}, {"latest", "1.3.0"}}
        << QString::fromUtf8("v1.2.0 (Mise à jour disponible : 1.3.0)");
    QTest::newRow("latest version") << "settings.versionLatest"
                                    << QVariantMap{{"current", "1.2.0"}, {"label", shown(fr, "settings.latest")}}
                                    << QString::fromUtf8("v1.2.0 (Dernière)");
    // The template has a single form, "${n} jours", and nothing picks a singular, so 1 gives "1
    // jours". This row and the next record that result; introducing plural forms would mean
    // changing both.
    QTest::newRow("one day is plural") << "realData.daysLeft" << QVariantMap{{"n", 1}} << "1 jours";
    QTest::newRow("one winner is plural") << "services.rewards.lotteryWinners" << QVariantMap{{"n", 1}} << "1 gagnants";
    // Arguments are matched by name, and QVariantMap sorts its keys anyway, so the order written
    // here has no effect. Different values for the two reveal a swap, which would read "5
    // appareils utilisés sur 2".
    QTest::newRow("used before limit") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}}
                                       << QString::fromUtf8("2 appareils utilisés sur 5");
    // The time goes in as finished text, in the form that history.durationHm gives in the last
    // row, so one translated text is nested in another.
    QTest::newRow("day total") << "history.dayTotal" << QVariantMap{{"n", 3}, {"time", "1 h 5 min"}}
                               << QString::fromUtf8("Connexions : 3 · 1 h 5 min");
    QTest::newRow("status") << "errors.httpFailed" << QVariantMap{{"status", 502}}
                            << QString::fromUtf8("Échec de la requête au service (HTTP 502). Réessayez plus tard.");
    QTest::newRow("as English") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1 h 5 min";
  }

  void edgeCases() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    // Goes through the dotted key and named arguments rather than a typed accessor, which is what
    // allows a single slot to serve rows with different parameters. The call returns either the
    // text or an error.
    const auto text = tree(fr)[key].call(args);
    QVERIFY2(text.has_value(), qPrintable(text.error().message()));
    // Dereferencing is valid only because QVERIFY2 has already left the slot when there was no
    // value.
    QCOMPARE(*text, expected);
  }

  // Checks texts the way the screens consume them, after replacement or joining, where a lost
  // blank or a renamed placeholder would show even though each piece looks fine alone.
  void filledPlaceholderAndJoinedPieces() {
    // The screen puts the search text between "« " and " »".
    QCOMPARE(tree(fr).help().faqSection().noResults().replace(QStringLiteral("{query}"), QStringLiteral("vpn")),
             QString::fromUtf8("Aucun résultat trouvé pour « vpn »"));
    const auto& auth = tree(fr).auth();
    // The pieces are joined with nothing between them, so the blanks have to be part of the texts:
    // trimming "J'accepte les " would give "J'accepte lesConditions d'utilisation". The accessor
    // is and_ because "and" is a reserved operator word in C++, though the key remains "auth.and".
    QCOMPARE(auth.agreeToTerms() + auth.termsOfService() + auth.and_() + auth.privacyPolicy(),
             QString::fromUtf8("J'accepte les Conditions d'utilisation et la Politique de confidentialité"));
    // The same list entry reached in two ways, by dotted key and by typed accessor. Both count
    // from zero, so index 2 is the third point, and a shift between the two would show up here.
    QCOMPARE(tree(fr)["dialogs.firstUse.points.2"].text(), tree(fr).dialogs().firstUse().points().at(2));
  }

  // The expected word repeats the "home.connect" row of fixedWording, so the two have to change
  // together.
  void selectableInSettings() { checkSelectable(fr, QStringLiteral("home.connect"), QStringLiteral("Connecter")); }
};

// The guiless main sets up a QCoreApplication only, so the test runs without a display; a check
// needing fonts or widgets could not be added under it.
QTEST_GUILESS_MAIN(FrenchTableTest)
#include "tst_fr.moc"
