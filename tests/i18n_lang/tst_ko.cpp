// The Korean text table: the English key set and parameters, the texts the
// product fixes word for word, and the conventions of the language that a
// later edit is most likely to break (colon and blank rules, particles after
// values whose last sound is unknown, the speech levels, the word choices
// that differ from key to key, and the fonts that draw it).

#include "cjk_check.h"
#include "gen/translations.h"

using namespace langcheck;
using qel::AppLocale;

namespace {

constexpr AppLocale ko = AppLocale::ko;

// Patterns for Korean texts are written as string pieces and joined with kValue where a screen
// value is involved; this turns the finished string into an expression in one place.
QRegularExpression re(const QString& pattern) { return wordRe(pattern); }

// A value the screen puts in: a literal placeholder, or a sample value of a
// parameterised text ("<name>" or a whole number).
const QString kValue = QStringLiteral("(\\{\\w+\\}|<\\w+>|\\b73\\d\\d\\b)");

}  // namespace

// The tests work on the finished texts, so they need no set-up and keep no fields. Three of them
// run once for each row of their _data slot's counterpart or over fixed lists, and the rest walk
// the whole table. Many of the rules are about neighbouring characters: a moved blank, an added
// particle or a different bracket can fail a test even if the wording is right.
class KoreanTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each form of the table is checked on its own line, so a missing key can be traced to the first
  // line that reports it. Texts found by key in the tests below depend on this one holding.
  void tableHasTheEnglishKeys() {
    LANG_CHECK(sourceTableFaults(ko));
    LANG_CHECK(generatedTableFaults(ko));
    LANG_CHECK(treeFaults(ko));
  }

  // Parameters here may carry a type, as in "${n:int}", while those without one take texts. A name
  // in plain braces, such as {name}, is stored text. Blanks at the ends are part of a quote: "다음에
  // 동의합니다 " and " 및 " are joined with the captions between them, as lookupByDottedKey shows.
  // Similar keys can differ in style: auth.passwordsDontMatch ends in 않습니다 and
  // errors.passwordsDoNotMatch in 않음.
  void quotedTexts() {
    // Texts the product fixes word for word.
    LANG_CHECK(quotedFaults(ko, {
        {"common.loadFailed", "데이터를 불러오지 못했습니다"},
        {"auth.passwordsDontMatch", "비밀번호가 일치하지 않습니다"},
        {"toast.passwordsDontMatch", "비밀번호가 일치하지 않습니다"},
        {"errors.passwordsDoNotMatch", "비밀번호가 일치하지 않음"},
        {"errors.passwordTooWeak", "비밀번호가 너무 약함"},
        {"errors.network", "네트워크 연결 오류"},
        {"help.faqSection.tryDifferentTerm", "다른 검색어를 시도해보세요"},
        {"auth.pleaseFillAllFields", "모든 필드를 입력해주세요"},
        {"auth.forgotPassword", "비밀번호를 잊으셨나요?"},
        {"services.password.forgot", "비밀번호를 잊으셨나요?"},
        {"help.faq.howToConnect.q", "VPN 서버에 어떻게 연결하나요?"},
        {"dialogs.firstUse.subtitle", "다음 조건을 읽고 확인하십시오:"},
        {"profile.signOutConfirmTitle", "로그아웃하시겠습니까?"},
        {"services.rewards.freeDialogTitle", "선물이 도착했어요"},
        {"about.mission", "우리의 사명"},
        {"dnsLeakTest.yourIp", "귀하의 IP 주소"},
        {"order.title", "내 주문"},
        {"order.myOrders", "내 주문"},
        {"dialogs.deleteAccount.deleteButton", "내 계정 삭제"},
        {"services.feedback.history", "내 피드백"},
        {"help.faq.dataEncryption.q", "내 데이터가 암호화되나요?"},
        {"common.confirm", "확인"},
        {"common.cancel", "취소"},
        {"common.updateNow", "지금 업데이트"},
        {"common.close", "닫기"},
        {"common.clear", "지우기"},
        {"common.backHome", "홈으로 돌아가기"},
        {"auth.createAccount", "계정 만들기"},
        {"auth.hidePassword", "비밀번호 숨기기"},
        {"common.copied", "복사됨"},
        {"home.connected", "연결됨"},
        {"home.protected", "보호됨"},
        {"realData.expired", "만료됨"},
        {"home.notProtected", "보호되지 않음"},
        {"home.connecting", "연결 중"},
        {"home.testing", "테스트 중"},
        {"dialogs.firstUse.agree", "동의합니다"},
        {"dialogs.firstUse.disagree", "동의하지 않습니다"},
        {"common.gotIt", "알겠습니다"},
        {"help.searchPlaceholder", "FAQ 검색..."},
        {"auth.guestLoading", "들어가는 중…"},
        {"activity.loading", "로딩 중…"},
        {"profile.bindLoading", "연결 중…"},
        {"auth.passwordTooShort", "비밀번호가 너무 짧습니다 (최소 8자)"},
        {"services.feedback.contentHint", "문제를 설명해 주세요 (5자 이상)"},
        {"help.faqSection.titleWithCount", "FAQ ({count})"},
        {"help.faqSection.noResults", "“{query}”에 대한 검색 결과가 없습니다"},
        {"services.rewards.checkInWonTitle", "출석 체크 완료"},
        {"services.rewards.checkInSuccess", "출석 체크 완료"},
        {"settings.preferences", "환경 설정"},
        {"auth.seconds", "초"},
        {"dialogs.vipRequired.upgrade", "VIP로 업그레이드"},
        {"home.connect", "연결"},
        {"home.disconnect", "연결 해제"},
        {"qelPages.disconnecting", "연결 해제 중"},
        {"qelPages.disconnected", "연결 안 됨"},
        {"dialogs.linePermission.memberLine", "회원 전용 회선"},
        {"servers.route", "경로"},
        {"auth.chipGlobalRoutes", "글로벌 노선"},
        {"history.nodeId", "노드 ID"},
        {"servers.autoSelect", "자동 선택"},
        {"home.smartMode", "스마트 모드"},
        {"home.globalMode", "글로벌 모드"},
        {"settings.routingMode", "라우팅 모드"},
        {"vip.title", "VIP 멤버십"},
        {"realData.planMemberPlain", "회원"},
        {"realData.planFree", "무료 플랜"},
        {"realData.memberPermanent", "평생 회원"},
        {"settings.plans", "요금제"},
        {"payment.title", "결제"},
        {"payment.selectChannel", "결제 수단 선택"},
        {"payment.channels", "결제 채널"},
        {"services.rewards.title", "혜택"},
        {"services.rewards.checkIn", "매일 출석 체크"},
        {"services.rewards.checkInAction", "출석 체크"},
        {"services.rewards.lottery", "행운 추첨"},
        {"announcements.title", "공지사항"},
        {"services.feedback.title", "피드백"},
        {"qelPages.devices", "기기"},
        {"drawer.dnsLeakTest", "DNS 유출 테스트"},
        {"drawer.guestUser", "게스트 사용자"},
        {"profile.bindNow", "계정 연결"},
        {"drawer.inviteFriends", "친구 초대"},
        {"desktop.closeBehavior.title", "창을 닫을 때"},
        {"desktop.tray.speedView", "메뉴 막대에 속도 표시"},
        {"activity.title", "이벤트"},
        {"auth.signIn", "로그인"},
        {"drawer.logout", "로그아웃"},
        {"profile.bound", "연결됨"},
        {"invite.bindSuccess", "연결되었습니다"},
        {"settings.versionWithUpdate", "v${current} (${label}: ${latest})"},
        {"settings.versionLatest", "v${current} (${label})"},
        {"vip.payment.orderCreateFailed", "주문 생성 실패 - ${error}"},
        {"vip.payment.productNotFound", "제품을 찾을 수 없습니다 - ${productId}"},
        {"vip.payment.purchaseFailed", "구매 실패 - ${error}"},
        {"vip.payment.invalidProductId", "잘못된 제품 ID - ${ids}"},
        {"vip.payment.loadProductFailed", "제품 로드 실패 - ${error}"},
        {"vip.payment.paymentFailed", "결제 실패 - ${error}"},
        {"vip.perDay", "${price}/일"},
        {"vip.save", "${amount} 절약"},
        {"vip.buyNow", "지금 구매 · ${price}"},
        {"vip.renewWithPrice", "지금 갱신 · ${price}"},
        {"history.durationHm", "${h:int}시간 ${m:int}분"},
        {"history.durationM", "${m:int}분"},
        {"history.durationS", "${s:int}초"},
        {"history.dayTotal", "${n:int}회 · ${time}"},
        {"about.link", "링크: ${url}"},
        {"dialogs.linePermission.exclusive", "${group} 전용 회선"},
        {"errors.httpFailed", "서비스 요청에 실패했습니다(HTTP ${status:int}). 잠시 후 다시 시도하세요."},
        {"realData.planMember", "${level} 회원"},
        {"realData.memberExpiresOn", "멤버십 만료: ${date}"},
        {"realData.expiresOn", "${date} 만료"},
        {"realData.daysLeft", "${n:int}일"},
        {"realData.hoursLeft", "${n:int}시간"},
        {"realData.devicesOnline", "기기 ${n:int}대 로그인됨"},
        {"realData.devicesUsed", "${limit:int}대 중 ${used:int}대 사용 중"},
        {"realData.lastSeen", "마지막 활동 ${time}"},
        {"services.feedback.replyWith", "답변: ${text}"},
        {"services.rewards.days", "${n:int}일"},
        {"services.rewards.hours", "${n:int}시간"},
        {"services.rewards.minutes", "${n:int}분"},
        {"services.rewards.checkedInDesc", "오늘 출석 완료, 보상: ${n:int}"},
        {"services.rewards.checkInBonus", "오늘 출석 체크하면 ${n:int}을(를) 받을 수 있습니다."},
        {"services.rewards.freeMemberDesc", "${reward} 무료 멤버십을 받으세요."},
        {"services.rewards.claimSuccess", "${reward} 멤버십을 받았습니다"},
        {"services.rewards.lotteryEndsAt", "이번 회차 마감 ${date}"},
        {"services.rewards.lotteryWinners", "당첨자 ${n:int}명"},
        {"services.rewards.lotteryClaimed", "이번 회차에 ${reward}을(를) 받았습니다"},
        {"order.orderIdValue", "주문 번호: ${id}"},
        {"payment.queryFailedWith", "조회 실패: ${message}"},
        {"desktop.tray.connectedTo", "연결됨: ${info}"},
        {"desktop.tray.routeMode", "라우팅: ${mode}"},
        {"desktop.tray.server", "서버: ${name}"},
        {"desktop.tray.connectivityResult", "연결 테스트: ${result}"},
        {"app.version", "버전 {version}"},
        {"dialogs.update.version", "버전 {version}"},
        {"auth.codeSent", "{identifier}(으)로 코드가 전송되었습니다"},
        {"auth.resendIn", "{countdown}초 후 재전송"},
        {"home.switchMode", "{mode}(으)로 전환"},
        {"vip.expiresOn", "{date}에 만료"},
        {"history.serverName", "{country} - {city}"},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"history.duration", "기간: {time}"},
        {"qelPages.removeDeviceDesc", "이 계정에서 {name}을(를) 삭제할까요?"},
        {"app.name", "QEL"},
        {"auth.appName", "Secure VPN"},
        {"drawer.vipBadge", "VIP"},
        {"profile.id", "ID"},
        {"payment.alipay", "Alipay"},
        {"payment.wechat", "WeChat Pay"},
        {"desktop.tray.open", "QEL 열기"},
        {"desktop.tray.quit", "QEL 종료"},
        {"desktop.closeBehavior.quit", "QEL 종료"},
        {"auth.signUpDesc", "안전한 QEL 계정을 만드세요."},
        {"servers.switchWhileConnected", "서버를 선택하면 자동으로 다시 연결됩니다."},
        {"desktop.tunError.helperArchitectureMismatch", "이 빌드는 Intel과 Apple 실리콘을 모두 지원하지 않습니다. 공식 유니버설 설치 파일로 다시 설치하세요."},
        {"auth.welcomeSubtitle", "한 번의 탭으로 가속하고 안전하게 탐색하세요.\n안정적인 글로벌 노선, 언제나 안전한 연결."},
        {"dialogs.firstUse.points.1", "불법 콘텐츠를 배포하거나 금지된 활동에 참여하지 마십시오"},
        {"auth.agreeToTerms", "다음에 동의합니다 "},
        {"auth.termsOfService", "이용 약관"},
        {"auth.and", " 및 "},
        {"auth.privacyPolicy", "개인정보 처리방침"},
        {"auth.termsNoticePrefix", "계속하면 다음에 동의하게 됩니다: "},
        {"auth.noAccount", "계정이 없으신가요? "},
        {"auth.alreadyHaveAccount", "이미 계정이 있으신가요? "},
        {"vip.agreeNotice", "구매 시 동의"},
        {"auth.codeSentTo", "인증 코드 전송됨"},
        {"dnsLeakTest.serversFound", "개의 서버가 감지되었습니다"},
        {"realData.seats", "대"},
        {"auth.identifierPlaceholder", "계정"},
        {"auth.passwordPlaceholder", "비밀번호"},
        {"dialogs.vipRequired.subtitle", "최고의 VPN 경험을"},
        {"home.launchTap", "눌러서 발사"},
        {"home.launchIgniting", "점화 중…"},
        {"home.launchOrbit", "궤도 진입"},
        {"splash.loadingPlugin", "플러그인 불러오는 중..."},
        {"vip.renewNow", "지금 갱신"},
        {"dialogs.linePermission.upgrade", "지금 가입"},
        {"history.sessions", "연결 횟수"},
        {"settings.updateAvailable", "업데이트 가능"},
        {"settings.latest", "최신"},
        {"home.disconnected", "연결 해제"},
    }));
    // Fixed beginnings, endings and phrases of longer texts.
    LANG_CHECK(keysFailing(ko, {"desktop.tunError.helperMissing"}, re("^연결 구성 요소가 없습니다\\."), true));
    // Only the first sentence is fixed, by ^ at the start and the escaped full stop at its end.
    // What follows may be reworded without touching this line.
    LANG_CHECK(keysFailing(ko, {"desktop.tunError.helperLaunchFailed"}, re("^연결 서비스를 시작하지 못했습니다\\."), true));
    // The formal ending 하십시오 stands last with no full stop. The final mark test has no exception
    // for this key, so the English text has to end without one as well.
    LANG_CHECK(keysFailing(ko, {"about.privacySecurityDesc"}, re("자세한 내용은 다음을 참조하십시오$"), true));
    // This text and the next must keep their soft ending 있어요. The speechLevels rows name both, and
    // the blank at the front of each pattern means other words come before the fixed phrase.
    LANG_CHECK(keysFailing(ko, {"dialogs.linePermission.inviteDesc"}, re(" 친구를 초대하면 받을 수 있어요\\.$"), true));
    LANG_CHECK(keysFailing(ko, {"dialogs.linePermission.upgradeDesc"}, re(" 멤버십을 시작하면 연결할 수 있어요\\.$"), true));
    LANG_CHECK(keysFailing(ko, {"help.faq.multipleDevices.a"}, re("'계정 → 기기 세션'에서"), true));
    LANG_CHECK(keysFailing(ko, {"desktop.tunError.installRequired"}, re("'응용 프로그램' 폴더로"), true));
    // The middle dot in 복원·검증 joins two words here. It is the reason this key is passed as an
    // exception to the symbol check in marksLineBreaksAndBlanks.
    LANG_CHECK(keysFailing(ko, {"iap.receiptOwnerMismatch"}, re("복원·검증해야 합니다"), true));
    // No full stop or question mark may come before 시겠습니까, so the question has to be the first
    // sentence, and the blank after its mark requires more text to follow.
    LANG_CHECK(keysFailing(ko, {"dialogs.deleteAccount.infoDesc"}, re("^[^.?]+시겠습니까\\? "), true));
    // The number is fixed, so its sound is known: 18020 is read with a final consonant and takes
    // 을. Only values filled in by the screen need both forms, as particlesAfterValues checks.
    LANG_CHECK(keysFailing(ko, {"desktop.tunError.portOccupied"}, re("포트 18020을"), true));
    // The word to be typed stays in Latin letters with its particle attached. It is read with a
    // final vowel, hence 를 alone.
    LANG_CHECK(keysFailing(ko, {"dialogs.deleteAccount.confirmDesc"}, re("DELETE를"), true));
  }

  void sameAsEnglishAndProductWord() {
    // The two version texts are listed because Korean keeps the ASCII brackets and colon:
    // "v${current} (${label})". The password placeholder is not, since it is the word 비밀번호 and not
    // a row of bullets.
    LANG_CHECK(sameAsEnglishFaults(ko, {"app.name", "auth.appName", "history.serverName", "history.dataTransfer",
                                        "drawer.vipBadge", "profile.id", "payment.alipay", "payment.wechat",
                                        "settings.versionWithUpdate", "settings.versionLatest"}));
    // The keys are the same sixteen as for Japanese, so a text that starts or stops naming the
    // product has to be changed in both tests if it changes in both languages.
    LANG_CHECK(productWordFaults(
        ko, {"app.name", "auth.signUpDesc", "auth.welcomeTitle", "home.globalModeHint", "about.introDesc",
             "help.faq.dataEncryption.a", "servers.autoSelectDesc", "desktop.tunError.helperMissing",
             "desktop.tunError.helperUnreadable", "desktop.tunError.helperInvalidFormat",
             "desktop.tunError.helperIncompatible", "desktop.tunError.installRequired", "desktop.tray.open",
             "desktop.tray.quit", "desktop.closeBehavior.quit", "desktop.closeBehavior.trayDescription"}));
    LANG_CHECK(deleteWordFaults(ko));
  }

  void marksLineBreaksAndBlanks() {
    // The last argument excuses one text, whose middle dot stands between two Korean words and is
    // not a mark taken over from English.
    LANG_CHECK(symbolFaults(ko, {"...", "…", "✓", "✗", "⚠", "↑", "↓", "→", "·"}, {"iap.receiptOwnerMismatch"}));
    LANG_CHECK(controlCharacterFaults(ko));
    // No exception is needed here: auth.termsNoticePrefix ends in a colon and a blank, "됩니다: ",
    // where the Japanese one ends in a full-width colon.
    LANG_CHECK(blankFaults(ko));
    // Final marks follow English, but for three texts whose last sentence
    // stands without a full stop and one title without its exclamation.
    const QStringList noFullStop{"settings.updateCheckFailed", "failure.unexpected", "failure.connection.connectionError"};
    QStringList faults;
    // Each Korean text is set against the English one of the same key, and the faults are reported
    // together after the loop.
    for (const Shown& s : shownTexts(ko)) {
      // Trimming both sides lets endsWith see the mark in captions that end in a blank, such as
      // "계정이 없으신가요? ".
      const QString en = shown(AppLocale::en, s.key).trimmed();
      const QString text = s.text.trimmed();
      // Three dots need no special case, because Korean uses the same ASCII full stop: "FAQ 검색..."
      // and an English text ending in "..." both count as ending in one. Comparing with != reports
      // an added mark as well as a missing one.
      if (en.endsWith(u'.') != text.endsWith(u'.') && !noFullStop.contains(s.key)) faults.append(s.key + ": final full stop differs from English");
      // There is no list of exceptions, as Korean keeps the questions as questions:
      // auth.forgotPassword is "비밀번호를 잊으셨나요?".
      if (en.endsWith(u'?') != text.endsWith(u'?')) faults.append(s.key + ": final question mark differs from English");
      if (en.endsWith(u'!') != text.endsWith(u'!') && s.key != "services.rewards.checkInWonTitle") faults.append(s.key + ": final exclamation mark differs from English");
    }
    LANG_CHECK(faults);
    // The loop passes over these keys whatever they end in, so this line shows that the exception
    // is still needed. A full stop added to one of them fails here.
    LANG_CHECK(keysFailing(ko, noFullStop, re("\\.$"), false));
  }

  // In the bracket pattern the lookbehind finds an opening bracket without a blank before it, and
  // the lookahead lets (으)로 and (를) through. "FAQ ({count})" passes by its blank and "{mode}(으)로
  // 전환" by its particle. A text that begins with a bracket would be reported, since no blank
  // precedes it. The last two alternatives find a blank just inside the brackets.
  void colonsAndParentheses() {
    LANG_CHECK(setFaults("full-width mark", keysMatching(ko, re("[：（），？！。、]")), {}));
    // A colon follows its word and is followed by a blank (or ends the text).
    LANG_CHECK(setFaults("colon spacing", keysMatching(ko, re(" :|:(?! |$)")), {}));
    // An opening parenthesis has a blank before it, except in the double
    // particles and the status code of the HTTP failure.
    LANG_CHECK(setFaults("parenthesis spacing", keysMatching(ko, re("(?<! )\\((?!으\\)로|를\\))|\\( | \\)")),
                         {"errors.httpFailed"}));
    // The key excused above is held to its own form: the bracket follows 했습니다 directly, holds the
    // status as digits, and is closed before the full stop and a blank.
    LANG_CHECK(keysFailing(ko, {"errors.httpFailed"}, re("했습니다\\(HTTP \\d+\\)\\. "), true));
  }

  // The first pattern looks for a particle directly after a value. "{name}을" is a fault, but
  // "{name}을(를)" is let through by the lookahead, and "{mode}(으)로" does not match because a
  // bracket comes first. 에 is not in the list, since it has one form for all words, so "{date}에
  // 만료" is fine.
  void particlesAfterValues() {
    // The screen's value may end in a vowel or a consonant: a particle whose
    // form depends on it is written in both forms.
    LANG_CHECK(setFaults("single-form particle after a value",
                         keysMatching(ko, re(kValue + "(을(?!\\(를\\))|를|이|가|은|는|과|와|로|으로)")), {}));
    // These two checks name the texts that use a double particle. Adding one to another text, or
    // rewording a listed text without it, means changing the list.
    LANG_CHECK(setFaults("(으)로", keysContaining(ko, "(으)로"), {"auth.codeSent", "home.switchMode"}));
    LANG_CHECK(setFaults("을(를)", keysContaining(ko, "을(를)"),
                         {"qelPages.removeDeviceDesc", "services.rewards.checkInBonus", "services.rewards.lotteryClaimed"}));
    // Latin words stand apart from Hangul except for a particle attached to them.
    LANG_CHECK(setFaults("Hangul attached before a Latin word", keysMatching(ko, re("[가-힣][A-Za-z]")), {}));
    QStringList faults;
    // The group takes the whole run of Hangul after a Latin letter. In "VIP로 업그레이드" it is 로; in
    // "QEL 열기" the blank prevents a match. Digits are not in the class, so counters such as "8자"
    // are not affected.
    const QRegularExpression latinThenHangul = re("[A-Za-z]([가-힣]+)");
    // The pattern is tied to the start of the run only, so a particle may have more syllables
    // after it, as 에서는 would. A run that starts with something else, such as 열기, is a fault.
    const QRegularExpression particle = re("^(을|를|이|가|은|는|과|와|로|으로|에서|에|의|도|나|이나)");
    for (const Shown& s : shownTexts(ko)) {
      // A text may hold several Latin words, so all matches are visited. next() moves the iterator
      // on and is called once in each pass; the loop has no other step.
      for (auto it = latinThenHangul.globalMatch(s.text); it.hasNext();) {
        const QString hangul = it.next().captured(1);
        if (!particle.match(hangul).hasMatch()) faults.append(s.key + ": Latin word attached to " + hangul);
      }
    }
    LANG_CHECK(faults);
  }

  // Each row names the texts that may use one form or word. Most of them are exceptions to the
  // usual tone, so new texts normally stay out of these lists, and a row fails if a text slips
  // into its form.
  void speechLevels_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("formal imperative") << "십시오"
                                       << QStringList{"about.privacySecurityDesc", "dialogs.firstUse.subtitle",
                                                      "dialogs.firstUse.points.1"};
    QTest::newRow("formal question") << "시겠습니까"
                                     << QStringList{"profile.signOutConfirmTitle", "dialogs.deleteAccount.infoDesc"};
    // The pattern needs one of six syllables before 요. "도착했어요" matches by 어요, while requests
    // ending in 세요 do not and need no entry.
    QTest::newRow("soft polite") << "(어|아|해|에|예|네)요"
                                 << QStringList{"dialogs.linePermission.inviteDesc", "dialogs.linePermission.upgradeDesc",
                                                "services.rewards.freeDialogTitle"};
    QTest::newRow("formal you") << "귀하" << QStringList{"about.missionDesc", "about.privacySecurityDesc", "dnsLeakTest.yourIp"};
    QTest::newRow("we") << "우리" << QStringList{"about.mission", "about.missionDesc"};
    // The welcome texts say 노선 for what the line permission texts call 회선. wordsBySection guards
    // the other word, so the two must not be unified.
    QTest::newRow("routes of the welcome texts") << "노선"
                                                 << QStringList{"auth.signInDesc", "auth.welcomeSubtitle",
                                                                "auth.chipGlobalRoutes"};
    // 요금제 and 플랜 are both in use: settings.plans reads 요금제 and realData.planFree reads "무료 플랜".
    // The keys for 플랜 are in wordsBySection.
    QTest::newRow("plans") << "요금제"
                           << QStringList{"settings.plans", "vip.noPackages", "order.emptyDesc", "order.viewPlans"};
    // This one text says 인앱 결제. The purchase texts that say 인앱 구매 are limited to their own keys in
    // wordsBySection.
    QTest::newRow("in-app payment") << "인앱 결제" << QStringList{"vip.payment.inAppPurchaseNotAvailable"};
  }

  void speechLevels() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, keys);
    // The row's pattern is used twice, to search the texts and to label the fault.
    LANG_CHECK(setFaults(pattern, keysMatching(ko, re(pattern)), keys));
  }

  void sentenceEndings() {
    // Thirteen requests end in 주세요; statements are formal polite, and
    // questions to the user end in -나요, -가요 or -까요.
    QCOMPARE(keysContaining(ko, "주세요").size(), 13);
    // The character before the final full stop must not be another one, which leaves out texts
    // ending in "...". Both 합니다 and 하세요 satisfy the check below through 다 and 요.
    QStringList statements = keysMatching(ko, re("[^.]\\.$"));
    statements.removeAll("auth.welcomeSubtitle");  // two slogans
    LANG_CHECK(keysFailing(ko, statements, re("(다|요)\\.$"), true));
    // The blank is optional so that captions such as "이미 계정이 있으신가요? " are counted as questions
    // too.
    QStringList questions = keysMatching(ko, re("\\? ?$"));
    questions.removeAll("dnsLeakTest.whatIs");  // a heading
    // 니까 is accepted besides the three softer endings, for formal questions such as "로그아웃하시겠습니까?".
    LANG_CHECK(keysFailing(ko, questions, re("(나요|가요|까요|니까)\\? ?$"), true));
  }

  // These checks limit a word to certain sections but don't demand it of each key there, so a text
  // may drop the word freely. Using it in another section fails.
  void wordsBySection() {
    // The key lists can be extended with << in place; here one single key outside the two sections
    // joins them.
    const QStringList lines = keysUnder({"dialogs.linePermission", "help.faq"}) << "servers.noMatch";
    LANG_CHECK(subsetFaults("회선", keysContaining(ko, "회선"), lines));
    // The same thing is called 제품 in the vip.payment texts and 상품 in the iap texts. The two lines
    // keep each word out of the other's section.
    LANG_CHECK(subsetFaults("제품", keysContaining(ko, "제품"), keysUnder({"vip.payment"})));
    LANG_CHECK(subsetFaults("상품", keysContaining(ko, "상품"), keysUnder({"iap"})));
    LANG_CHECK(subsetFaults("인앱 구매", keysContaining(ko, "인앱 구매"), keysUnder({"iap"}) << "payment.useIap"));
    LANG_CHECK(subsetFaults("평생", keysContaining(ko, "평생"), keysUnder({"realData"})));
    // The list is used twice: below it widens the keys that may say 플랜, and then each of its keys
    // must say it. A text that loses the word has to leave the list.
    const QStringList plan{"vip.choosePlan", "realData.planFree", "payment.packageInvalid", "payment.selectValidPlan",
                           "help.faq.changeSubscription.q"};
    LANG_CHECK(subsetFaults("플랜", keysContaining(ko, "플랜"), keysUnder({"iap"}) << plan));
    LANG_CHECK(keysFailing(ko, plan, re("플랜"), true));
    // Only the spelling without a blank is limited to the splash texts. settings.preferences is
    // written "환경 설정" and does not match.
    LANG_CHECK(subsetFaults("환경설정", keysContaining(ko, "환경설정"), keysUnder({"splash"})));
  }

  // Only the key is fixed and not the length, so the mission text can be reworded as long as it
  // stays the longest.
  void missionIsTheLongestText() {
    int longest = 0;
    QString longestKey;
    for (const Shown& s : shownTexts(ko)) {
      // The comparison is strict, so the first of two equally long texts is kept. With an empty
      // table longestKey stays empty and the test fails instead of passing unnoticed.
      if (s.text.size() > longest) {
        longest = int(s.text.size());
        longestKey = s.key;
      }
    }
    QCOMPARE(longestKey, QStringLiteral("about.missionDesc"));
  }

  // The column types have to agree with those named in QFETCH below. The rows take whole numbers
  // where the text declares int, and strings elsewhere.
  void parameterisedValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("version with update")
        << "settings.versionWithUpdate" << QVariantMap{{"current", "1.2.0"}, {"label", "업데이트 가능"}, {"latest", "1.3.0"}}
        << "v1.2.0 (업데이트 가능: 1.3.0)";
    QTest::newRow("version latest") << "settings.versionLatest" << QVariantMap{{"current", "1.3.0"}, {"label", "최신"}}
                                    << "v1.3.0 (최신)";
    // Values go in by name: used is 2 and limit is 5, and the text puts the limit first, giving
    // "5대 중 2대 사용 중".
    QTest::newRow("devices used") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}} << "5대 중 2대 사용 중";
    QTest::newRow("history hours and minutes") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1시간 5분";
    QTest::newRow("day total") << "history.dayTotal" << QVariantMap{{"n", 3}, {"time", "1시간 5분"}} << "3회 · 1시간 5분";
    // The double particle is fixed text and is not chosen from the value, so this row and the next
    // both end up with 을(를).
    QTest::newRow("lottery claimed, vowel") << "services.rewards.lotteryClaimed" << QVariantMap{{"reward", "7일"}}
                                            << "이번 회차에 7일을(를) 받았습니다";
    QTest::newRow("lottery claimed, consonant") << "services.rewards.lotteryClaimed" << QVariantMap{{"reward", "VIP 3일"}}
                                                << "이번 회차에 VIP 3일을(를) 받았습니다";
    QTest::newRow("HTTP failure") << "errors.httpFailed" << QVariantMap{{"status", 502}}
                                  << "서비스 요청에 실패했습니다(HTTP 502). 잠시 후 다시 시도하세요.";
    QTest::newRow("devices online") << "realData.devicesOnline" << QVariantMap{{"n", 2}} << "기기 2대 로그인됨";
    QTest::newRow("winners") << "services.rewards.lotteryWinners" << QVariantMap{{"n", 3}} << "당첨자 3명";
  }

  void parameterisedValues() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, expected);
    const auto text = tree(ko)[key].call(args);
    // On success there is no error to ask for a message, so an empty string is used. If the call
    // failed, the test ends here and the result is not read.
    QVERIFY2(text.has_value(), qPrintable(text ? QString() : text.error().message()));
    QCOMPARE(*text, expected);
  }

  // text() returns plain braces untouched, as the first line shows with {name}. A misspelt key and
  // the name of a group both give null and not some nearby text.
  void lookupByDottedKey() {
    const qel::Translations& t = tree(ko);
    QCOMPARE(t["qelPages.removeDeviceDesc"].text(), QStringLiteral("이 계정에서 {name}을(를) 삭제할까요?"));
    // Button and status share one wording in the home section, while qelPages.disconnected has its
    // own. Changing either home text alone fails here.
    QCOMPARE(t["home.disconnect"].text(), t["home.disconnected"].text());
    QCOMPARE(t["qelPages.disconnected"].text(), QStringLiteral("연결 안 됨"));
    QVERIFY(t["home.disconect"].isNull());
    QVERIFY(t["dialogs.firstUse.points"].isNull());
    const QString subtitle = t["auth.welcomeSubtitle"].text();
    QCOMPARE(subtitle.count(u'\n'), 1);
    // A blank beside the line break would be invisible on screen but is refused on both sides. The
    // count above makes sure that there is exactly one break.
    QVERIFY(!subtitle.contains(QStringLiteral(" \n")) && !subtitle.contains(QStringLiteral("\n ")));
    // The sign-up consent line, joined in the English order.
    QCOMPARE(t["auth.agreeToTerms"].text() + t["auth.termsOfService"].text() + t["auth.and"].text() +
                 t["auth.privacyPolicy"].text(),
             QStringLiteral("다음에 동의합니다 이용 약관 및 개인정보 처리방침"));
  }

  void glyphs() { LANG_CHECK(missingGlyphFaults(ko, QStringLiteral("Noto Sans CJK KR"))); }

  // One known key and its text are enough for this check. It is called without LANG_CHECK, unlike
  // the glyph check above, so its result is not handled here.
  void selectable() { checkSelectable(ko, QStringLiteral("desktop.tray.open"), QStringLiteral("QEL 열기")); }
};

// This defines main for the Korean tests, so they are a program apart from the Japanese ones. The
// moc file has to follow the class, which is declared in this source file.
QTEST_MAIN(KoreanTextsTest)
#include "tst_ko.moc"
