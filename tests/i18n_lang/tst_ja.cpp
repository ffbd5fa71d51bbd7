// The Japanese text table: the English key set and parameters, the texts
// the product fixes word for word, and the conventions of the language that
// a later edit is most likely to break (full-width punctuation, the polite
// and plain forms, JIS X 0208 characters, the word choices that differ from
// key to key, and the fonts that draw it).

#include "cjk_check.h"
#include "gen/translations.h"

using namespace langcheck;
using qel::AppLocale;

namespace {

constexpr AppLocale ja = AppLocale::ja;

// Every pattern in this file is built through here, also those joined from kJapanese, so a change
// in how they are set up reaches all the checks at once.
QRegularExpression re(const QString& pattern) { return wordRe(pattern); }

// Japanese letters: kana and kanji.
const QString kJapanese = QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]");

}  // namespace

// Qt Test runs each private slot as a test of its own, but a slot whose name ends in _data only
// fills the rows for the slot of the same name. The class has no fields, so no test depends on
// what another left behind. One text can be held by several tests: it may be quoted whole, named
// in a word list and measured for its length, and an edit to it has to satisfy all of them.
class JapaneseTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // The locale goes through three separate checks, so the line that fails tells which form of the
  // table is wrong. Look here first when many tests fail together: the others find their texts by
  // key and say little while the key set itself is off.
  void tableHasTheEnglishKeys() {
    LANG_CHECK(sourceTableFaults(ja));
    LANG_CHECK(generatedTableFaults(ja));
    LANG_CHECK(treeFaults(ja));
  }

  // Two kinds of placeholder appear in the quotes. A text with ${name} is called with arguments,
  // as in parameterisedValues, while {name} is part of the stored text. Blanks belong to the
  // quote: realData.daysLeft is "${n} 日", but history.durationM is "${m}分". Near twins differ on
  // purpose of the table, so don't level them: home.disconnected is 切断 and qelPages.disconnected
  // is 未接続.
  void quotedTexts() {
    // Texts the product fixes word for word.
    LANG_CHECK(quotedFaults(ja, {
        {"auth.codeResent", "コードを再送信しました"},
        {"errors.serverUnavailable", "サーバーが利用できません"},
        {"errors.network", "ネットワーク接続エラー"},
        {"errors.invalidEmail", "無効なメールアドレス"},
        {"failure.connection.timeout", "接続タイムアウト"},
        {"splash.initFailed", "初期化失敗 ✗"},
        {"settings.title", "設定"},
        {"common.updateNow", "今すぐ更新"},
        {"auth.sendCode", "コード送信"},
        {"common.close", "閉じる"},
        {"common.backHome", "ホームに戻る"},
        {"order.payNow", "今すぐ支払う"},
        {"services.rewards.claim", "受け取る"},
        {"services.rewards.lotteryDraw", "抽選する"},
        {"services.rewards.loadMore", "さらに読み込む"},
        {"activity.openInBrowser", "ブラウザで開く"},
        {"desktop.tray.open", "QEL を開く"},
        {"dialogs.firstUse.agree", "同意します"},
        {"dialogs.firstUse.disagree", "同意しません"},
        {"dialogs.deleteAccount.understand", "結果を理解しました"},
        {"home.smartModeHint", "ローカルサイトは直接接続"},
        {"help.contactSupport.email.desc", "24時間以内に返信"},
        {"services.feedback.entryDesc", "問題の報告や提案を送信"},
        {"dialogs.vipRequired.subtitle", "最高のVPN体験を"},
        {"help.resources.videoTutorialsDesc", "ビデオで学ぶ"},
        {"help.resources.faqsDesc", "素早く答えを見つける"},
        {"help.resources.troubleshootingDesc", "一般的な問題を解決する"},
        {"help.contactSupport.liveChat.desc", "サポートチームから即座にヘルプを得る"},
        {"dialogs.logout.signOutAllDesc", "他のデバイスのセッションも取り消す"},
        {"dnsLeakTest.yourIp", "あなたのIPアドレス"},
        {"dialogs.firstUse.subtitle", "以下の条項をお読みになり、確認してください："},
        {"common.loading", "読み込み中..."},
        {"home.launchIgniting", "点火中…"},
        {"activity.network", "ネットワークエラーです。接続を確認して再試行してください"},
        {"services.rewards.checkInWonTitle", "チェックイン完了"},
        {"auth.termsNoticePrefix", "続行すると次に同意したものとみなされます："},
        {"help.faqSection.titleWithCount", "よくある質問 ({count})"},
        {"auth.passwordTooShort", "パスワードが短すぎます（最低8文字）"},
        {"auth.identifierPlaceholder", "メール/電話番号"},
        {"help.faqSection.noResults", "「{query}」の検索結果が見つかりませんでした"},
        {"history.nodeId", "ノード ID"},
        {"auth.signUpDesc", "安全な QEL アカウントを作成します。"},
        {"servers.autoSelectDesc", "QELが信頼できるルートを選択します"},
        {"app.version", "バージョン {version}"},
        {"dialogs.update.version", "バージョン {version}"},
        {"auth.codeSent", "{identifier}にコードを送信しました"},
        {"auth.resendIn", "{countdown}秒後に再送信"},
        {"home.switchMode", "{mode}に切り替え"},
        {"vip.expiresOn", "{date}に期限切れ"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"history.duration", "期間：{time}"},
        {"qelPages.removeDeviceDesc", "このアカウントから {name} を削除しますか？"},
        {"auth.seconds", "秒"},
        {"settings.days", "日"},
        {"vip.days", "日"},
        {"vip.hours", "時間"},
        {"home.connect", "接続"},
        {"home.disconnect", "切断"},
        {"home.connected", "接続済み"},
        {"home.connecting", "接続中"},
        {"qelPages.disconnected", "未接続"},
        {"qelPages.disconnecting", "切断中"},
        {"servers.title", "サーバー一覧"},
        {"servers.noMatch", "一致する回線がありません"},
        {"dialogs.linePermission.memberLine", "会員専用回線"},
        {"servers.route", "ルート"},
        {"settings.routingMode", "ルーティングモード"},
        {"home.routeMode", "ルートモード"},
        {"home.smartMode", "スマートモード"},
        {"home.globalMode", "グローバルモード"},
        {"settings.autoConnect", "自動接続"},
        {"vip.title", "VIP会員"},
        {"drawer.vipMembership", "VIPメンバーシップ"},
        {"realData.planMemberPlain", "会員"},
        {"services.rewards.freeMember", "無料会員"},
        {"realData.memberPermanent", "永久会員"},
        {"order.orderId", "注文番号"},
        {"payment.title", "お支払い"},
        {"payment.selectChannel", "支払い方法を選択"},
        {"services.rewards.checkIn", "デイリーチェックイン"},
        {"services.rewards.lottery", "抽選"},
        {"services.rewards.title", "特典"},
        {"announcements.title", "お知らせ"},
        {"services.feedback.title", "フィードバック"},
        {"qelPages.devices", "デバイス"},
        {"desktop.tray.connectivityTest", "接続テスト"},
        {"dnsLeakTest.title", "DNS漏洩テスト"},
        {"drawer.guestUser", "ゲストユーザー"},
        {"profile.bindNow", "アカウント連携"},
        {"drawer.inviteFriends", "友達を招待"},
        {"activity.title", "キャンペーン"},
        {"desktop.closeBehavior.title", "ウィンドウを閉じたとき"},
        {"desktop.closeBehavior.tray", "バックグラウンドで実行を続ける"},
        {"auth.signIn", "ログイン"},
        {"auth.verificationCode", "確認コード"},
        {"settings.versionWithUpdate", "v${current}（${label}：${latest}）"},
        {"settings.versionLatest", "v${current}（${label}）"},
        {"vip.payment.orderCreateFailed", "注文の作成に失敗しました - ${error}"},
        {"vip.payment.productNotFound", "商品が見つかりません - ${productId}"},
        {"vip.payment.purchaseFailed", "購入に失敗しました - ${error}"},
        {"vip.payment.invalidProductId", "無効な商品ID - ${ids}"},
        {"vip.payment.loadProductFailed", "商品の読み込みに失敗しました - ${error}"},
        {"vip.payment.paymentFailed", "支払いに失敗しました - ${error}"},
        {"vip.perDay", "${price}/日"},
        {"vip.save", "${amount}お得"},
        {"vip.buyNow", "今すぐ購入 · ${price}"},
        {"vip.renewWithPrice", "今すぐ更新 · ${price}"},
        {"order.orderIdValue", "注文番号：${id}"},
        {"payment.queryFailedWith", "確認に失敗しました：${message}"},
        {"history.durationHm", "${h}時間${m}分"},
        {"history.durationM", "${m}分"},
        {"history.durationS", "${s}秒"},
        {"history.dayTotal", "${n}回 · ${time}"},
        {"about.link", "リンク: ${url}"},
        {"dialogs.linePermission.exclusive", "${group} 専用回線"},
        {"errors.httpFailed", "サービスへのリクエストに失敗しました（HTTP ${status}）。しばらくしてから再度お試しください。"},
        {"realData.planMember", "${level} 会員"},
        {"realData.memberExpiresOn", "会員の有効期限：${date}"},
        {"realData.expiresOn", "${date} に期限切れ"},
        {"realData.daysLeft", "${n} 日"},
        {"realData.hoursLeft", "${n} 時間"},
        {"realData.devicesOnline", "${n} 台のデバイスがログイン中"},
        {"realData.devicesUsed", "${limit} 台中 ${used} 台使用中"},
        {"realData.lastSeen", "最終アクティブ ${time}"},
        {"services.feedback.replyWith", "返信：${text}"},
        {"services.rewards.days", "${n} 日"},
        {"services.rewards.hours", "${n} 時間"},
        {"services.rewards.minutes", "${n} 分"},
        {"services.rewards.checkedInDesc", "本日チェックイン済み、特典: ${n}"},
        {"services.rewards.checkInBonus", "本日チェックインすると ${n} を獲得できます。"},
        {"services.rewards.freeMemberDesc", "${reward} の無料会員を受け取れます。"},
        {"services.rewards.claimSuccess", "${reward} の会員を受け取りました"},
        {"services.rewards.lotteryEndsAt", "今回の締切 ${date}"},
        {"services.rewards.lotteryWinners", "当選者 ${n} 人"},
        {"services.rewards.lotteryClaimed", "今回 ${reward} を獲得しました"},
        {"desktop.tray.connectedTo", "接続済み：${info}"},
        {"desktop.tray.routeMode", "ルーティング：${mode}"},
        {"desktop.tray.server", "サーバー：${name}"},
        {"desktop.tray.connectivityResult", "接続テスト：${result}"},
        {"app.name", "QEL"},
        {"common.ok", "OK"},
        {"auth.passwordPlaceholder", "••••••••"},
        {"payment.alipay", "Alipay"},
        {"payment.wechat", "WeChat Pay"},
        {"drawer.vipBadge", "VIP"},
        {"profile.id", "ID"},
        {"auth.welcomeTitle", "QEL へようこそ"},
        {"desktop.tray.quit", "QEL を終了"},
        {"desktop.tunError.helperMissing", "接続コンポーネントが見つかりません。公式インストーラーから QEL を再インストールしてください。"},
        {"servers.switchWhileConnected", "サーバーを選ぶと自動で再接続します。"},
        {"auth.welcomeSubtitle", "ワンタップで高速化、プライベートに閲覧。\n安定したグローバル回線でいつでも安全。"},
        {"dialogs.firstUse.points.0", "合法的な目的にのみ使用してください"},
        {"dialogs.firstUse.points.1", "違法なコンテンツの配布や禁止行為を行わないでください"},
        {"dialogs.firstUse.points.2", "地域の法律および規制を遵守する責任があります"},
        {"dialogs.firstUse.points.3", "違反した場合、サービスが終了される可能性があります"},
        {"auth.agreeToTerms", "以下に同意します "},
        {"auth.termsOfService", "利用規約"},
        {"auth.and", " と "},
        {"auth.privacyPolicy", "プライバシーポリシー"},
        {"auth.noAccount", "アカウントをお持ちでない方 "},
        {"auth.signUpLink", "登録"},
        {"auth.alreadyHaveAccount", "アカウントをお持ちの方 "},
        {"auth.signInLink", "ログイン"},
        {"auth.codeSentTo", "認証コードを送信しました"},
        {"dnsLeakTest.serversFound", "台のサーバーが検出されました"},
        {"realData.seats", "台のデバイス"},
        {"vip.agreeNotice", "購入により同意"},
        {"auth.forgotPassword", "パスワードを忘れた方"},
        {"services.password.forgot", "パスワードをお忘れですか？"},
        {"vip.renewNow", "今すぐ更新"},
        {"services.agreements.accountCancellation", "アカウント削除規約"},
        {"help.contactSupport.email.availability", "24時間以内に返信"},
        {"invite.bindSuccess", "紐付けに成功しました"},
        {"settings.updateAvailable", "更新あり"},
        {"settings.latest", "最新"},
        {"home.protected", "保護済み"},
        {"realData.protected", "保護中"},
        {"common.delete", "削除"},
        {"qelPages.remove", "削除"},
        {"home.disconnected", "切断"},
        {"history.disconnected", "切断"},
        {"common.refresh", "更新"},
        {"activity.refresh", "更新"},
        {"common.confirm", "確認"},
        {"settings.check", "確認"},
        {"dialogs.update.updateNow", "今すぐ更新"},
    }));
    // Fixed beginnings, endings and phrases of longer texts.
    LANG_CHECK(keysFailing(ja, {"about.introDesc"}, re("^QELは、"), true));
    // The $ pins the end, so nothing may follow 楽しむ, not even a full stop. That is why this key is
    // also in noFullStop in the punctuation test and among the plain-form descriptions.
    LANG_CHECK(keysFailing(ja, {"vip.unlockPremiumDesc"}, re("最高のVPN体験を楽しむ$"), true));
    LANG_CHECK(keysFailing(ja, {"help.quickTips.tip2"}, re("低遅延のサーバーを選択する$"), true));
    // The text must end in ください without 。. It has no entry in noFullStop, so the punctuation test
    // accepts this only as long as the English text has no final full stop either.
    LANG_CHECK(keysFailing(ja, {"about.privacySecurityDesc"}, re("詳細については、以下をご確認ください$"), true));
    LANG_CHECK(keysFailing(ja, {"help.faq.slowConnection.a"}, re("会員ランクによって使える回線グループが異なります。$"), true));
    // The corner brackets are part of the pattern. This key and desktop.tunError.installRequired
    // are therefore also named in the corner bracket list of the punctuation test, and changing
    // the quoting here means changing it there.
    LANG_CHECK(keysFailing(ja, {"help.faq.multipleDevices.a"}, re("「アカウント → デバイスセッション」"), true));
    LANG_CHECK(keysFailing(ja, {"desktop.tunError.installRequired"}, re("「アプリケーション」フォルダ"), true));
    LANG_CHECK(keysFailing(ja, {"errors.networkChanged"}, re("VPN が"), true));
    LANG_CHECK(keysFailing(ja, {"errors.iosSwitchInvalid"}, re("^iOS スイッチ"), true));
    // The blanks on both sides of 18020 follow the rule for desktop texts that
    // spacingAroundLatinWords checks. "ポート18020が" would fail both tests.
    LANG_CHECK(keysFailing(ja, {"desktop.tunError.portOccupied"}, re("^ポート 18020 が"), true));
    LANG_CHECK(keysFailing(ja, {"iap.iosOnly"}, re("iOS でのみ"), true));
    LANG_CHECK(keysFailing(ja, {"iap.someNotFound"}, re("StoreKit 設定"), true));
    LANG_CHECK(keysFailing(ja, {"iap.restoreNoProductId"}, re("商品 ID が"), true));
    // Both texts have to use the word that activity.title shows, キャンペーン, so the three change
    // together.
    LANG_CHECK(keysFailing(ja, {"activity.urlInvalid", "activity.redirectFailed"}, re("キャンペーン"), true));
  }

  void sameAsEnglishAndProductWord() {
    // These are the texts meant to read as in English. The version texts are not among them,
    // because the Japanese ones use full-width brackets: "v${current}（${label}）".
    LANG_CHECK(sameAsEnglishFaults(ja, {"app.name", "common.ok", "auth.appName", "auth.passwordPlaceholder", "payment.alipay",
                                        "payment.wechat", "history.serverName", "history.dataTransfer", "drawer.vipBadge",
                                        "profile.id"}));
    // The same sixteen keys are listed for Korean. A text that gains or loses the product word
    // needs its entry changed here, and the spacing test then decides whether the word may touch
    // its neighbours.
    LANG_CHECK(productWordFaults(
        ja, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint", "about.introDesc",
             "help.faq.dataEncryption.a", "servers.autoSelectDesc", "desktop.tunError.helperMissing",
             "desktop.tunError.helperUnreadable", "desktop.tunError.helperInvalidFormat",
             "desktop.tunError.helperIncompatible", "desktop.tunError.installRequired", "desktop.tray.open",
             "desktop.tray.quit", "desktop.closeBehavior.quit", "desktop.closeBehavior.trayDescription"}));
    LANG_CHECK(deleteWordFaults(ja));
  }

  void marksLineBreaksAndBlanks() {
    // Three full stops and the single character … are separate entries because the table uses
    // both: common.loading ends in "..." and home.launchIgniting in "…". Swapping one for the
    // other changes the marks of a text even though it looks the same.
    LANG_CHECK(symbolFaults(ja, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·"}));
    LANG_CHECK(controlCharacterFaults(ja));
    // The terms notice ends in a full-width colon where English ends in a blank.
    LANG_CHECK(blankFaults(ja, {"auth.termsNoticePrefix"}));
  }

  // The first five checks look at single characters anywhere in a text, each with the keys that
  // may hold them. The rest compares only the last character with the English text. A new text
  // that needs an ASCII mark has to be added to the list of its check.
  void punctuationIsFullWidth() {
    LANG_CHECK(setFaults("ASCII comma, question or exclamation mark", keysMatching(ja, re("[,?!]")), {}));
    // The two exceptions are "リンク: ${url}" and "本日チェックイン済み、特典: ${n}". Other labels use the
    // full-width colon, as in "注文番号：${id}".
    LANG_CHECK(setFaults("ASCII colon", keysContaining(ja, ":"), {"about.link", "services.rewards.checkedInDesc"}));
    // The one exception is "よくある質問 ({count})". Elsewhere the full-width pair is used, as in
    // "パスワードが短すぎます（最低8文字）".
    LANG_CHECK(setFaults("ASCII parenthesis", keysMatching(ja, re("[()]")), {"help.faqSection.titleWithCount"}));
    // The class holds the four curly marks and also the straight double quote, so quoted words are
    // left with the corner brackets that the next check counts.
    LANG_CHECK(setFaults("curly quotes", keysMatching(ja, re("[“”‘’\"]")), {}));
    LANG_CHECK(setFaults("corner brackets", keysContaining(ja, "「"),
                         {"help.faqSection.noResults", "help.faq.multipleDevices.a", "desktop.tunError.installRequired"}));

    // A final mark follows the English one: "." becomes "。", "?" "？", "!" "！".
    const QStringList noFullStop{"settings.updateCheckFailed", "failure.unexpected", "failure.connection.connectionError",
                                 "vip.unlockPremiumDesc"};
    // These three turn the question into a noun phrase for the person concerned, such as
    // "パスワードを忘れた方", so no question mark can follow. The last check of this test makes sure they
    // still end in 方.
    const QStringList noQuestionMark{"auth.forgotPassword", "auth.noAccount", "auth.alreadyHaveAccount"};
    QStringList faults;
    // Each text is compared with the English text of the same key. Faults are gathered over the
    // whole table and reported after the loop, so one run shows every text to correct.
    for (const Shown& s : shownTexts(ja)) {
      // Both sides are trimmed because some captions end in a blank, such as "アカウントをお持ちの方 ".
      // Without this, endsWith would see the blank and miss the mark before it.
      const QString en = shown(AppLocale::en, s.key).trimmed();
      const QString text = s.text.trimmed();
      // Three dots also end in a full stop, but they stay dots in Japanese, as in "読み込み中...".
      // Without the second condition an English text ending in "..." would be expected to end in
      // 。.
      const bool fullStop = en.endsWith(u'.') && !en.endsWith(QStringLiteral("..."));
      // The two sides are yes-or-no values, so != catches a mark that is missing and also one that
      // was added. For an English "Done." both are true when the Japanese ends in 。, and no fault
      // is recorded; drop the 。 and they differ.
      if (fullStop != text.endsWith(u'。') && !noFullStop.contains(s.key)) faults.append(s.key + ": final 。 differs from English");
      if (en.endsWith(u'?') != text.endsWith(u'？') && !noQuestionMark.contains(s.key)) faults.append(s.key + ": final ？ differs from English");
      if (en.endsWith(u'!') != text.endsWith(u'！') && s.key != "services.rewards.checkInWonTitle") faults.append(s.key + ": final ！ differs from English");
    }
    LANG_CHECK(faults);
    // The loop skips the listed keys in both directions, so this confirms that they really lack
    // the mark. If one of them gains a 。, it fails here and its exception should go.
    LANG_CHECK(keysFailing(ja, noFullStop, re("。$"), false));
    // The blank is optional because two of the three captions end in one and auth.forgotPassword
    // does not.
    LANG_CHECK(keysFailing(ja, noQuestionMark, re("方 ?$"), true));
  }

  // ISO-2022-JP carries ASCII besides JIS X 0208, so Latin words, digits and placeholders pass.
  // The ellipsis … and the arrows → ↑ ↓ are in JIS X 0208 and need no exception, while the middle
  // dot · is not the Japanese ・ and does.
  void charactersAreJisX0208() {
    // The status marks, the password bullets and the middle dot come from
    // the English texts; every other character is JIS X 0208.
    LANG_CHECK(unencodableFaults(ja, "ISO-2022-JP", QStringLiteral("✓✗⚠•·")));
  }

  // The test has two halves. Texts with a final mark must end in a polite form; then all texts are
  // searched for a plain verb ending, and those found must be the listed ones. A text with neither
  // a final mark nor such an ending, for example a noun like 設定, is left alone by both.
  void politeAndPlainForms() {
    // Every sentence is polite...
    const QRegularExpression polite = re("(です|ます|ました|ません|ください|でした)か?[。？！]$");
    // Only texts that end in a mark count as sentences, and the pattern is tied to the end, so in
    // a text of several sentences just the last is judged. "パスワードをお忘れですか？" passes as です, then か,
    // then ？.
    QStringList sentences = keysMatching(ja, re("[。？！]$"));
    // It ends in "いつでも安全。", which has a full stop but no verb.
    sentences.removeAll("auth.welcomeSubtitle");  // two slogans
    sentences.removeAll("dnsLeakTest.whatIs");    // a heading
    LANG_CHECK(keysFailing(ja, sentences, polite, true));
    // ...and the plain dictionary form ends only the seven descriptions and
    // the buttons that open, leave, show or take something.
    QStringList plain;
    for (const Shown& s : shownTexts(ja)) {
      // This is a copy, so cutting characters off its end leaves the table's text as it was. Dots,
      // blanks and status marks are removed to reach the last letter; the test for empty comes
      // first because back() must not be called on an empty string.
      QString text = s.text;
      while (!text.isEmpty() && QStringLiteral(" .…✓✗⚠").contains(text.back())) text.chop(1);
      // Dictionary forms end in a kana of the u row, but so do the polite ます and です, hence the
      // second condition. "閉じる" ends in る and is listed; "同意します" ends in す but is left out as ます.
      // A text ending in 。 does not match, since that mark is not cut off, and falls to the polite
      // check above.
      if (re("[るむうくすつぬぶぐ]$").match(text).hasMatch() && !re("(ます|です)$").match(text).hasMatch()) plain.append(s.key);
    }
    LANG_CHECK(setFaults("plain dictionary form", plain,
                         {// descriptions
                          "vip.unlockPremiumDesc", "help.quickTips.tip2", "help.resources.videoTutorialsDesc",
                          "help.resources.faqsDesc", "help.resources.troubleshootingDesc",
                          "help.contactSupport.liveChat.desc", "dialogs.logout.signOutAllDesc",
                          // buttons and choices
                          "common.close", "common.back", "common.backHome", "auth.backToLogin", "activity.openInBrowser",
                          "order.viewDetail", "order.viewPlans", "order.payNow", "announcements.viewDetails",
                          "services.notice.view", "services.rewards.claim", "services.rewards.lotteryDraw",
                          "services.rewards.loadMore", "desktop.tray.open", "desktop.closeBehavior.tray"}));
  }

  // Each row gives a word and the keys whose texts use it. Several rows hold two words for nearly
  // the same thing, so replacing one by the other throughout the table breaks both rows. The row
  // name is only what the test output shows; the pattern is what is searched.
  void vocabulary_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("確認コード") << "確認コード"
                              << QStringList{"auth.verificationCode", "auth.pleaseEnterCode", "auth.enterVerificationCodeTitle",
                                             "errors.invalidVerificationCode", "errors.verificationCodeExpired"};
    // auth.verificationCode reads 確認コード, while auth.codeSentTo reads "認証コードを送信しました". Both words
    // stay, each with its own keys.
    QTest::newRow("認証コード") << "認証コード"
                              << QStringList{"auth.sendCodeFirst", "auth.codeSentTo", "auth.enterVerificationCode",
                                             "auth.stepCode", "toast.invalidCode", "services.password.guestHint"};
    // Elsewhere the word is ログイン, as in auth.signIn. Only these two logout texts use the other
    // pair.
    QTest::newRow("サインイン, サインアウト") << "サイン(イン|アウト)"
                                          << QStringList{"dialogs.logout.desc", "dialogs.logout.signOutAll"};
    QTest::newRow("端末") << "端末" << QStringList{"help.faq.dataEncryption.a", "help.faq.multipleDevices.a"};
    QTest::newRow("紐付け") << "紐付け" << QStringList{"invite.bindSuccess"};
    QTest::newRow("アップデート") << "アップデート"
                                << QStringList{"settings.updateCheckFailed", "dialogs.update.available",
                                               "dialogs.update.required", "dialogs.update.forcedWarning"};
    // This pattern does not match inside ルーティングモード, so this row and the next never claim the same
    // word. It does not match a bare ルート either, such as servers.route.
    QTest::newRow("ルートモード") << "ルートモード" << QStringList{"home.routeMode", "qelPages.routeMode"};
    QTest::newRow("ルーティングモード") << "ルーティングモード" << QStringList{"settings.routingMode"};
    QTest::newRow("あなた") << "あなた"
                          << QStringList{"about.missionDesc", "about.privacySecurityDesc", "dnsLeakTest.yourIp"};
    // Faults of the component itself, missing, unreadable or incompatible, speak of 接続コンポーネント. The
    // next row covers starting, waiting for and verifying it, where the texts say 接続サービス.
    QTest::newRow("接続コンポーネント") << "接続コンポーネント"
                                      << QStringList{"desktop.tunError.helperMissing", "desktop.tunError.helperUnreadable",
                                                     "desktop.tunError.helperInvalidFormat",
                                                     "desktop.tunError.helperIncompatible"};
    QTest::newRow("接続サービス") << "接続サービス"
                                << QStringList{"desktop.tunError.helperLaunchFailed", "desktop.tunError.helperTimeout",
                                               "desktop.tunError.helperVerificationFailed"};
    // The list is empty, so no text may match. The lookahead finds words that lack their final ー:
    // サーバ is a fault and サーバー is not. The last two alternatives work the other way round, for
    // words written short here, as in "ブラウザで開く".
    QTest::newRow("long vowel mark") << "(サーバ|ユーザ|インストーラ|メニューバ)(?!ー)|ブラウザー|フォルダー" << QStringList{};
  }

  void vocabulary() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, keys);
    // The pattern also serves as the label of the fault, so a failure shows the word it was
    // looking for.
    LANG_CHECK(setFaults(pattern, keysMatching(ja, re(pattern)), keys));
  }

  void spacingAroundLatinWords() {
    // Latin words and numbers stand apart from Japanese in the desktop and
    // in-app purchase texts and beside the product word; elsewhere they are
    // attached. Parameterised texts are quoted whole above.
    const QRegularExpression spaced = re(kJapanese + " [A-Za-z0-9]|[A-Za-z0-9] " + kJapanese);
    // Each alternative covers one side of the Latin word: "QELが" matches by the second and
    // "あなたのIPアドレス" by both. kJapanese holds only kana and kanji, so a full-width bracket next to a
    // Latin word, as in "（HTTP", counts neither as spaced nor as attached.
    const QRegularExpression attached = re(kJapanese + "[A-Za-z0-9]|[A-Za-z0-9]" + kJapanese);
    QStringList spacedKeys;
    QStringList attachedKeys;
    for (const Shown& s : shownTexts(ja)) {
      // With a number filled in, "${n} 日" would read as a digit with a blank beside it and report
      // realData.daysLeft, although that text is right.
      if (s.parameterised) continue;
      if (spaced.match(s.text).hasMatch()) spacedKeys.append(s.key);
      // Attached words are collected only for the two sections where they are wrong. Elsewhere
      // they are normal, as in "24時間以内に返信", and would flood the list.
      if (attached.match(s.text).hasMatch() && (s.key.startsWith("desktop.") || s.key.startsWith("iap."))) attachedKeys.append(s.key);
    }
    // Every desktop and in-app purchase key may have such a blank, but many need none because they
    // hold no Latin word. The check below therefore asks only that nothing outside this list has
    // one.
    QStringList allowed = keysUnder({"desktop", "iap"});
    allowed << "errors.networkChanged" << "errors.iosSwitchInvalid" << "history.nodeId" << "auth.signUpDesc"
            << "auth.welcomeTitle" << "home.globalModeHint" << "help.faq.dataEncryption.a";
    LANG_CHECK(subsetFaults("blank beside a Latin word", spacedKeys, allowed));
    LANG_CHECK(setFaults("Latin word attached in a desktop or in-app purchase text", attachedKeys, {}));
    // The two exceptions begin "QELは" and "QELが". Any other text has to keep a blank between the
    // product word and a Japanese letter, as "QEL を開く" does.
    LANG_CHECK(setFaults("product word attached", keysMatching(ja, re(kJapanese + "QEL|QEL" + kJapanese)),
                         {"about.introDesc", "servers.autoSelectDesc"}));
  }

  // The lengths are QString sizes, that is UTF-16 units. For the characters used here that is one
  // per character, and blanks and punctuation count too. Rewording one of these texts means
  // measuring it again.
  void longTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("length");
    QTest::newRow("runtime missing") << "desktop.webview.runtimeMissing" << 85;
    QTest::newRow("mission") << "about.missionDesc" << 82;
    QTest::newRow("privacy") << "about.privacySecurityDesc" << 77;
    QTest::newRow("DNS leak") << "dnsLeakTest.description" << 68;
    QTest::newRow("guest password") << "services.password.guestHint" << 67;
    QTest::newRow("devices") << "help.faq.multipleDevices.a" << 66;
  }

  void longTexts() {
    QFETCH(QString, key);
    QFETCH(int, length);
    QCOMPARE(shown(ja, key).size(), length);
    int longest = 0;
    // The cast is needed because std::max takes two arguments of one type, and size() need not
    // return int.
    for (const Shown& s : shownTexts(ja)) longest = std::max(longest, int(s.text.size()));
    // This does not depend on the row and is repeated for each. It fails as soon as another text
    // grows beyond 85; a second text of exactly 85 still passes.
    QCOMPARE(int(shown(ja, "desktop.webview.runtimeMissing").size()), longest);
  }

  // Values are matched to placeholders by name, not by position. The expected strings also hold
  // the spacing that differs by section: "30分" for the history but "30 分" for the rewards.
  void parameterisedValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("version with update")
        << "settings.versionWithUpdate" << QVariantMap{{"current", "1.2.0"}, {"label", "更新あり"}, {"latest", "1.3.0"}}
        << "v1.2.0（更新あり：1.3.0）";
    QTest::newRow("version latest") << "settings.versionLatest" << QVariantMap{{"current", "1.3.0"}, {"label", "最新"}}
                                    << "v1.3.0（最新）";
    QTest::newRow("history hours and minutes") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1時間5分";
    QTest::newRow("history seconds") << "history.durationS" << QVariantMap{{"s", 45}} << "45秒";
    QTest::newRow("history minutes") << "history.durationM" << QVariantMap{{"m", 30}} << "30分";
    QTest::newRow("reward minutes") << "services.rewards.minutes" << QVariantMap{{"n", 30}} << "30 分";
    QTest::newRow("days left") << "realData.daysLeft" << QVariantMap{{"n", 7}} << "7 日";
    QTest::newRow("reward days") << "services.rewards.days" << QVariantMap{{"n", 7}} << "7 日";
    QTest::newRow("hours left") << "realData.hoursLeft" << QVariantMap{{"n", 12}} << "12 時間";
    // The map lists used before limit, while the text shows the limit first: "${limit} 台中 ${used}
    // 台使用中" gives "5 台中 2 台使用中".
    QTest::newRow("devices used") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}} << "5 台中 2 台使用中";
    // The time passed in is a finished text, the same "1時間5分" that history.durationHm gives for h
    // = 1 and m = 5.
    QTest::newRow("day total") << "history.dayTotal" << QVariantMap{{"n", 3}, {"time", "1時間5分"}} << "3回 · 1時間5分";
    QTest::newRow("winners") << "services.rewards.lotteryWinners" << QVariantMap{{"n", 3}} << "当選者 3 人";
    QTest::newRow("HTTP failure") << "errors.httpFailed" << QVariantMap{{"status", 503}}
                                  << "サービスへのリクエストに失敗しました（HTTP 503）。しばらくしてから再度お試しください。";
  }

  void parameterisedValues() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    const auto text = tree(ja)[key].call(args);
    // The message is built only when there is an error to read; on success an empty string stands
    // in. A failed check leaves the function here, so the text is not read below unless the call
    // succeeded.
    QVERIFY2(text.has_value(), qPrintable(text ? QString() : text.error().message()));
    QCOMPARE(*text, expected);
  }

  // A key finds a text only when it is the full path, with the same capitals. Numbers are path
  // steps too: dialogs.firstUse.points.2 is a text, while the group above it,
  // dialogs.firstUse.points, gives null. So do common.Ok and desktop.tray.
  void lookupByDottedKey() {
    const qel::Translations& t = tree(ja);
    QCOMPARE(t["common.ok"].text(), QStringLiteral("OK"));
    QCOMPARE(t["dialogs.firstUse.points.2"].text(), QStringLiteral("地域の法律および規制を遵守する責任があります"));
    QVERIFY(t["dialogs.firstUse.points"].isNull());
    QVERIFY(t["common.Ok"].isNull());
    QVERIFY(t["desktop.tray"].isNull());
    QCOMPARE(t["qelPages.remove"].text(), QStringLiteral("削除"));
    QCOMPARE(t["qelPages.remove"].text(), t["common.delete"].text());
    // Two lines, each a whole sentence.
    const QStringList lines = t["auth.welcomeSubtitle"].text().split(u'\n');
    // The count is checked before the loop because a text without its line break would be one line
    // ending in 。 and would pass the loop.
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) QVERIFY2(line.endsWith(u'。'), qPrintable(line));
    // The DNS test puts the count and a blank before its caption.
    QCOMPARE(QStringLiteral("3 ") + t["dnsLeakTest.serversFound"].text(), QStringLiteral("3 台のサーバーが検出されました"));
  }

  void glyphs() { LANG_CHECK(missingGlyphFaults(ja, QStringLiteral("Noto Sans CJK JP"))); }

  void selectable() { checkSelectable(ja, QStringLiteral("desktop.tray.quit"), QStringLiteral("QEL を終了")); }
};

// The macro defines main, so this file has to be built as a program of its own. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(JapaneseTextsTest)
#include "tst_ja.moc"
