// The Spanish table: complete and shaped like English, the fixed wording,
// and Spanish's own rules — tú everywhere but the usted keys, opening ¿ and
// ¡, « » quotes, no blank before a colon, "Por favor" only where it stays.

#include "lang_check.h"

#include "gen/translations.h"

#include <QTest>

using namespace langcheck;
using qel::AppLocale;

namespace {

constexpr AppLocale es = AppLocale::es;

// Keys worded with usted; the rest of the table must avoid it. They are found by words in the
// formOfAddress pattern: "Ingrese", "seleccione", "verifique", "intente" (in two texts), "lea" and
// "reconozca", "Usted", and "Debe". A text moved to tú loses its word and must leave this list.
const QStringList kUsted{"auth.enterVerificationCode",   "errors.noServerSelected",      "vip.payment.requestTimeout",
                         "vip.payment.duplicateProduct", "vip.payment.paymentTimeout",   "dialogs.firstUse.subtitle",
                         "dialogs.firstUse.points.2",    "dialogs.firstUse.mustAgree"};

// Errors that close with the same advice to try again and send app.log. fixedWording checks that
// ending, and the sentence count in punctuationCaseAndUnits covers these keys too, since they sit
// under desktop.tunError: one sentence comes before the advice, and the advice is the second.
const QStringList kTunnelErrorsWithLogHint{"desktop.tunError.helperLaunchFailed", "desktop.tunError.helperTimeout",
                                           "desktop.tunError.helperVerificationFailed",
                                           "desktop.tunError.coreStartFailed", "desktop.tunError.unknown"};

}  // namespace

// The slots keep no state, but some tie texts to one another: textsThatNameOtherTexts builds
// expected sentences from other entries, and questions are compared with the English table.
// Changing one text can therefore make a slot fail that doesn't mention its key.
class SpanishTableTest : public QObject {
  Q_OBJECT

 private slots:
  void tableIsCompleteAndShapedLikeEnglish() {
    LANG_CHECK(sourceTableFaults(es));
    LANG_CHECK(generatedTableFaults(es));
    LANG_CHECK(treeFaults(es));
  }

  // Several pairs look like slips but are fixed as they are: auth.enterVerificationCode says
  // "Ingrese" and its title "Ingresa"; home.upload is "Subida", the noun, and qelPages.upload
  // "Subido", the participle; home.routeMode is "Modo de ruta" where qelPages.routeMode is "Modo
  // de enrutamiento". Aligning them means changing the entries here and, for usted, kUsted as
  // well.
  void fixedWording() {
    // Outer blanks count: auth.termsNoticePrefix ends in one, auth.and has one on both sides, and
    // joinedPieces depends on them. Dollar names such as ${used} are parameters for call();
    // {query} or {countdown} in plain braces are literal text. The entries for rewardCaption and
    // checkInRewardCaption are equal in Spanish, whereas the German test demands that the two
    // differ.
    LANG_CHECK(quotedFaults(es, {
        // usted and tú.
        {"auth.enterVerificationCode", "Ingrese el código de verificación"},
        {"errors.noServerSelected", "Por favor, seleccione un servidor primero"},
        {"vip.payment.requestTimeout", "Tiempo de espera agotado, verifique la red"},
        {"vip.payment.duplicateProduct", "Producto duplicado, intente más tarde"},
        {"vip.payment.paymentTimeout", "Tiempo de pago agotado, intente de nuevo"},
        {"dialogs.firstUse.subtitle", "Por favor, lea y reconozca los siguientes términos:"},
        {"dialogs.firstUse.points.2", "Usted es responsable del cumplimiento de las leyes y regulaciones locales"},
        {"dialogs.firstUse.mustAgree", "Debe estar de acuerdo para continuar usando la aplicación."},
        {"auth.enterVerificationCodeTitle", "Ingresa el código de verificación"},
        {"auth.signUpLink", "Regístrate"},
        {"auth.signInLink", "Inicia sesión"},
        {"dialogs.linePermission.upgrade", "Hazte miembro"},
        // Case.
        {"home.notProtected", "No Protegido"},
        {"drawer.guestUser", "Usuario Invitado"},
        {"dialogs.vipRequired.title", "Desbloquear Funciones Premium"},
        {"dialogs.vipRequired.benefits.highSpeed.title", "Conexión de Alta Velocidad"},
        {"dialogs.vipRequired.benefits.highSpeed.desc", "Ancho de Banda Ilimitado"},
        {"dialogs.vipRequired.benefits.premiumServers.desc", "Acceso a Todos los Servidores"},
        {"dialogs.vipRequired.benefits.prioritySupport.title", "Soporte Prioritario"},
        {"dialogs.vipRequired.benefits.prioritySupport.desc", "Política Sin Registros"},
        {"dialogs.vipRequired.benefits.smartMode.title", "Modo Inteligente"},
        {"dialogs.vipRequired.benefits.smartMode.desc", "Elige cómo se enruta el tráfico"},
        {"dialogs.firstUse.title", "Acuerdo de Usuario y Aviso de Cumplimiento"},
        {"dialogs.firstUse.disagree", "No Estoy de Acuerdo"},
        {"dialogs.firstUse.agree", "Estoy de Acuerdo"},
        {"realData.notProtected", "Sin protección"},
        // Quotes and ellipsis.
        {"help.faqSection.noResults", "No se encontraron resultados para «{query}»"},
        {"help.searchPlaceholder", "Buscar preguntas frecuentes..."},
        {"auth.guestLoading", "Entrando…"},
        {"home.launchIgniting", "Encendiendo…"},
        {"activity.loading", "Cargando…"},
        {"profile.bindLoading", "Vinculando…"},
        {"desktop.webview.loadingInWindow", "Cargando la página en una ventana aparte…"},
        // "Please".
        {"errors.signInFirst", "Inicia sesión primero"},
        {"toast.fillAllFields", "Rellena todos los campos"},
        {"auth.pleaseFillAllFields", "Por favor completa todos los campos"},
        {"auth.pleaseEnterCode", "Por favor ingresa el código de verificación"},
        {"dialogs.deleteAccount.errorInvalidInput", "Por favor, escribe DELETE para confirmar"},
        {"errors.sessionExpired", "Sesión expirada, por favor inicia sesión nuevamente"},
        // Units and numbers.
        {"auth.seconds", "s"},
        {"help.contactSupport.email.desc", "Respuesta en 24 horas"},
        {"help.contactSupport.email.availability", "Respuesta en 24h"},
        {"order.orderId", "N.º de pedido"},
        {"order.copyOrderId", "Copiar n.º de pedido"},
        // Vocabulary.
        {"auth.enterIdentifier", "Introduce tu correo o teléfono"},
        {"errors.endpointNotAllowed", "Endpoint no permitido"},
        {"help.contactSupport.liveChat.title", "Chat en vivo"},
        {"services.rewards.checkInAction", "Registrarme"},
        {"services.rewards.checkInDesc", "Regístrate una vez al día para ganar una recompensa."},
        {"desktop.closeBehavior.quitDescription", "Desconectar y salir de la app"},
        {"servers.autoSelectDesc", "Deja que QEL elija una ruta fiable"},
        {"auth.welcomeTitle", "Bienvenido a QEL"},
        // Terms.
        {"home.connect", "Conectar"},
        {"home.disconnect", "Desconectar"},
        {"home.connected", "Conectado"},
        {"home.connecting", "Conectando"},
        {"home.disconnected", "Desconectado"},
        {"desktop.tray.disconnecting", "Desconectando"},
        {"home.currentServer", "Servidor actual"},
        {"servers.route", "Ruta"},
        {"dialogs.linePermission.memberLine", "Línea solo para miembros"},
        {"history.nodeId", "ID de nodo"},
        {"settings.routingMode", "Modo de enrutamiento"},
        {"home.smartMode", "Modo inteligente"},
        {"home.globalMode", "Modo global"},
        {"servers.autoSelect", "Selección automática"},
        {"vip.title", "Membresía VIP"},
        {"services.rewards.freeMember", "Membresía gratuita"},
        {"realData.planFree", "Plan gratuito"},
        {"realData.memberPermanent", "Miembro de por vida"},
        {"order.title", "Mis pedidos"},
        {"payment.title", "Pago"},
        {"payment.selectChannel", "Elige un método de pago"},
        {"services.rewards.title", "Recompensas"},
        {"services.rewards.checkIn", "Registro diario"},
        {"services.rewards.lottery", "Sorteo"},
        {"announcements.title", "Anuncios"},
        {"services.notice.title", "Aviso"},
        {"services.feedback.title", "Comentarios"},
        {"qelPages.devices", "Dispositivos"},
        {"qelPages.deviceSeats", "Plazas de dispositivos"},
        {"dnsLeakTest.title", "Prueba de fuga DNS"},
        {"auth.continueAsGuest", "Continuar como invitado"},
        {"profile.bindNow", "Vincular cuenta"},
        {"drawer.inviteFriends", "Invitar amigos"},
        {"auth.signIn", "Iniciar sesión"},
        {"auth.signUp", "Registrarse"},
        {"drawer.logout", "Cerrar sesión"},
        {"desktop.closeBehavior.title", "Al cerrar la ventana"},
        {"desktop.closeBehavior.tray", "Seguir en segundo plano"},
        {"desktop.tray.open", "Abrir QEL"},
        {"errors.lineInvalid", "Esta ruta ya no está disponible. Elige de nuevo."},
        {"qelPages.routeMode", "Modo de enrutamiento"},
        {"home.routeMode", "Modo de ruta"},
        {"home.upload", "Subida"},
        {"home.download", "Descarga"},
        {"history.uploaded", "Subido"},
        {"history.downloaded", "Descargado"},
        {"qelPages.upload", "Subido"},
        {"qelPages.download", "Descargado"},
        // Parameterised texts.
        {"settings.versionWithUpdate", "v${current} (${label}: ${latest})"},
        {"settings.versionLatest", "v${current} (${label})"},
        {"vip.payment.orderCreateFailed", "Error al crear el pedido - ${error}"},
        {"vip.payment.productNotFound", "Producto no encontrado - ${productId}"},
        {"vip.payment.purchaseFailed", "Error en la compra - ${error}"},
        {"vip.payment.invalidProductId", "ID de producto no válido - ${ids}"},
        {"vip.payment.loadProductFailed", "Error al cargar el producto - ${error}"},
        {"vip.payment.paymentFailed", "Error en el pago - ${error}"},
        {"vip.perDay", "${price}/día"},
        {"vip.save", "Ahorra ${amount}"},
        {"vip.buyNow", "Comprar ahora · ${price}"},
        {"vip.renewWithPrice", "Renovar · ${price}"},
        {"history.durationHm", "${h} h ${m} min"},
        {"history.durationM", "${m} min"},
        {"history.durationS", "${s} s"},
        {"history.dayTotal", "Conexiones: ${n} · ${time}"},
        {"about.link", "Enlace: ${url}"},
        {"dialogs.linePermission.exclusive", "Línea exclusiva ${group}"},
        {"errors.httpFailed", "Error en la solicitud al servicio (HTTP ${status}). Inténtalo más tarde."},
        {"realData.planMember", "Miembro ${level}"},
        {"realData.memberExpiresOn", "La membresía vence: ${date}"},
        {"realData.expiresOn", "Vence el ${date}"},
        {"realData.daysLeft", "${n} días"},
        {"realData.hoursLeft", "${n} horas"},
        {"realData.devicesOnline", "${n} dispositivos con sesión iniciada"},
        {"realData.devicesUsed", "${used} de ${limit} dispositivos en uso"},
        {"realData.lastSeen", "Última actividad ${time}"},
        {"services.feedback.replyWith", "Respuesta: ${text}"},
        {"services.rewards.days", "${n} días"},
        {"services.rewards.hours", "${n} horas"},
        {"services.rewards.minutes", "${n} min"},
        {"services.rewards.checkedInDesc", "Registro de hoy completado, recompensa: ${n}"},
        {"services.rewards.checkInBonus", "Regístrate hoy para ganar ${n}."},
        {"services.rewards.freeMemberDesc", "Obtén ${reward} de membresía gratuita."},
        {"services.rewards.claimSuccess", "Has obtenido ${reward} de membresía"},
        {"services.rewards.lotteryEndsAt", "Finaliza el ${date}"},
        {"services.rewards.lotteryWinners", "${n} ganadores"},
        {"services.rewards.lotteryClaimed", "Has ganado ${reward} en esta ronda"},
        {"order.orderIdValue", "N.º de pedido: ${id}"},
        {"payment.queryFailedWith", "Error en la consulta: ${message}"},
        {"desktop.tray.connectedTo", "Conectado: ${info}"},
        {"desktop.tray.routeMode", "Enrutamiento: ${mode}"},
        {"desktop.tray.server", "Servidor: ${name}"},
        {"desktop.tray.connectivityResult", "Prueba de conectividad: ${result}"},
        // Literal placeholders.
        {"app.version", "Versión {version}"},
        {"dialogs.update.version", "Versión {version}"},
        {"auth.codeSent", "Código enviado a {identifier}"},
        {"auth.resendIn", "Reenviar en {countdown} segundos"},
        {"home.switchMode", "Cambiar a {mode}"},
        {"vip.expiresOn", "Vence el {date}"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"history.duration", "Duración: {time}"},
        {"help.faqSection.titleWithCount", "Preguntas frecuentes ({count})"},
        {"qelPages.removeDeviceDesc", "¿Quitar {name} de esta cuenta?"},
        // The same words as English.
        {"app.name", "QEL"},
        {"common.ok", "OK"},
        {"common.error", "Error"},
        {"settings.global", "Global"},
        {"drawer.vipBadge", "VIP"},
        {"profile.id", "ID"},
        {"payment.alipay", "Alipay"},
        {"payment.wechat", "WeChat Pay"},
        // The product word and other rows.
        {"auth.signUpDesc", "Crea una cuenta QEL segura."},
        {"home.globalModeHint", "Todo el tráfico por QEL"},
        {"desktop.tunError.installRequired",
         "Mueve QEL a la carpeta Aplicaciones, ábrelo desde allí y vuelve a conectarte."},
        {"auth.welcomeSubtitle", "Acelera con un toque y navega en privado.\nRutas globales estables, siempre seguro."},
        {"dialogs.firstUse.points.0", "El uso está limitado únicamente a fines legales"},
        {"dialogs.firstUse.points.3", "El servicio puede ser terminado por violaciones"},
        {"auth.termsNoticePrefix", "Al continuar aceptas los "},
        {"auth.termsOfService", "Términos de servicio"},
        {"auth.and", " y "},
        {"auth.privacyPolicy", "Política de privacidad"},
        {"auth.agreeToTerms", "Acepto los "},
        {"auth.noAccount", "¿No tienes una cuenta? "},
        {"auth.alreadyHaveAccount", "¿Ya tienes una cuenta? "},
        {"vip.agreeNotice", "Al comprar, aceptas"},
        {"auth.codeSentTo", "Código de verificación enviado a"},
        {"profile.signedInAs", "Sesión iniciada como"},
        {"vip.activeUntil", "Activo hasta"},
        {"dnsLeakTest.serversFound", "servidores detectados"},
        {"realData.seats", "dispositivos"},
        {"desktop.tunError.portOccupied", "Otra app está usando el puerto 18020. Ciérrala e inténtalo de nuevo."},
        {"qelPages.account", "Cuenta"},
        {"profile.deviceSessions", "Sesiones de dispositivos"},
        {"drawer.vipMembership", "Membresía VIP"},
        {"dialogs.deleteAccount.confirmDesc",
         "Para confirmar la eliminación de la cuenta, escribe DELETE en el campo a continuación."},
        {"dialogs.deleteAccount.placeholder", "Escribe DELETE para confirmar"},
        {"services.rewards.checkInSuccess", "Registro completado"},
        {"services.rewards.checkInWonTitle", "Registro completado"},
        {"desktop.tray.quit", "Salir de QEL"},
        {"desktop.closeBehavior.quit", "Salir de QEL"},
        {"services.rewards.rewardCaption", "Tiempo de membresía"},
        {"services.rewards.checkInRewardCaption", "Tiempo de membresía"},
        {"auth.identifierPlaceholder", "Cuenta"},
        {"auth.passwordPlaceholder", "Contraseña"},
        {"splash.loadingPlugin", "Cargando el complemento..."},
        {"desktop.tunError.helperArchitectureMismatch",
         "Esta versión no incluye Intel y Apple silicon a la vez. Reinstala la versión universal oficial."},
        {"home.launchTap", "Toca para despegar"},
        {"home.launchOrbit", "En órbita"},
    }));
    // Quoted as examples without their key.
    LANG_CHECK(presentFaults(es, {"Introduce tu contraseña", "Cancelar", "Actualizar ahora", "Eliminar cuenta",
                                  "Más tarde", "Atrás", "Haz clic para copiar", "Toca para conectar", "Crear cuenta",
                                  "Restablecer contraseña", "Lista de servidores", "Éxito", "Última", "Cargando...",
                                  "Iniciando pago...", "Comprobando el dominio de la API...",
                                  "Configuración cargada ✓", "¿Olvidaste tu contraseña?",
                                  "¡Gracias! Tus comentarios se han enviado.", "Actualizar a VIP",
                                  "Desbloquear Premium", "Desbloquear funciones Premium",
                                  "Se requiere suscripción Premium", "Línea de miembro gratis"}));
    // The fragments keep the vocabulary of the connection errors apart: four helper texts speak of
    // the "componente de conexión", three of the "servicio de conexión", and coreStartFailed of
    // the "núcleo de red". For helperVerificationFailed the word "local" is required as well.
    LANG_CHECK(fragmentFaults(es, {
        {"errors.networkRequestFailed", "Revisa tu red e inténtalo de nuevo."},
        {"desktop.tunError.unknown", "No se pudo conectar."},
        {"dialogs.update.forcedWarning", "debe instalarse"},
        {"auth.passwordTooShort", "(mín. 8 caracteres)"},
        {"services.feedback.contentHint", "(mínimo 5 caracteres)"},
        {"vip.unlockPremiumDesc", "todas las funciones premium"},
        {"desktop.tunError.helperMissing", "componente de conexión"},
        {"desktop.tunError.helperUnreadable", "componente de conexión"},
        {"desktop.tunError.helperInvalidFormat", "componente de conexión"},
        {"desktop.tunError.helperIncompatible", "componente de conexión"},
        {"desktop.tunError.helperLaunchFailed", "servicio de conexión"},
        {"desktop.tunError.helperTimeout", "servicio de conexión"},
        {"desktop.tunError.helperVerificationFailed", "servicio de conexión local"},
        {"desktop.tunError.coreStartFailed", "núcleo de red"},
        {"iap.productIdMissing", "product_id"},
        {"iap.someNotFound", "StoreKit"},
        {"desktop.webview.runtimeMissing", "Microsoft Edge WebView2 Runtime"},
    }));
    // The text breaks off before the thing it refers to, so "nuestros" has to be the last word,
    // with no stop or blank after it.
    QVERIFY(shown(es, "about.privacySecurityDesc").endsWith(QStringLiteral("Para obtener más información, consulta nuestros")));
    for (const QString& key : kTunnelErrorsWithLogHint) {
      QVERIFY2(shown(es, key).endsWith(QStringLiteral("Inténtalo de nuevo; si sigue fallando, envía app.log a soporte.")),
               qPrintable(key));
    }
  }

  // Texts that name other texts stay in step with them.
  void textsThatNameOtherTexts() {
    // The expected ending is put together from two other entries: "Cuenta" and "Sesiones de
    // dispositivos" give "Consulta y elimina dispositivos en Cuenta → Sesiones de dispositivos."
    // Rename either in the table and the help answer has to follow. Passing both names to one
    // arg() call replaces %1 and %2 in a single pass, so characters in the first name can't be
    // taken for a placeholder.
    QVERIFY(shown(es, "help.faq.multipleDevices.a")
                .endsWith(QStringLiteral("Consulta y elimina dispositivos en %1 → %2.")
                              .arg(shown(es, "qelPages.account"), shown(es, "profile.deviceSessions"))));
    // Just the opening is tied to the menu name, here "Ve a la página de Membresía VIP desde el
    // menú lateral."; what follows may be reworded.
    QVERIFY(shown(es, "help.faq.changeSubscription.a")
                .startsWith(QStringLiteral("Ve a la página de %1 desde el menú lateral.").arg(shown(es, "drawer.vipMembership"))));
  }

  void onlyTheseKeysKeepTheEnglishText() {
    // Four duration keys are listed here and not in the German test, because Spanish shares "h",
    // "min" and "s" with English. servers.route is the reverse case: "Ruta" here, but "Route" in
    // German. common.error is a true match and not a text left untranslated, as "Error" is also
    // the Spanish word.
    LANG_CHECK(sameAsEnglishFaults(
        es, {"app.name", "auth.appName", "common.ok", "common.error", "auth.seconds", "settings.global",
             "history.serverName", "history.dataTransfer", "drawer.vipBadge", "profile.id", "payment.alipay",
             "payment.wechat", "settings.versionWithUpdate", "settings.versionLatest", "history.durationHm",
             "history.durationM", "history.durationS", "services.rewards.minutes"}));
    LANG_CHECK(productWordFaults(
        es, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint", "about.introDesc",
             "help.faq.dataEncryption.a", "servers.switchWhileConnected", "servers.autoSelectDesc",
             "desktop.tunError.helperMissing", "desktop.tunError.helperUnreadable",
             "desktop.tunError.helperInvalidFormat", "desktop.tunError.helperIncompatible",
             "desktop.tunError.installRequired", "desktop.tray.open", "desktop.tray.quit", "desktop.closeBehavior.quit",
             "desktop.closeBehavior.trayDescription"}));
    // DELETE remains an English word in Spanish sentences such as "Escribe DELETE para confirmar";
    // translating it would tell the reader to type something else.
    LANG_CHECK(deleteWordFaults(es));
  }

  // Finds usted by its pronoun or command forms, which often differ from tú by the ending alone:
  // "ingrese" is caught, "ingresa" is not. The main list ignores case through (?i:...), but "Debe"
  // stands outside that group and needs its capital, because small "debe" can be ordinary third
  // person, as in "debe instalarse" in dialogs.update.forcedWarning. Likewise "elija" is left out,
  // since servers.autoSelectDesc says "Deja que QEL elija una ruta fiable".
  void formOfAddress() {
    // usted pronouns and imperatives; a slip into usted anywhere else shows.
    // (Subjunctives such as "que QEL elija" are no address.)
    const auto usted = wordRe(QStringLiteral(
        "(?i:\\b(usted|ingrese|introduzca|seleccione|verifique|compruebe|revise|escriba|pulse|haga|espere|"
        "vuelva|inicie|cierre|abra|permita|consulte|contacte|mueva|reinstale|instale|desconecte|actualice|vincule|"
        "restaure|regístrese|utilice|envíe|vaya|cambie|confirme|acepte|elimine|quite|intente|lea|reconozca)\\b)"
        "|\\bDebe\\b"));
    // Whole words are matched: "verifique" is found in "Tiempo de espera agotado, verifique la
    // red", while "Inténtalo" doesn't count as "intente". A usted verb that is not in the pattern
    // goes unnoticed, so add it there when new wording brings one in.
    LANG_CHECK(setFaults(QStringLiteral("usted"), keysMatching(es, usted), kUsted));
    // The pattern is written small but has to find "Por favor, seleccione" as well as "Sesión
    // expirada, por favor inicia", hence the extra argument to wordRe. The comma after the phrase
    // varies between texts and isn't tested here; fixedWording pins it.
    LANG_CHECK(setFaults(QStringLiteral("Por favor"), keysMatching(es, wordRe(QStringLiteral("\\bpor favor\\b"), true)),
                         {"auth.pleaseFillAllFields", "auth.pleaseAgreeToTerms", "auth.pleaseEnterCode",
                          "errors.noServerSelected", "dialogs.firstUse.subtitle",
                          "dialogs.deleteAccount.errorInvalidInput", "errors.sessionExpired"}));
  }

  void questionsExclamationsAndQuotes() {
    LANG_CHECK(pairedMarkFaults(es, QStringLiteral("¿"), QStringLiteral("?")));
    LANG_CHECK(pairedMarkFaults(es, QStringLiteral("¡"), QStringLiteral("!")));
    // The expected keys come from the English table instead of a list, so a text must be a
    // question in Spanish where it is one in English. Turning an English text into a question
    // changes what is asked for here.
    LANG_CHECK(setFaults(QStringLiteral("question"), keysContaining(es, QStringLiteral("?")),
                         keysContaining(AppLocale::en, QStringLiteral("?"))));
    // Unlike questions, exclamations are fixed by hand and don't have to follow English. The
    // search covers the whole text, so a mark in the middle counts too, as in "¡Gracias! Tus
    // comentarios se han enviado."
    LANG_CHECK(setFaults(QStringLiteral("exclamation"), keysContaining(es, QStringLiteral("!")),
                         {"vip.purchaseSuccess", "dnsLeakTest.leaked", "services.feedback.submitted",
                          "services.rewards.lotteryWonTitle"}));
    LANG_CHECK(pairedMarkFaults(es, QStringLiteral("«"), QStringLiteral("»")));
    // Both halves of the pattern hold a blank on the inner side of a mark: "« texto" and "texto »"
    // are caught, «{query}» passes. The blank outside the quotes, as before «{query}» in
    // help.faqSection.noResults, is not affected.
    LANG_CHECK(setFaults(QStringLiteral("blank inside « »"), keysMatching(es, wordRe(QStringLiteral("« | »"))), {}));
    // The low mark „ and the high “, which German requires, are forbidden here, so a quoted phrase
    // can't be carried over from that table with its marks.
    for (const char* mark : {"\"", "“", "”", "„"}) {
      LANG_CHECK(setFaults(QStringLiteral("quotation mark ") + QString::fromUtf8(mark),
                           keysContaining(es, QString::fromUtf8(mark)), {}));
    }
  }

  void punctuationCaseAndUnits() {
    LANG_CHECK(symbolFaults(es, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·"}));
    // One exception is listed where German has seven: "h", "min" and "s" take no full stop in
    // Spanish, and the two notice texts end without a colon.
    LANG_CHECK(endingFaults(es, {"services.rewards.checkInWonTitle"}));
    LANG_CHECK(controlCharacterFaults(es));
    LANG_CHECK(blankFaults(es));
    // "Enlace: ${url}" passes and "Enlace : ${url}" would be caught. The middle dot and the hyphen
    // are not in the set, so "Renovar · ${price}" keeps its blanks.
    LANG_CHECK(setFaults(QStringLiteral("blank before a mark"), keysMatching(es, wordRe(QStringLiteral(" [:;?!]"))), {}));
    // Small "premium" is accepted for one key, where it is an adjective in running text, "todas
    // las funciones premium"; elsewhere the table writes "Premium", which the pattern skips
    // because of its capital.
    LANG_CHECK(setFaults(QStringLiteral("premium in lower case"), keysMatching(es, wordRe(QStringLiteral("\\bpremium\\b"))),
                         {"vip.unlockPremiumDesc"}));
    // número is abbreviated with the ordinal indicator, never a degree sign.
    LANG_CHECK(setFaults(QStringLiteral("degree sign"), keysContaining(es, QStringLiteral("°")), {}));
    // The lookbehind examines the two characters before º: "N.º de pedido" and "Copiar n.º de
    // pedido" pass, while "Nº" or "1º" would be caught. The indicator º and the degree sign ° look
    // alike but are different characters, hence the separate check above.
    LANG_CHECK(setFaults(QStringLiteral("ordinal indicator outside N.º"),
                         keysMatching(es, wordRe(QStringLiteral("(?<![Nn]\\.)º"))), {}));
    // Looks for a digit, a blank and a whole word. "3 días" passes because "día" is followed by
    // "s", "1 ganadores" because "ganador" is followed by "e", and "Respuesta en 24h" because it
    // has no blank.
    LANG_CHECK(setFaults(QStringLiteral("singular or English unit after a count"),
                         keysMatching(es, wordRe(QStringLiteral(
                             "\\d (día|hora|minuto|segundo|ganador|dispositivo|days|hours|minutes)\\b"))),
                         {}));
    // Each desktop connection error is two sentences, the move hint one.
    for (const QString& key : keysUnder({"desktop.tunError"})) {
      // A sentence end is a mark followed by white space or the end of the text, so neither the
      // dot inside app.log nor a semicolon counts. For desktop.tunError.unknown, "No se pudo
      // conectar." is the first and "Inténtalo de nuevo; si sigue fallando, envía app.log a
      // soporte." the second.
      const qsizetype sentences = shown(es, key).count(wordRe(QStringLiteral("[.!?](\\s|$)")));
      // installRequired is a single instruction: "Mueve QEL a la carpeta Aplicaciones, ábrelo
      // desde allí y vuelve a conectarte." has one stop. The keys come from keysUnder, so a new
      // error in the group needs two sentences or an exception of its own.
      QCOMPARE(sentences, key == u"desktop.tunError.installRequired" ? 1 : 2);
    }
  }

  // A plain literal for a QString column is read as UTF-8 by QTest, so rows with and without
  // fromUtf8 behave alike.
  void edgeCases_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("used before limit") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}}
                                       << "2 de 5 dispositivos en uso";
    QTest::newRow("as English") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1 h 5 min";
    // The label is fetched from the table but the expected text spells out "Actualización
    // disponible", so this row also pins settings.updateAvailable. The German row builds its
    // expected text from the label and doesn't.
    QTest::newRow("version with update")
        << "settings.versionWithUpdate"
        << QVariantMap{{"current", "1.2.0"}, {"label", shown(es, "settings.updateAvailable")}, {"latest", "1.3.0"}}
        << QString::fromUtf8("v1.2.0 (Actualización disponible: 1.3.0)");
    QTest::newRow("status") << "errors.httpFailed" << QVariantMap{{"status", 502}}
                            << QString::fromUtf8("Error en la solicitud al servicio (HTTP 502). Inténtalo más tarde.");
    // The noun is fixed in "${n} ganadores", so a count of 1 changes the number alone.
    QTest::newRow("one winner is plural") << "services.rewards.lotteryWinners" << QVariantMap{{"n", 1}} << "1 ganadores";
    QTest::newRow("reward days") << "services.rewards.days" << QVariantMap{{"n", 3}} << QString::fromUtf8("3 días");
    QTest::newRow("days left") << "realData.daysLeft" << QVariantMap{{"n", 3}} << QString::fromUtf8("3 días");
  }

  void edgeCases() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    // Rows name their key as a string, so a typing error in one still compiles; the named
    // accessors in joinedPieces would not.
    const auto text = tree(es)[key].call(args);
    // Leaves the slot when call() reports an error, so the comparison below reads *text with a
    // value present.
    QVERIFY2(text.has_value(), qPrintable(text.error().message()));
    QCOMPARE(*text, expected);
  }

  // The connector is a bare " y " with no article, so the result reads "los Términos de servicio y
  // Política de privacidad". Both sentences use it and change together, and the capitals of the
  // two titles are kept inside the sentence.
  void joinedPieces() {
    const auto& auth = tree(es).auth();
    // The final stop is added by the expression, because no piece carries one, and the
    // agreeToTerms sentence is joined without it. A stop inside auth.privacyPolicy would show up
    // in both.
    QCOMPARE(auth.termsNoticePrefix() + auth.termsOfService() + auth.and_() + auth.privacyPolicy() + u'.',
             QString::fromUtf8("Al continuar aceptas los Términos de servicio y Política de privacidad."));
    QCOMPARE(auth.agreeToTerms() + auth.termsOfService() + auth.and_() + auth.privacyPolicy(),
             QString::fromUtf8("Acepto los Términos de servicio y Política de privacidad"));
    // split keeps empty parts, so a count of two means exactly one line break; a second one, or
    // one more at the end, would give three.
    QCOMPARE(auth.welcomeSubtitle().split(u'\n').size(), 2);
  }

  void selectableInSettings() { checkSelectable(es, QStringLiteral("home.connect"), QStringLiteral("Conectar")); }
};

// The macro gives this test its own main, so it is a program separate from the German one. The moc
// include comes last since it needs the full class definition, which stands in this .cpp file.
QTEST_GUILESS_MAIN(SpanishTableTest)
#include "tst_es.moc"
