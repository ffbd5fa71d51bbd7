// The Traditional Chinese text table: the English key set and parameters,
// the texts the product fixes word for word, and the conventions a later
// edit is most likely to break (Big5 characters, the Taiwan words and the
// keys that keep a mainland word, corner brackets, sentence ends, spacing),
// the fonts that draw it, and the region rule that picks it over the
// Simplified table.

#include "cjk_check.h"
#include "core/localization/app_locale_utils.h"
#include "gen/translations.h"

using namespace langcheck;
using qel::AppLocale;

// QTest stores the cells of a data table through the Qt metatype system, so this declaration lets
// std::optional<QString> serve as the script and region columns of regionPicksTheTable. The macro
// specialises a Qt template and therefore has to stay outside any namespace and ahead of the first
// use of the type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

constexpr AppLocale zhTw = AppLocale::zhTw;

// Patterns for whole texts and for key names alike go through wordRe, so a change to how it builds
// an expression reaches each check below, including the patterns held as strings in the
// vocabularySplits rows.
QRegularExpression re(const QString& pattern) { return wordRe(pattern); }

// The PCRE script property for one Han character. It is pasted into larger patterns to find what
// touches Chinese directly. Digits, Latin letters and the full-width comma are not Han, so a blank
// beside one of those is not caught by the patterns built on it.
const QString kHan = QStringLiteral("\\p{Han}");

}  // namespace

// QTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. The checks overlap on purpose of coverage: a text can be quoted
// word for word in one slot and its key listed in others. Rewording home.connect from 連接 to 連線,
// for instance, touches both its entry in quotedTexts and the key list of the 連接 row in
// vocabularySplits.
class TraditionalChineseTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // The table is checked in three forms: the source, the generated table and the tree. The tree is
  // also what parameterisedValues, lookupByDottedKey and regionPicksTheTable read their texts
  // from.
  void tableHasTheEnglishKeys() {
    LANG_CHECK(sourceTableFaults(zhTw));
    LANG_CHECK(generatedTableFaults(zhTw));
    LANG_CHECK(treeFaults(zhTw));
  }

  // Two kinds of placeholder appear in these texts. Those with a dollar sign, such as ${h:int},
  // are filled by call(), as parameterisedValues shows; bare ones, such as {city}, are still there
  // in what text() returns, as lookupByDottedKey shows. Blanks belong to the text, as in the
  // closing blank of auth.agreeToTerms or the blanks on both sides of auth.and. Near twins differ
  // by key and must not be evened out: 用戶ID in profile.id but 使用者 ID in profile.userId, 24小時內回覆 in
  // one help text but 24 小時內回覆 in another.
  void quotedTexts() {
    // Texts the product fixes word for word.
    LANG_CHECK(quotedFaults(zhTw, {
        {"common.cancel", "取消"},
        {"settings.routingMode", "路由模式"},
        {"services.rewards.title", "福利中心"},
        {"profile.signOutConfirmDesc", "目前裝置會返回歡迎頁，你可以隨時重新登入。"},
        {"services.rewards.freeDialogTitle", "送你一份會員"},
        {"auth.pleaseEnterCode", "請輸入驗證碼"},
        {"auth.signInDesc", "登入以同步線路和裝置。"},
        {"settings.updateCheckFailed", "檢查更新失敗，請稍後重試"},
        {"errors.pageLoadTimeout", "頁面載入逾時，請檢查網路後再試"},
        {"desktop.tunError.unknown", "未能連線，請重試；仍失敗請將 app.log 傳給客服。"},
        {"auth.forgotPassword", "忘記密碼？"},
        {"profile.signOutConfirmTitle", "要登出嗎？"},
        {"vip.purchaseSuccess", "購買成功！"},
        {"dnsLeakTest.leaked", "檢測到DNS洩露！"},
        {"help.faqSection.noResults", "未找到「{query}」的結果"},
        {"splash.loadingConfig", "正在載入設定..."},
        {"help.searchPlaceholder", "搜尋常見問題..."},
        {"auth.guestLoading", "正在進入…"},
        {"drawer.dnsLeakTest", "DNS洩露檢測"},
        {"vip.title", "VIP會員"},
        {"dialogs.deleteAccount.placeholder", "輸入DELETE以確認"},
        {"splash.checkingApi", "正在檢查 API 網域..."},
        {"desktop.tunError.portOccupied", "連接埠 18020 已被其他程式佔用，請關閉該程式後重試。"},
        {"profile.id", "用戶ID"},
        {"history.nodeId", "節點 ID"},
        {"profile.userId", "使用者 ID"},
        {"auth.atLeast8Characters", "至少8個字符"},
        {"help.contactSupport.email.availability", "24小時內回覆"},
        {"help.contactSupport.email.desc", "24 小時內回覆"},
        {"auth.seconds", "秒"},
        {"settings.days", "天"},
        {"vip.days", "天"},
        {"vip.hours", "小時"},
        {"realData.seats", "台裝置"},
        {"dnsLeakTest.serversFound", "個伺服器"},
        {"dialogs.vipRequired.upgrade", "升級到VIP"},
        {"realData.planFree", "免費版"},
        {"services.rewards.freeMember", "免費會員"},
        {"realData.memberPermanent", "永久會員"},
        {"profile.free", "免費用戶"},
        {"errors.premiumRequired", "需要高級會員訂閱"},
        {"desktop.tray.open", "開啟 QEL"},
        {"servers.title", "線路列表"},
        {"servers.selectServer", "選擇線路"},
        {"servers.noServers", "暫無可用線路"},
        {"auth.continueAsGuest", "以訪客身分繼續"},
        {"drawer.guestUser", "訪客用戶"},
        {"qelPages.account", "帳戶"},
        {"services.agreements.accountCancellation", "帳號註銷協議"},
        {"home.connect", "連接"},
        {"qelPages.connect", "連線"},
        {"home.connecting", "連線中"},
        {"home.connected", "已連接"},
        {"servers.connected", "已連線"},
        {"home.disconnect", "斷開連接"},
        {"desktop.tray.disconnecting", "中斷中"},
        {"home.disconnected", "未連接"},
        {"servers.route", "線路"},
        {"home.selectServer", "選擇伺服器"},
        {"home.smartMode", "智能模式"},
        {"home.globalMode", "全局模式"},
        {"realData.planMemberPlain", "會員"},
        {"auth.verificationCode", "驗證碼"},
        {"settings.plans", "方案"},
        {"order.title", "我的訂單"},
        {"payment.title", "付款"},
        {"services.rewards.checkIn", "每日簽到"},
        {"services.rewards.lottery", "幸運抽獎"},
        {"announcements.title", "公告"},
        {"services.feedback.title", "意見回饋"},
        {"qelPages.devices", "裝置"},
        {"desktop.tunError.helperMissing", "連線元件缺失，請重新安裝官方安裝檔。"},
        {"profile.bindNow", "立即綁定"},
        {"drawer.inviteFriends", "邀請好友"},
        {"desktop.closeBehavior.title", "關閉視窗時"},
        {"auth.signUp", "註冊"},
        {"auth.signIn", "登錄"},
        {"profile.signOut", "登出"},
        {"auth.email", "郵箱"},
        {"vip.payment.networkError", "網路錯誤"},
        {"activity.loading", "載入中…"},
        {"settings.title", "設置"},
        {"settings.versionWithUpdate", "v${current}（${label}：${latest}）"},
        {"settings.versionLatest", "v${current}（${label}）"},
        {"vip.payment.orderCreateFailed", "訂單創建失敗 - ${error}"},
        {"vip.payment.productNotFound", "未找到產品 - ${productId}"},
        {"vip.payment.purchaseFailed", "購買失敗 - ${error}"},
        {"vip.payment.invalidProductId", "無效產品ID - ${ids}"},
        {"vip.payment.loadProductFailed", "加載產品失敗 - ${error}"},
        {"vip.payment.paymentFailed", "支付失敗 - ${error}"},
        {"vip.perDay", "${price}/天"},
        {"vip.save", "省 ${amount}"},
        {"vip.buyNow", "立即開通 · ${price}"},
        {"vip.renewWithPrice", "立即續費 · ${price}"},
        {"history.durationHm", "${h:int}小時${m:int}分鐘"},
        {"history.durationM", "${m:int}分鐘"},
        {"history.durationS", "${s:int}秒"},
        {"history.dayTotal", "${n:int} 次 · ${time}"},
        {"about.link", "連結: ${url}"},
        {"dialogs.linePermission.exclusive", "${group} 專屬線路"},
        {"errors.httpFailed", "服務請求失敗（HTTP ${status:int}），請稍後再試"},
        {"realData.planMember", "${level}會員"},
        {"realData.memberExpiresOn", "會員到期：${date}"},
        {"realData.expiresOn", "${date} 到期"},
        {"realData.daysLeft", "${n:int} 天"},
        {"realData.hoursLeft", "${n:int} 小時"},
        {"realData.devicesOnline", "已登入 ${n:int} 台裝置"},
        {"realData.devicesUsed", "${limit:int} 台中已使用 ${used:int} 台"},
        {"realData.lastSeen", "最近活躍 ${time}"},
        {"services.feedback.replyWith", "回覆：${text}"},
        {"services.rewards.days", "${n:int} 天"},
        {"services.rewards.hours", "${n:int} 小時"},
        {"services.rewards.minutes", "${n:int} 分鐘"},
        {"services.rewards.checkedInDesc", "今日已簽到，獎勵 ${n:int}"},
        {"services.rewards.checkInBonus", "今日簽到可獲得獎勵 ${n:int}。"},
        {"services.rewards.freeMemberDesc", "可免費領取 ${reward}會員。"},
        {"services.rewards.claimSuccess", "已領取 ${reward}會員"},
        {"services.rewards.lotteryEndsAt", "本期 ${date} 截止"},
        {"services.rewards.lotteryWinners", "已有 ${n:int} 人中獎"},
        {"services.rewards.lotteryClaimed", "本期已獲得 ${reward}"},
        {"order.orderIdValue", "訂單編號：${id}"},
        {"payment.queryFailedWith", "查詢失敗：${message}"},
        {"desktop.tray.connectedTo", "已連線：${info}"},
        {"desktop.tray.routeMode", "路由模式：${mode}"},
        {"desktop.tray.server", "伺服器節點：${name}"},
        {"desktop.tray.connectivityResult", "連通性測試：${result}"},
        {"app.version", "版本 {version}"},
        {"dialogs.update.version", "版本 {version}"},
        {"auth.codeSent", "驗證碼已發送至 {identifier}"},
        {"auth.resendIn", "{countdown}秒後重發"},
        {"home.switchMode", "切換至{mode}"},
        {"vip.expiresOn", "{date}到期"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"history.duration", "時長：{time}"},
        {"help.faqSection.titleWithCount", "常見問題 ({count})"},
        {"qelPages.removeDeviceDesc", "要從此帳戶移除 {name} 嗎？"},
        {"app.name", "QEL"},
        {"auth.appName", "Secure VPN"},
        {"drawer.vipBadge", "VIP"},
        {"auth.welcomeTitle", "歡迎使用 QEL"},
        {"desktop.tray.quit", "結束 QEL"},
        {"desktop.closeBehavior.quit", "結束 QEL"},
        {"servers.switchWhileConnected", "選擇線路後將自動重新連線。"},
        {"auth.welcomeSubtitle", "一鍵加速，私密瀏覽。\n全球穩定線路，隨時安全連線。"},
        {"dialogs.firstUse.points.0", "僅限用於合法目的"},
        {"dialogs.firstUse.points.1", "不得分發非法內容或從事違禁活動"},
        {"dialogs.firstUse.points.2", "您有責任遵守當地法律法規"},
        {"dialogs.firstUse.points.3", "違規行為可能導致服務終止"},
        {"dialogs.firstUse.subtitle", "請閱讀並確認以下條款："},
        {"auth.passwordPlaceholder", "密碼"},
        {"auth.identifierPlaceholder", "帳號"},
        {"common.loading", "加載中..."},
        {"auth.loading", "載入中..."},
        {"auth.noAccount", "還沒有帳號？ "},
        {"auth.alreadyHaveAccount", "已有帳號？ "},
        {"auth.agreeToTerms", "我同意 "},
        {"auth.and", " 和 "},
        {"auth.termsNoticePrefix", "繼續即表示您同意"},
        {"vip.agreeNotice", "購買即同意"},
        {"splash.configLoaded", "設定載入完成 ✓"},
        {"splash.initFailed", "初始化失敗 ✗"},
        {"splash.apiFailed", "API 網域檢查失敗 ⚠"},
        {"payment.alipay", "支付寶"},
        {"payment.wechat", "微信支付"},
        {"settings.updateAvailable", "有更新"},
        {"settings.latest", "最新"},
    }));
    // Fixed beginnings, endings and phrases of longer texts.
    LANG_CHECK(keysFailing(zhTw, {"about.privacySecurityDesc"}, re("請查看我們的$"), true));
    // This phrase and the one for installRequired bring their own corner brackets, so both keys
    // also stand in the corner bracket list of punctuationAndQuotes. Dropping the brackets here
    // means changing that list too.
    LANG_CHECK(keysFailing(zhTw, {"help.faq.multipleDevices.a"}, re("「帳戶 → 裝置工作階段」"), true));
    LANG_CHECK(keysFailing(zhTw, {"desktop.tunError.installRequired"}, re("「應用程式」"), true));
    // Only the first sentence is fixed. More text follows it, which is why this key is also listed
    // under "sentence inside a text" in sentenceEnds.
    LANG_CHECK(keysFailing(zhTw, {"services.password.guestHint"}, re("^訪客帳號沒有密碼。"), true));
    // 帳戶 and 帳號 are both in use, split by key, and these two lines keep the split. A third
    // spelling, 賬戶, has its own row in vocabularySplits.
    LANG_CHECK(keysFailing(zhTw, {"auth.createAccount", "profile.signedInAs"}, re("帳戶"), true));
    LANG_CHECK(keysFailing(zhTw, {"auth.stepAccount", "errors.enterAccount"}, re("帳號"), true));
    // This needs its own pattern because 通用 stands between 官方 and 安裝檔, so the 官方安裝檔 pattern of the
    // next check would not match it.
    LANG_CHECK(keysFailing(zhTw, {"desktop.tunError.helperArchitectureMismatch"}, re("官方通用安裝檔"), true));
    LANG_CHECK(keysFailing(zhTw, {"desktop.tunError.helperUnreadable", "desktop.tunError.helperInvalidFormat",
                                  "desktop.tunError.helperIncompatible"},
                           re("官方安裝檔"), true));
    // The blank after App is part of the phrase and agrees with spacingAroundLatinWords, where App
    // attached to a Chinese character counts as a finding.
    LANG_CHECK(keysFailing(zhTw, {"iap.iosOnly", "iap.unavailable", "iap.deviceUnsupported"}, re("App 內購買"), true));
  }

  void sameAsEnglishAndProductWord() {
    // These texts hold only names, placeholders, arrows and punctuation, such as "{country} -
    // {city}", so they have nothing to translate. A key outside the list that repeats the English
    // is the case this check looks for.
    LANG_CHECK(sameAsEnglishFaults(zhTw, {"app.name", "auth.appName", "history.serverName", "history.dataTransfer", "drawer.vipBadge"}));
    // The list names the texts that carry the product word, for example 歡迎使用 QEL. auth.appName is
    // absent because its text is Secure VPN. Adding the product word to a further text, or taking
    // it out of one of these, calls for a change here.
    LANG_CHECK(productWordFaults(zhTw, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint",
                                        "about.introDesc", "help.faq.dataEncryption.a", "servers.autoSelectDesc",
                                        "desktop.tunError.installRequired", "desktop.tray.open", "desktop.tray.quit",
                                        "desktop.closeBehavior.quit", "desktop.closeBehavior.trayDescription"}));
    LANG_CHECK(deleteWordFaults(zhTw));
  }

  void marksLineBreaksAndBlanks() {
    // The password field shows the word for password, not a row of bullets.
    LANG_CHECK(symbolFaults(zhTw, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·", "•"}, {"auth.passwordPlaceholder"}));
    LANG_CHECK(controlCharacterFaults(zhTw));
    // auth.termsNoticePrefix is passed as the exception for blanks at the edges: its quoted text
    // 繼續即表示您同意 ends without one, while the similar auth.agreeToTerms keeps a closing blank.
    LANG_CHECK(blankFaults(zhTw, {"auth.termsNoticePrefix"}));
  }

  // This catches wrong characters, not wrong words. A mainland word written in Traditional
  // characters, such as 網絡, is encodable in Big5 and passes here; vocabularySplits is what
  // confines such words to their keys.
  void charactersAreBig5() {
    // The status marks come from the English texts; every other character
    // is in Big5, which holds no Simplified forms.
    LANG_CHECK(unencodableFaults(zhTw, "BIG5", QStringLiteral("✓✗⚠")));
  }

  void punctuationAndQuotes() {
    // The full-width forms ，？！； are different characters and do not match. The ASCII full stop is
    // left out of the class because texts need it, as in app.log and the three-dot ellipsis.
    LANG_CHECK(setFaults("half-width comma, question, exclamation or semicolon", keysMatching(zhTw, re("[,?!;]")), {}));
    // The one ASCII colon expected is in "連結: ${url}". A typed placeholder such as ${n:int} also
    // holds a colon, yet keys like realData.daysLeft are not listed, so the expectation concerns
    // the wording outside placeholders.
    LANG_CHECK(setFaults("half-width colon", keysContaining(zhTw, ":"), {"about.link"}));
    // "常見問題 ({count})" keeps the half-width pair. Other texts take the full-width one, as in
    // errors.httpFailed with （HTTP ${status:int}）.
    LANG_CHECK(setFaults("half-width parenthesis", keysMatching(zhTw, re("[()]")), {"help.faqSection.titleWithCount"}));
    LANG_CHECK(setFaults("slash", keysContaining(zhTw, "/"),
                         {"auth.emailOrPhonePlaceholder", "auth.signInOrUp", "history.dataTransfer", "vip.perDay"}));
    LANG_CHECK(setFaults("quotation marks other than corner brackets", keysMatching(zhTw, re("[“”‘’\"]")), {}));
    LANG_CHECK(setFaults("corner brackets", keysMatching(zhTw, re("[「」]")),
                         {"help.faqSection.noResults", "help.faq.multipleDevices.a", "desktop.tunError.installRequired"}));
    // The list above only tells which texts have a bracket of either kind; this check looks at
    // whether opening and closing ones go together.
    LANG_CHECK(pairedMarkFaults(zhTw, "「", "」"));
  }

  void sentenceEnds() {
    // Messages in these four sections, and the two single keys added to them, are handed over as
    // texts without a closing mark. An example is settings.updateCheckFailed, 檢查更新失敗，請稍後重試, which
    // has a comma inside but no 。 at its end.
    const QStringList bare = keysUnder({"payment", "errors", "failure", "iap"})
                             << "settings.updateCheckFailed" << "announcements.readSyncFailed";
    LANG_CHECK(chineseSentenceEndFaults(zhTw, bare));
    LANG_CHECK(setFaults("！", keysContaining(zhTw, "！"), {"vip.purchaseSuccess", "dnsLeakTest.leaked"}));
    // The lookahead demands a following character that is not a blank. A mark at the very end of a
    // text therefore does not match, and neither does "還沒有帳號？ ", where only a blank follows. A
    // line break does count as such a character, so the first 。 of auth.welcomeSubtitle, which
    // stands before \n, puts that key in the list.
    LANG_CHECK(setFaults("sentence inside a text", keysMatching(zhTw, re("[。？！](?=[^ ])")),
                         {"auth.welcomeSubtitle", "about.privacySecurityDesc", "help.faq.howToConnect.a",
                          "help.faq.slowConnection.a", "help.faq.changeSubscription.a", "help.faq.dataEncryption.a",
                          "help.faq.multipleDevices.a", "help.ctaCard.subtitle", "dialogs.logout.desc",
                          "dialogs.deleteAccount.infoDesc", "qelPages.deviceSeatsDesc", "services.password.guestHint"}));
    LANG_CHECK(setFaults("；", keysContaining(zhTw, "；"),
                         {"desktop.tunError.helperLaunchFailed", "desktop.tunError.helperTimeout",
                          "desktop.tunError.helperVerificationFailed", "desktop.tunError.coreStartFailed",
                          "desktop.tunError.unknown", "iap.restoreQuerying", "iap.restoreSubmitted", "iap.localVerified",
                          "iap.receiptPending"}));
    // The familiar 你 is held to these two keys. The polite 您, as in 您有責任遵守當地法律法規, is a separate
    // character and does not match.
    LANG_CHECK(setFaults("你", keysContaining(zhTw, "你"), {"profile.signOutConfirmDesc", "services.rewards.freeDialogTitle"}));
  }

  // Taiwan words throughout, and the mainland word of a notion only in the
  // keys listed for it.
  void vocabularySplits_data() {
    // Each row pairs a pattern with the keys whose texts are expected to match it, so a new text
    // that uses one of these words needs its key added to the row. The row name labels a failure,
    // and for the last row it also steers the test slot.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keys");
    // The lookahead leaves out 連接埠, the word for a port. Without it,
    // desktop.tunError.portOccupied, which begins with 連接埠 18020, would turn up among the
    // connection texts.
    QTest::newRow("連接") << "連接(?!埠)"
                        << QStringList{"home.connect", "home.connected", "home.disconnected", "home.tapToConnect",
                                       "home.disconnect", "home.connectionStatus", "home.insecureConnection",
                                       "settings.autoConnect", "history.connectionHistory", "history.connected",
                                       "help.faq.howToConnect.q", "help.faq.slowConnection.q",
                                       "dialogs.vipRequired.benefits.highSpeed.title", "errors.network",
                                       "errors.connectionFailed", "failure.connection.timeout",
                                       "failure.connection.connectionError", "vip.payment.requestTimeout"};
    QTest::newRow("網絡") << "網絡" << QStringList{"errors.network", "vip.payment.requestTimeout"};
    // The lookbehind skips 登錄 when 退出 comes right before it, since that phrase has the next row.
    // dialogs.logout.desc is listed here and under 退出 but not under 退出登錄, so its text must hold
    // the two words apart from each other.
    QTest::newRow("登錄") << "(?<!退出)登錄"
                        << QStringList{"auth.signIn", "auth.signInLoading", "auth.signInLink", "auth.backToLogin",
                                       "dialogs.logout.desc", "errors.sessionExpired"};
    QTest::newRow("退出登錄") << "退出登錄" << QStringList{"drawer.logout", "dialogs.logout.title"};
    // This row is wider than the one before it: drawer.logout and dialogs.logout.title match both,
    // because 退出 is the beginning of 退出登錄. Rewording either of them affects both rows.
    QTest::newRow("退出") << "退出"
                        << QStringList{"drawer.logout", "dialogs.logout.title", "dialogs.logout.desc",
                                       "dialogs.logout.signOutAll"};
    QTest::newRow("設置") << "設置"
                        << QStringList{"settings.title", "settings.preferences", "drawer.settings",
                                       "dialogs.deleteAccount.infoDesc"};
    // 賬戶 differs from 帳戶 only in its first character and is easily mistaken for it. The pattern
    // matches the 賬 spelling alone, which is kept to account deletion and the logout description.
    QTest::newRow("賬戶") << "賬戶"
                        << QStringList{"drawer.deleteAccount", "dialogs.logout.desc", "dialogs.deleteAccount.infoTitle",
                                       "dialogs.deleteAccount.infoDesc", "dialogs.deleteAccount.confirmTitle",
                                       "dialogs.deleteAccount.confirmDesc", "dialogs.deleteAccount.deleteButton",
                                       "dialogs.deleteAccount.success", "dialogs.deleteAccount.successDesc"};
    QTest::newRow("註銷") << "註銷" << QStringList{"qelPages.deleteAccount", "services.agreements.accountCancellation"};
    // E-mail has three names in the table: 信箱 here, 電子郵件 in the next row, and 郵箱 in auth.email,
    // which quotedTexts fixes.
    QTest::newRow("信箱") << "信箱"
                        << QStringList{"auth.resetPasswordDesc", "profile.bindDesc", "services.password.guestHint"};
    QTest::newRow("電子郵件") << "電子郵件" << QStringList{"qelPages.passwordHeroDesc"};
    QTest::newRow("手機號碼") << "手機號碼"
                            << QStringList{"profile.bindDesc", "qelPages.passwordHeroDesc", "services.password.guestHint"};
    QTest::newRow("設備") << "設備" << QStringList{"dialogs.logout.signOutAll", "dialogs.logout.signOutAllDesc"};
    QTest::newRow("使用者") << "使用者"
                          << QStringList{"help.resources.userGuide", "profile.userId", "errors.loginMissingUser",
                                         "splash.refreshingUserInfo", "splash.userInfoRefreshed", "splash.userInfoFailed"};
    QTest::newRow("用戶") << "用戶"
                        << QStringList{"profile.id", "profile.free", "drawer.guestUser", "dialogs.firstUse.title",
                                       "vip.payment.userCancelledPayment", "vip.payment.userCancelledPurchase"};
    QTest::newRow("加載") << "加載"
                        << QStringList{"common.loading", "vip.payment.loadingProducts", "vip.payment.loadProductFailed"};
    QTest::newRow("超時") << "超時"
                        << QStringList{"errors.timeout", "failure.connection.timeout", "vip.payment.requestTimeout",
                                       "vip.payment.paymentTimeout"};
    // The lookarounds keep the payment services out. 微信支付 is excluded by what precedes 支付 and 支付寶
    // by what follows it, so payment.wechat and payment.alipay do not need listing.
    QTest::newRow("支付") << "(?<!微信)支付(?!寶)"
                        << QStringList{"vip.payment.initiatingPayment", "vip.payment.inAppPurchaseNotAvailable",
                                       "vip.payment.userCancelledPayment", "vip.payment.paymentTimeout",
                                       "vip.payment.paymentFailed"};
    QTest::newRow("計劃") << "計劃"
                        << QStringList{"vip.choosePlan", "help.faq.changeSubscription.q", "help.faq.changeSubscription.a"};
    // auth.createAccount is bound twice: its text has to contain 創建 for this row and 帳戶 for the
    // check in quotedTexts.
    QTest::newRow("創建") << "創建"
                        << QStringList{"auth.createAccount", "vip.payment.loadingProducts", "vip.payment.orderCreateFailed"};
    QTest::newRow("搜索") << "搜索" << QStringList{"common.search"};
    QTest::newRow("支持") << "支持" << QStringList{"settings.helpAndSupport", "help.title", "drawer.helpAndSupport"};
    QTest::newRow("聯絡") << "聯絡" << QStringList{"help.ctaCard.subtitle"};
    QTest::newRow("當前") << "當前" << QStringList{"home.currentServer"};
    QTest::newRow("響應") << "響應" << QStringList{"vip.payment.orderResponseEmpty", "failure.connection.badResponse"};
    QTest::newRow("證書") << "證書" << QStringList{"failure.connection.badCertificate"};
    QTest::newRow("數據") << "數據" << QStringList{"dialogs.deleteAccount.infoDesc"};
    QTest::newRow("信息") << "信息" << QStringList{"about.privacySecurityDesc"};
    QTest::newRow("會話") << "會話" << QStringList{"errors.sessionExpired", "dialogs.logout.signOutAllDesc"};
    QTest::newRow("字段") << "字段" << QStringList{"errors.requiredField", "dialogs.deleteAccount.confirmDesc"};
    QTest::newRow("字符") << "字符" << QStringList{"auth.passwordTooShort", "auth.atLeast8Characters"};
    QTest::newRow("在線") << "在線" << QStringList{"about.introDesc"};
    QTest::newRow("偵測") << "偵測" << QStringList{"desktop.tunError.routeConflict"};
    // 應用程式 is skipped by the lookahead, so desktop.tunError.installRequired, whose fixed phrase
    // contains it, stays out of this row.
    QTest::newRow("應用") << "應用(?!程式)"
                        << QStringList{"vip.payment.inAppPurchaseNotAvailable", "dialogs.firstUse.mustAgree",
                                       "dialogs.update.forcedWarning"};
    // The empty list means that no text is expected to match once vocabularySplits has narrowed
    // the keys to the server list. The row name is compared there letter for letter, so renaming
    // the row without changing that comparison would set the found keys of the whole table against
    // an empty list.
    QTest::newRow("伺服器 in the server list") << "伺服器" << QStringList{};
  }

  void vocabularySplits() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, keys);
    // The search first covers the whole table; only the row below restricts it to a part.
    QStringList actual = keysMatching(zhTw, re(pattern));
    // currentDataTag() returns a C string, and the QByteArray on the other side makes this a
    // comparison of contents, not of addresses. The filter then works on key names:
    // desktop.tray.server, whose text does contain 伺服器, does not start with "servers." and is
    // dropped.
    if (QTest::currentDataTag() == QByteArrayLiteral("伺服器 in the server list")) {
      // The server list speaks of lines; elsewhere a server is 伺服器.
      actual = actual.filter(re("^servers\\.|^realData\\.noServers$"));
    }
    LANG_CHECK(setFaults(pattern, actual, keys));
  }

  // The acronym pattern looks for a blank on either side: Chinese, blank, acronym, or acronym,
  // blank, Chinese. DNS洩露檢測 has none and passes. Blanks beside numbers are not examined here,
  // since the table has both 24小時 and 24 小時.
  void spacingAroundLatinWords() {
    // Acronyms stand tight against Chinese (VPN but for two texts); product
    // and platform names, App, API and file names are set off by a blank.
    LANG_CHECK(setFaults("blank beside an acronym",
                         keysMatching(zhTw, re(kHan + " (DNS|VIP|ISP|SSL|IP|DELETE|VPN)\\b|\\b(DNS|VIP|ISP|SSL|IP|DELETE|VPN) " + kHan)),
                         {"errors.networkChanged", "desktop.tunError.routeConflict"}));
    // The group is used twice below, once after a Han character and once before one, so a name
    // needs to touch Chinese on just one side to be found. 開啟 QEL passes, while 開啟QEL would not.
    // The dot in app.log is escaped so that it stands for itself.
    const QString names = QStringLiteral("(QEL|App|API|iOS|StoreKit|product_id|app\\.log|TUN|Intel|Apple|Microsoft|Runtime)");
    LANG_CHECK(setFaults("name attached to Chinese", keysMatching(zhTw, re(kHan + names + "|" + names + kHan)),
                         {"about.introDesc"}));
    // ID follows neither rule as a whole: 用戶ID and 無效產品ID are written tight, while the two keys in
    // the next check need a blank before a closing ID.
    LANG_CHECK(setFaults("ID attached", keysMatching(zhTw, re(kHan + "ID")), {"profile.id", "vip.payment.invalidProductId"}));
    LANG_CHECK(keysFailing(zhTw, {"history.nodeId", "profile.userId"}, re(kHan + " ID$"), true));
  }

  void parameterisedValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    // Arguments are matched by name, not by position. The map gives used first, but the text
    // places ${limit:int} before ${used:int}, so limit 5 and used 2 yield "5 台中已使用 2 台".
    QTest::newRow("devices used") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}} << "5 台中已使用 2 台";
    QTest::newRow("history hours and minutes") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1小時5分鐘";
    QTest::newRow("reward minutes") << "services.rewards.minutes" << QVariantMap{{"n", 30}} << "30 分鐘";
    QTest::newRow("days left") << "realData.daysLeft" << QVariantMap{{"n", 3}} << "3 天";
    // The label is itself a text of the table: 有更新 is the value of settings.updateAvailable, and
    // the 最新 of the next row is that of settings.latest. They are written out here, so a change to
    // either does not reach these rows by itself.
    QTest::newRow("version with update")
        << "settings.versionWithUpdate" << QVariantMap{{"current", "1.2.0"}, {"label", "有更新"}, {"latest", "1.3.0"}}
        << "v1.2.0（有更新：1.3.0）";
    QTest::newRow("version latest") << "settings.versionLatest" << QVariantMap{{"current", "1.2.0"}, {"label", "最新"}}
                                    << "v1.2.0（最新）";
    QTest::newRow("HTTP failure") << "errors.httpFailed" << QVariantMap{{"status", 502}} << "服務請求失敗（HTTP 502），請稍後再試";
    QTest::newRow("link") << "about.link" << QVariantMap{{"url", "https://example.com"}} << "連結: https://example.com";
  }

  void parameterisedValues() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    // call() returns either the filled text or an error, so the value may be read only after the
    // check below. A failing QVERIFY2 leaves the function before the comparison dereferences the
    // result.
    const auto text = tree(zhTw)[key].call(args);
    // The message argument may be evaluated even when the check succeeds, so the conditional asks
    // for error() only if there is no text.
    QVERIFY2(text.has_value(), qPrintable(text ? QString() : text.error().message()));
    QCOMPARE(*text, expected);
  }

  void lookupByDottedKey() {
    const qel::Translations& t = tree(zhTw);
    QCOMPARE(t["history.serverName"].text(), QStringLiteral("{country} - {city}"));
    // The subtitle is laid out as two lines, hence exactly one line break, which must arrive as a
    // real newline and not as a backslash and a letter.
    QCOMPARE(t["auth.welcomeSubtitle"].text().count(u'\n'), 1);
    // A key that leads to a list and not to a text gives a null entry. The list has the items 0 to
    // 3 quoted above, so index 4, one past the end, is null as well.
    QVERIFY(t["dialogs.firstUse.points"].isNull());
    QVERIFY(t["dialogs.firstUse.points.4"].isNull());
  }

  // The region of a Chinese locale decides between the two Chinese tables:
  // Taiwan gets this one, every other region and no region the Simplified one.
  void regionPicksTheTable_data() {
    QTest::addColumn<std::optional<QString>>("script");
    QTest::addColumn<std::optional<QString>>("region");
    QTest::addColumn<QString>("expected");
    // An empty optional stands for a subtag the locale does not have, which is different from one
    // that is present but empty.
    const std::optional<QString> none;
    QTest::newRow("zh-TW") << none << std::optional<QString>("TW") << "開啟 QEL";
    QTest::newRow("zh-Hant-TW") << std::optional<QString>("Hant") << std::optional<QString>("TW") << "開啟 QEL";
    // These two rows show that the script does not decide: Hant with HK, or with no region, still
    // gives the Simplified text. The first row shows the reverse, TW being enough without a
    // script.
    QTest::newRow("zh-Hant-HK") << std::optional<QString>("Hant") << std::optional<QString>("HK") << "打开 QEL";
    QTest::newRow("zh-Hant") << std::optional<QString>("Hant") << none << "打开 QEL";
    QTest::newRow("zh-CN") << none << std::optional<QString>("CN") << "打开 QEL";
    QTest::newRow("zh") << none << none << "打开 QEL";
  }

  void regionPicksTheTable() {
    QFETCH(std::optional<QString>, script);
    QFETCH(std::optional<QString>, region);
    QFETCH(QString, expected);
    const AppLocale picked = qel::AppLocaleUtils::parseLocaleParts(QStringLiteral("zh"), script, region);
    // desktop.tray.open serves as the probe because it differs between the two tables, 開啟 QEL
    // against 打开 QEL, so comparing one text tells which table was picked.
    QCOMPARE(tree(picked)["desktop.tray.open"].text(), expected);
  }

  // Being encodable in Big5 does not prove that a character can be drawn, so the texts are also
  // checked against the glyphs of the font family named here.
  void glyphs() { LANG_CHECK(missingGlyphFaults(zhTw, QStringLiteral("Noto Sans CJK TC"))); }

  // The expected text repeats the quotedTexts entry for desktop.tray.quit, so rewording that entry
  // means changing it here as well.
  void selectable() { checkSelectable(zhTw, QStringLiteral("desktop.tray.quit"), QStringLiteral("結束 QEL")); }
};

// The macro supplies main(), creates the application object and runs the slots. Because the class
// with Q_OBJECT is defined in a .cpp file, the moc output has to be included after it, or its
// meta-object code would be missing at link time.
QTEST_MAIN(TraditionalChineseTextsTest)
#include "tst_zhTw.moc"
