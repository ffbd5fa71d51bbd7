// The Simplified Chinese text table, the one users see whenever no other
// language applies: the English key set and parameters, the texts the
// product fixes word for word, and the conventions a later edit is most
// likely to break (full-width punctuation, sentence ends, the polite and
// familiar "you", Simplified characters, spacing, and the fonts).

#include "cjk_check.h"
#include "gen/translations.h"

using namespace langcheck;
using qel::AppLocale;

namespace {

// Short name for the locale handed to the helpers below. Each check in this class runs against
// this one table, so no test depends on which language is currently selected.
constexpr AppLocale zh = AppLocale::zh;

// Patterns in this file are built through the shared wordRe rather than by constructing
// QRegularExpression directly, so they are all compiled the same way.
QRegularExpression re(const QString& pattern) { return wordRe(pattern); }

// Matches one character of the Han script. Chinese punctuation such as "，" or "（" belongs to no
// single script and is not matched, so a Latin word that touches only punctuation counts as
// neither spaced nor attached in the spacing test. The doubled backslash leaves \p{Han} for the
// regular expression engine.
const QString kHan = QStringLiteral("\\p{Han}");

}  // namespace

// Qt Test runs the private slots one by one, in the order they are declared. They keep no members
// and pass nothing on to each other. Most follow one pattern: search the table for a character or
// phrase, then compare the keys found with a list written here. A change of wording can therefore
// require an edit in several slots, for example in quotedTexts and in the punctuation lists.
class SimplifiedChineseTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Three forms of the table are checked: the source, the generated one, and the tree that the
  // lookup tests near the end read from. Each gets its own check, because a key lost in one form
  // would not have to show up in the others.
  void tableHasTheEnglishKeys() {
    LANG_CHECK(sourceTableFaults(zh));
    LANG_CHECK(generatedTableFaults(zh));
    LANG_CHECK(treeFaults(zh));
  }

  // The comparison covers the whole text, including the parameters and their types.
  // "${h:int}小时${m:int}分钟" fails here if h is renamed, and both the ${name} and the {name} style
  // must stay as written. Blanks at the ends count too, as in "我同意 ". Near twins are fixed
  // separately and must not be evened out: profile.id is "用户ID" but profile.userId is "用户 ID", and
  // the two e-mail reply times differ only by a blank after 24.
  void quotedTexts() {
    // Texts the product fixes word for word.
    LANG_CHECK(quotedFaults(zh, {
        {"home.youAreProtected", "您已受到保护"},
        {"home.insecureConnection", "您的连接不安全"},
        {"dialogs.firstUse.mustAgree", "您必须同意才能继续使用应用。"},
        {"profile.signOutConfirmDesc", "当前设备会返回欢迎页，你可以随时重新登录。"},
        {"services.rewards.freeDialogTitle", "送你一份会员"},
        {"auth.pleaseEnterCode", "请输入验证码"},
        {"errors.noServerSelected", "请先选择服务器"},
        {"common.updateNow", "立即更新"},
        {"dnsLeakTest.startTest", "开始检测"},
        {"auth.sendCode", "发送验证码"},
        {"servers.title", "线路列表"},
        {"auth.signInDesc", "登录以同步线路和设备。"},
        {"settings.updateCheckFailed", "检查更新失败，请稍后重试"},
        {"errors.pageLoadTimeout", "页面加载超时，请检查网络后重试"},
        {"desktop.tunError.unknown", "未能连接，请重试；仍失败请把 app.log 发给客服。"},
        {"help.ctaCard.subtitle", "遇到问题？联系我们的支持团队"},
        {"auth.forgotPassword", "忘记密码？"},
        {"profile.signOutConfirmTitle", "退出登录？"},
        {"vip.purchaseSuccess", "购买成功！"},
        {"dnsLeakTest.leaked", "检测到DNS泄露！"},
        {"services.rewards.checkInWonTitle", "签到成功"},
        {"services.rewards.checkInSuccess", "签到成功"},
        {"services.rewards.lotteryWonTitle", "恭喜中奖"},
        {"auth.identifierPlaceholder", "邮箱/手机号"},
        {"auth.emailOrPhonePlaceholder", "手机号/邮箱"},
        {"auth.signInOrUp", "登录 / 注册"},
        {"help.faqSection.titleWithCount", "常见问题 ({count})"},
        {"common.loading", "加载中..."},
        {"splash.checkingApi", "正在检查API域名..."},
        {"dnsLeakTest.testing", "检测中..."},
        {"auth.guestLoading", "正在进入…"},
        {"home.launchIgniting", "点火中…"},
        {"activity.loading", "加载中…"},
        {"profile.bindLoading", "绑定中…"},
        {"desktop.webview.loadingInWindow", "页面正在独立窗口中加载…"},
        {"splash.configLoaded", "配置加载完成 ✓"},
        {"dnsLeakTest.title", "DNS泄露检测"},
        {"errors.connectionFailed", "VPN连接失败"},
        {"auth.atLeast8Characters", "至少8个字符"},
        {"profile.id", "用户ID"},
        {"dialogs.deleteAccount.placeholder", "输入DELETE以确认"},
        {"failure.connection.badCertificate", "SSL证书无效"},
        {"desktop.tunError.portOccupied", "端口 18020 已被其他程序占用，请关闭该程序后重试。"},
        {"iap.iosOnly", "内购仅支持 iOS 平台"},
        {"services.feedback.tooShort", "请至少输入 5 个字"},
        {"history.nodeId", "节点 ID"},
        {"profile.userId", "用户 ID"},
        {"errors.iosSwitchInvalid", "iOS 开关响应格式错误"},
        {"help.contactSupport.email.desc", "24 小时内回复"},
        {"help.contactSupport.email.availability", "24小时内回复"},
        {"auth.seconds", "秒"},
        {"settings.days", "天"},
        {"vip.days", "天"},
        {"vip.hours", "小时"},
        {"realData.seats", "台设备"},
        {"dnsLeakTest.serversFound", "个服务器"},
        {"drawer.vipBadge", "VIP"},
        {"dialogs.vipRequired.upgrade", "升级到VIP"},
        {"realData.planFree", "免费版"},
        {"services.rewards.freeMember", "免费会员"},
        {"realData.memberPermanent", "永久会员"},
        {"profile.free", "免费用户"},
        {"errors.premiumRequired", "需要高级会员订阅"},
        {"servers.selectServer", "选择线路"},
        {"servers.noServers", "暂无可用线路"},
        {"drawer.guestUser", "访客用户"},
        {"auth.createAccount", "创建账户"},
        {"qelPages.account", "账户"},
        {"auth.stepAccount", "账号"},
        {"errors.enterAccount", "请输入账号"},
        {"services.agreements.accountCancellation", "账号注销协议"},
        {"desktop.tray.speedView", "在菜单栏显示网速"},
        {"home.connect", "连接"},
        {"home.disconnect", "断开连接"},
        {"home.connected", "已连接"},
        {"home.connecting", "连接中"},
        {"qelPages.disconnecting", "断开中"},
        {"home.disconnected", "未连接"},
        {"history.disconnected", "已断开"},
        {"auth.signIn", "登录"},
        {"auth.signUp", "注册"},
        {"profile.signOut", "退出登录"},
        {"auth.continueAsGuest", "以游客身份继续"},
        {"drawer.deleteAccount", "注销账户"},
        {"auth.verificationCode", "验证码"},
        {"servers.route", "线路"},
        {"home.selectServer", "选择服务器"},
        {"home.routeMode", "路由模式"},
        {"home.smartMode", "智能模式"},
        {"home.globalMode", "全局模式"},
        {"vip.title", "VIP会员"},
        {"realData.planMemberPlain", "会员"},
        {"settings.plans", "套餐"},
        {"order.title", "我的订单"},
        {"payment.selectChannel", "选择支付方式"},
        {"iap.unavailable", "应用内购买暂时不可用"},
        {"services.rewards.title", "福利中心"},
        {"services.rewards.checkIn", "每日签到"},
        {"services.rewards.lottery", "幸运抽奖"},
        {"announcements.title", "公告"},
        {"services.feedback.title", "意见反馈"},
        {"qelPages.devices", "设备"},
        {"desktop.tunError.helperMissing", "连接组件缺失，请重新安装官方安装包。"},
        {"profile.bindNow", "立即绑定"},
        {"drawer.inviteFriends", "邀请好友"},
        {"desktop.closeBehavior.title", "关闭窗口时"},
        {"desktop.closeBehavior.tray", "在后台继续运行"},
        {"settings.versionWithUpdate", "v${current}（${label}：${latest}）"},
        {"settings.versionLatest", "v${current}（${label}）"},
        {"vip.payment.orderCreateFailed", "订单创建失败 - ${error}"},
        {"vip.payment.productNotFound", "未找到产品 - ${productId}"},
        {"vip.payment.purchaseFailed", "购买失败 - ${error}"},
        {"vip.payment.invalidProductId", "无效产品ID - ${ids}"},
        {"vip.payment.loadProductFailed", "加载产品失败 - ${error}"},
        {"vip.payment.paymentFailed", "支付失败 - ${error}"},
        {"vip.perDay", "${price}/天"},
        {"vip.save", "省 ${amount}"},
        {"vip.buyNow", "立即开通 · ${price}"},
        {"vip.renewWithPrice", "立即续费 · ${price}"},
        {"history.durationHm", "${h:int}小时${m:int}分钟"},
        {"history.durationM", "${m:int}分钟"},
        {"history.durationS", "${s:int}秒"},
        {"history.dayTotal", "${n:int} 次 · ${time}"},
        {"about.link", "链接: ${url}"},
        {"dialogs.linePermission.exclusive", "${group} 专属线路"},
        {"errors.httpFailed", "服务请求失败（HTTP ${status:int}），请稍后重试"},
        {"realData.planMember", "${level}会员"},
        {"realData.memberExpiresOn", "会员到期：${date}"},
        {"realData.expiresOn", "${date} 到期"},
        {"realData.daysLeft", "${n:int} 天"},
        {"realData.hoursLeft", "${n:int} 小时"},
        {"realData.devicesOnline", "已登录 ${n:int} 台设备"},
        {"realData.devicesUsed", "${limit:int} 台中已使用 ${used:int} 台"},
        {"realData.lastSeen", "最近活跃 ${time}"},
        {"services.feedback.replyWith", "回复：${text}"},
        {"services.rewards.days", "${n:int} 天"},
        {"services.rewards.hours", "${n:int} 小时"},
        {"services.rewards.minutes", "${n:int} 分钟"},
        {"services.rewards.checkedInDesc", "今日已签到，奖励 ${n:int}"},
        {"services.rewards.checkInBonus", "今日签到可获得奖励 ${n:int}。"},
        {"services.rewards.freeMemberDesc", "可免费领取 ${reward}会员。"},
        {"services.rewards.claimSuccess", "已领取 ${reward}会员"},
        {"services.rewards.lotteryEndsAt", "本期 ${date} 截止"},
        {"services.rewards.lotteryWinners", "已有 ${n:int} 人中奖"},
        {"services.rewards.lotteryClaimed", "本期已获得 ${reward}"},
        {"order.orderIdValue", "订单号：${id}"},
        {"payment.queryFailedWith", "查询失败：${message}"},
        {"desktop.tray.connectedTo", "已连接：${info}"},
        {"desktop.tray.routeMode", "路由模式：${mode}"},
        {"desktop.tray.server", "服务器节点：${name}"},
        {"desktop.tray.connectivityResult", "连通性测试：${result}"},
        {"app.version", "版本 {version}"},
        {"dialogs.update.version", "版本 {version}"},
        {"auth.codeSent", "验证码已发送至 {identifier}"},
        {"auth.resendIn", "{countdown}秒后重发"},
        {"home.switchMode", "切换至{mode}"},
        {"vip.expiresOn", "到期时间：{date}"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"history.duration", "时长：{time}"},
        {"help.faqSection.noResults", "未找到“{query}”的结果"},
        {"qelPages.removeDeviceDesc", "从此账户移除 {name}？"},
        {"app.name", "QEL"},
        {"auth.appName", "Secure VPN"},
        {"auth.passwordPlaceholder", "••••••••"},
        {"auth.welcomeTitle", "欢迎使用 QEL"},
        {"desktop.tray.open", "打开 QEL"},
        {"desktop.tray.quit", "退出 QEL"},
        {"desktop.closeBehavior.quit", "退出 QEL"},
        {"servers.switchWhileConnected", "选择线路后将自动重新连接。"},
        {"auth.welcomeSubtitle", "一键加速，私密浏览。\n全球稳定线路，随时安全连接。"},
        {"auth.noAccount", "还没有账号？ "},
        {"auth.alreadyHaveAccount", "已有账号？ "},
        {"auth.signUpLink", "注册"},
        {"auth.signInLink", "登录"},
        {"auth.agreeToTerms", "我同意 "},
        {"auth.and", " 和 "},
        {"auth.termsOfService", "服务条款"},
        {"auth.privacyPolicy", "隐私政策"},
        {"auth.termsNoticePrefix", "继续即表示您同意"},
        {"auth.codeSentTo", "验证码已发送至"},
        {"splash.loadingPlugin", "正在加载插件..."},
        {"servers.autoSelect", "自动选择最优"},
        {"payment.alipay", "支付宝"},
        {"payment.wechat", "微信支付"},
        {"settings.updateAvailable", "有更新"},
        {"settings.latest", "最新"},
    }));
    // Fixed beginnings, endings and phrases of longer texts.
    LANG_CHECK(keysFailing(zh, {"about.privacySecurityDesc"}, re("请查阅我们的$"), true));
    // From here on a phrase is fixed rather than the full text, so the rest of the sentence can be
    // reworded without touching this test.
    LANG_CHECK(keysFailing(zh, {"home.connectingTitle"}, re("加密通道"), true));
    LANG_CHECK(keysFailing(zh, {"payment.channels"}, re("支付渠道"), true));
    LANG_CHECK(keysFailing(zh, {"vip.payment.inAppPurchaseNotAvailable"}, re("应用内支付"), true));
    // The blank inside the pattern matters: "VPN" written straight against the next character does
    // not match. This is why errors.networkChanged also appears among the allowed keys in
    // spacingAroundLatinWords, although most other errors texts attach the word, as "VPN连接失败"
    // does.
    LANG_CHECK(keysFailing(zh, {"errors.networkChanged"}, re("VPN "), true));
    // Expects a menu path inside one pair of corner brackets, with a blank on both sides of the
    // arrow. [^」]+ cannot run past a closing bracket, so the arrow must lie within the same pair,
    // with something on each side of it.
    LANG_CHECK(keysFailing(zh, {"help.faq.multipleDevices.a"}, re("「[^」]+ → [^」]+」"), true));
    // Needs an opening and a closing curly quote with at least one character between them. Two
    // opening quotes, or an empty pair, do not match.
    LANG_CHECK(keysFailing(zh, {"desktop.tunError.installRequired"}, re("“[^”]+”"), true));
  }

  // Three kinds of text stay in Latin letters or symbols on purpose: those identical to English,
  // those carrying the product word, and the word the user has to type.
  void sameAsEnglishAndProductWord() {
    // These texts hold nothing to translate: names, password dots, the VIP badge, or parameters
    // joined by symbols, such as "{country} - {city}". A new text that is rightly the same in both
    // languages has to be added here.
    LANG_CHECK(sameAsEnglishFaults(zh, {"app.name", "auth.appName", "auth.passwordPlaceholder", "history.serverName",
                                        "history.dataTransfer", "drawer.vipBadge"}));
    // app.name stands in this list and in the one above because its whole text is the product
    // word. auth.appName is missing here because its text is "Secure VPN".
    LANG_CHECK(productWordFaults(zh, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint",
                                      "about.introDesc", "help.faq.dataEncryption.a", "servers.autoSelectDesc",
                                      "desktop.tunError.installRequired", "desktop.tray.open", "desktop.tray.quit",
                                      "desktop.closeBehavior.quit", "desktop.closeBehavior.trayDescription"}));
    // The confirmation word stays untranslated, as in "输入DELETE以确认".
    LANG_CHECK(deleteWordFaults(zh));
  }

  // The blank check at the end of this test looks for a full-width mark followed by a blank, or a
  // blank followed by such a mark. "还没有账号？ " matches the first form and is a listed exception.
  // "我同意 " also ends in a blank but has no mark beside it, so it needs no exception.
  void marksLineBreaksAndBlanks() {
    // Both ellipsis forms are listed because the table uses both: common.loading ends in three
    // dots, "加载中...", while activity.loading ends in the single character, "加载中…".
    LANG_CHECK(symbolFaults(zh, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·", "•"}));
    LANG_CHECK(controlCharacterFaults(zh));
    // The terms notice runs straight into the link that follows it.
    LANG_CHECK(blankFaults(zh, {"auth.termsNoticePrefix"}));
    // No blank beside full-width punctuation, but for the fragments that
    // end in a blank before the link that follows.
    LANG_CHECK(setFaults("blank beside full-width punctuation", keysMatching(zh, re("[，。？！：；、（）“”「」] | [，。？！：；、（）“”「」]")),
                         {"auth.noAccount", "auth.alreadyHaveAccount"}));
  }

  // The searches use ASCII marks, which are different characters from their full-width forms: "！"
  // is not found by "!". Each list names the texts where the half-width form or the symbol is
  // accepted, so a new exception must be added to the matching list.
  void punctuationIsFullWidth() {
    // The empty list means that no text is excused from this rule.
    LANG_CHECK(setFaults("half-width comma, question, exclamation or semicolon", keysMatching(zh, re("[,?!;]")), {}));
    // about.link is the one exception, with the text "链接: ${url}". For the list to hold, the colon
    // in a parameter such as ${n:int} must not count as part of the searched text.
    LANG_CHECK(setFaults("half-width colon", keysContaining(zh, ":"), {"about.link"}));
    // The question count is written "常见问题 ({count})" with ASCII parentheses, whereas
    // errors.httpFailed uses "（HTTP ${status:int}）".
    LANG_CHECK(setFaults("half-width parenthesis", keysMatching(zh, re("[()]")), {"help.faqSection.titleWithCount"}));
    LANG_CHECK(setFaults("slash", keysContaining(zh, "/"),
                         {"auth.identifierPlaceholder", "auth.emailOrPhonePlaceholder", "auth.signInOrUp",
                          "history.dataTransfer", "vip.perDay"}));
    // The blanks belong to the search, so a hyphen inside a word is not reported. Six payment
    // messages put the detail after the dash, as in "购买失败 - ${error}", and history.serverName
    // joins country and city with it.
    LANG_CHECK(setFaults("\" - \"", keysContaining(zh, " - "),
                         {"vip.payment.orderCreateFailed", "vip.payment.productNotFound", "vip.payment.purchaseFailed",
                          "vip.payment.invalidProductId", "vip.payment.loadProductFailed", "vip.payment.paymentFailed",
                          "history.serverName"}));
    LANG_CHECK(setFaults("curly quotes", keysMatching(zh, re("[“”]")), {"help.faqSection.noResults", "desktop.tunError.installRequired"}));
    LANG_CHECK(setFaults("corner brackets", keysMatching(zh, re("[「」]")), {"help.faq.multipleDevices.a"}));
  }

  // The search for a sentence inside a text needs a non-blank character after the mark, so a mark
  // that ends the text does not count. A line feed is not a blank, which is why
  // auth.welcomeSubtitle is listed: its first sentence is followed directly by "\n". "已有账号？ " is
  // left out because a blank follows its mark.
  void sentenceEnds() {
    // Short error and status messages that go without a final full stop, such as
    // "页面加载超时，请检查网络后重试". Four whole sections are taken, plus two single keys from sections that
    // otherwise follow the normal rule.
    const QStringList bare = keysUnder({"payment", "errors", "failure", "iap"})
                             << "settings.updateCheckFailed" << "announcements.readSyncFailed";
    // help.ctaCard.subtitle is named separately because it has a question mark in the middle,
    // "遇到问题？联系我们的支持团队", yet ends without a mark.
    LANG_CHECK(chineseSentenceEndFaults(zh, bare, {"help.ctaCard.subtitle"}));
    // Exclamation marks are kept for a completed purchase, "购买成功！", and a detected leak,
    // "检测到DNS泄露！".
    LANG_CHECK(setFaults("！", keysContaining(zh, "！"), {"vip.purchaseSuccess", "dnsLeakTest.leaked"}));
    // Several English sentences become one, joined by "，"; a few keep theirs.
    LANG_CHECK(setFaults("sentence inside a text", keysMatching(zh, re("[。？！](?=[^ ])")),
                         {"auth.welcomeSubtitle", "help.ctaCard.subtitle", "help.faq.howToConnect.a",
                          "help.faq.slowConnection.a", "help.faq.changeSubscription.a", "help.faq.dataEncryption.a",
                          "help.faq.multipleDevices.a", "about.privacySecurityDesc", "dialogs.logout.desc",
                          "dialogs.deleteAccount.infoDesc", "qelPages.deviceSeatsDesc", "services.password.guestHint"}));
    // A fallback after the last clause is joined with "；".
    LANG_CHECK(setFaults("；", keysContaining(zh, "；"),
                         {"desktop.tunError.helperLaunchFailed", "desktop.tunError.helperTimeout",
                          "desktop.tunError.helperVerificationFailed", "desktop.tunError.coreStartFailed",
                          "desktop.tunError.unknown", "iap.restoreSubmitted", "iap.localVerified", "iap.receiptPending"}));
  }

  void politeAndFamiliarYou() {
    // "你" and "您" are separate characters, so this search does not pick up the polite form. The
    // two listed texts are the familiar exceptions.
    LANG_CHECK(setFaults("你", keysContaining(zh, "你"), {"profile.signOutConfirmDesc", "services.rewards.freeDialogTitle"}));
    const QStringList polite = keysContaining(zh, "您");
    // Fixes how many texts use the polite form without naming them all. Adding or removing one "您"
    // changes the count and requires a deliberate edit here. On a mismatch QCOMPARE leaves the
    // slot, so the check below it does not run.
    QCOMPARE(polite.size(), 20);
    // The argument order is the small list first, then the list that must contain it. The three
    // named keys have to be among the twenty; the other seventeen are not named,
    // auth.termsNoticePrefix being one of them.
    LANG_CHECK(subsetFaults("您", {"home.youAreProtected", "home.insecureConnection", "dialogs.firstUse.mustAgree"}, polite));
  }

  // Each text is tried in the GB2312 encoding. A Traditional character slipped in by an edit, such
  // as "連" for "连", has no code there and is caught. The symbols in the last argument are named
  // separately from the encoding.
  void charactersAreSimplified() {
    // GB 2312 holds the Simplified forms and almost no Traditional ones.
    LANG_CHECK(unencodableFaults(zh, "GB2312", QStringLiteral("✓✗⚠•·")));
  }

  // Two styles live side by side in the table. The desktop, in-app purchase and feedback texts put
  // a blank between Chinese and Latin words or digits, as in "内购仅支持 iOS 平台"; elsewhere they are
  // usually attached, as in "至少8个字符". The loop gathers the keys of each style and the checks after
  // it compare them with the exceptions.
  void spacingAroundLatinWords() {
    const QRegularExpression spaced = re(kHan + " [A-Za-z0-9]|[A-Za-z0-9] " + kHan);
    const QRegularExpression attached = re(kHan + "[A-Za-z0-9]|[A-Za-z0-9]" + kHan);
    // Holds complete keys, not section prefixes, so contains() in the loop is an exact comparison.
    const QStringList spacedSections = keysUnder({"desktop", "iap", "services.feedback"});
    QStringList spacedKeys;
    QStringList attachedKeys;
    for (const Shown& s : shownTexts(zh)) {
      if (s.parameterised) continue;  // quoted whole above
      // Collected from every section, because a blank outside the spaced sections is what the
      // first check looks for. One text can match both patterns and be judged by both rules.
      if (spaced.match(s.text).hasMatch()) spacedKeys.append(s.key);
      // Attached words are collected only inside the spaced sections, since they are the usual
      // style elsewhere. "用户ID" under profile matches the pattern but is not gathered.
      if (attached.match(s.text).hasMatch() && spacedSections.contains(s.key)) attachedKeys.append(s.key);
    }
    // Starts as a copy, so the single keys added next do not change spacedSections.
    QStringList allowed = spacedSections;
    // Single texts outside the three sections that use a blank as well, for instance "欢迎使用 QEL"
    // and "节点 ID".
    allowed << "auth.signUpDesc" << "auth.welcomeTitle" << "home.globalModeHint" << "help.faq.dataEncryption.a"
            << "servers.autoSelectDesc" << "history.nodeId" << "profile.userId" << "errors.iosSwitchInvalid"
            << "errors.networkChanged" << "help.contactSupport.email.desc";
    // A subset check, because many allowed keys contain no Latin word at all. It fails for a
    // spaced text outside the list, not for a listed text without a blank.
    LANG_CHECK(subsetFaults("blank beside a Latin word or number", spacedKeys, allowed));
    LANG_CHECK(setFaults("Latin word attached in a desktop, in-app purchase or feedback text", attachedKeys, {}));
    // Searches the whole table, not just the spaced sections: the product word normally stands
    // apart from Chinese characters, and about.introDesc is the exception.
    LANG_CHECK(setFaults("product word attached", keysMatching(zh, re(kHan + "QEL|QEL" + kHan)), {"about.introDesc"}));
  }

  // The filter narrows the matches for "服务器" to keys beginning with "servers." and to the exact
  // key realData.noServers. Texts elsewhere may use the word, as home.selectServer does with
  // "选择服务器".
  void wordsForServersGuestsAndHelper() {
    // The server list speaks of lines, not servers.
    LANG_CHECK(setFaults("服务器 in the server list", keysContaining(zh, "服务器").filter(re("^servers\\.|^realData\\.noServers$")), {}));
    // Two words for a guest are in use. "访客" belongs to the drawer label alone; the sign-in texts
    // say "游客", as in "以游客身份继续".
    LANG_CHECK(setFaults("访客", keysContaining(zh, "访客"), {"drawer.guestUser"}));
    // Limits where "游客" may appear without requiring it in each text of those sections.
    LANG_CHECK(subsetFaults("游客", keysContaining(zh, "游客"), keysUnder({"auth", "services.password"})));
    // Problems with the helper's own file speak of the component, "连接组件". Failures to launch it,
    // reach it in time or verify it speak of the service, "连接服务", in the next check. The two key
    // lists do not overlap.
    LANG_CHECK(setFaults("连接组件", keysContaining(zh, "连接组件"),
                         {"desktop.tunError.helperMissing", "desktop.tunError.helperUnreadable",
                          "desktop.tunError.helperInvalidFormat", "desktop.tunError.helperIncompatible"}));
    LANG_CHECK(setFaults("连接服务", keysContaining(zh, "连接服务"),
                         {"desktop.tunError.helperLaunchFailed", "desktop.tunError.helperTimeout",
                          "desktop.tunError.helperVerificationFailed"}));
    // The same four keys as for "连接组件", plus the architecture mismatch. helperMissing meets both
    // rules in one sentence: "连接组件缺失，请重新安装官方安装包。"
    LANG_CHECK(setFaults("官方安装包", keysContaining(zh, "官方安装包"),
                         {"desktop.tunError.helperMissing", "desktop.tunError.helperUnreadable",
                          "desktop.tunError.helperInvalidFormat", "desktop.tunError.helperIncompatible",
                          "desktop.tunError.helperArchitectureMismatch"}));
  }

  // Supplies the rows for parameterisedValues; Qt Test pairs the two by the _data suffix. Column
  // names and types must agree with the QFETCH lines there.
  void parameterisedValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("connectivity result") << "desktop.tray.connectivityResult" << QVariantMap{{"result", "42 ms"}}
                                         << "连通性测试：42 ms";
    // Shows that parameters are filled by name and not by position: used is given first, but the
    // Chinese sentence starts with limit, so 2 and 5 become "5 台中已使用 2 台".
    QTest::newRow("devices used") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}} << "5 台中已使用 2 台";
    // The label is passed in as ready text, here the same words as settings.updateAvailable. The
    // full-width parentheses and colon come from the template.
    QTest::newRow("version with update")
        << "settings.versionWithUpdate" << QVariantMap{{"current", "1.0.0"}, {"label", "有更新"}, {"latest", "1.2.0"}}
        << "v1.0.0（有更新：1.2.0）";
    QTest::newRow("version latest") << "settings.versionLatest" << QVariantMap{{"current", "1.2.0"}, {"label", "最新"}}
                                    << "v1.2.0（最新）";
    // Numbers are inserted without padding: 5 minutes gives "5分钟", not "05分钟".
    QTest::newRow("history hours and minutes") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1小时5分钟";
    QTest::newRow("history seconds") << "history.durationS" << QVariantMap{{"s", 42}} << "42秒";
    QTest::newRow("reward minutes") << "services.rewards.minutes" << QVariantMap{{"n", 30}} << "30 分钟";
    QTest::newRow("days left") << "realData.daysLeft" << QVariantMap{{"n", 7}} << "7 天";
    QTest::newRow("HTTP failure") << "errors.httpFailed" << QVariantMap{{"status", 502}} << "服务请求失败（HTTP 502），请稍后重试";
    // The date arrives already formatted as a string; the template adds just the blanks around it.
    QTest::newRow("lottery ends") << "services.rewards.lotteryEndsAt" << QVariantMap{{"date", "5月1日"}} << "本期 5月1日 截止";
  }

  // Runs once for each row above and compares the finished sentence, so a wrong parameter name,
  // type or blank shows up in the result.
  void parameterisedValues() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    const auto text = tree(zh)[key].call(args);
    // error() may be asked for only when there is no value, hence the condition inside the
    // message. A failure leaves the slot here, which keeps the dereference on the next line valid.
    QVERIFY2(text.has_value(), qPrintable(text ? QString() : text.error().message()));
    QCOMPARE(*text, expected);
  }

  // Reads texts by their full dotted key. The consent line at the end adds no blanks of its own:
  // they come from "我同意 " and " 和 ", so trimming either fragment would break the joined sentence.
  void lookupByDottedKey() {
    const qel::Translations& t = tree(zh);
    const QString subtitle = t["auth.welcomeSubtitle"].text();
    // Must come before the next comparison, which relies on a line feed being found.
    QCOMPARE(subtitle.count(u'\n'), 1);
    // Takes three characters starting one before the line feed: the full stop, the line feed
    // itself and the first character of the second line. A stray blank on either side of the break
    // would change them.
    QCOMPARE(subtitle.mid(subtitle.indexOf(u'\n') - 1, 3), QStringLiteral("。\n全"));
    // Looking up this key must give a null entry rather than a text.
    QVERIFY(t["dialogs.firstUse.points"].isNull());
    // The section is spelled "common", so the capital letter checks that keys are matched with
    // their case.
    QVERIFY(t["Common.ok"].isNull());
    // The sign-up consent line, joined in the English order.
    QCOMPARE(t["auth.agreeToTerms"].text() + t["auth.termsOfService"].text() + t["auth.and"].text() +
                 t["auth.privacyPolicy"].text(),
             QStringLiteral("我同意 服务条款 和 隐私政策"));
  }

  // Encodable characters can still lack a picture in the font. The check names the Simplified
  // Chinese variant of the Noto CJK family.
  void glyphs() { LANG_CHECK(missingGlyphFaults(zh, QStringLiteral("Noto Sans CJK SC"))); }

  // The expected words repeat the entry for desktop.tray.open in quotedTexts, so a new wording has
  // to be changed in both places.
  void selectable() { checkSelectable(zh, QStringLiteral("desktop.tray.open"), QStringLiteral("打开 QEL")); }
};

// Generates main(), which creates the application object and runs the slots. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file, and it must follow the
// class definition.
QTEST_MAIN(SimplifiedChineseTextsTest)
#include "tst_zh.moc"
