// The English table as the generated lookup sees it: its key set, kinds,
// parameters, literal placeholders and exact texts, and how the lookup
// answers unknown keys and refuses bad calls.

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qel;

// Pins the English texts from two sides: the raw catalogue supplies the keys and sections, and the
// lookup by dotted key must then answer for them with a plain text or a parameterised entry. Qt
// Test runs a slot that has a twin ending in _data once per row of that twin, and QFETCH reads the
// columns by name, so names and types must agree in both. Counts are kept for the whole table and
// per root section, so a new key needs edits in more than one slot. The slots pass nothing to each
// other and can run in any order.
class TextTableTest : public QObject {
  Q_OBJECT

 private:
  // The language is named in the call, so the checks do not rest on a current language. The
  // reference points into the settings object, and no slot owns or frees it.
  static const Translations& en() { return LocaleSettings::instance().translationsOf(AppLocale::en); }

  // Copies the keys out of the catalogue's raw array in array order, with keyCount as the only
  // bound. Repeats are kept, which keySetShape needs in order to notice them.
  static QStringList allKeys() {
    QStringList keys;
    const TextCatalog& c = textCatalog();
    for (int i = 0; i < c.keyCount; ++i) keys.append(QString::fromLatin1(c.keys[i].key));
    return keys;
  }

  // Returns the placeholders with their braces, in the order they stand in the text, repeats
  // included. A name starts with a letter and goes on with letters or digits, so {version} is
  // found while {0} and {user_name} are passed over. Callers check isText() first, so
  // parameterised entries do not come here.
  static QStringList placeholdersOf(const QString& text) {
    static const QRegularExpression re(QStringLiteral("\\{[A-Za-z][A-Za-z0-9]*\\}"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) out.append(it.next().captured(0));
    return out;
  }

 private slots:
  // The totals are fixed numbers. A key added to or taken from the table must be followed here, in
  // sectionKeyCounts_data and, if it is parameterised, in parameterNames_data.
  void keySetShape() {
    const QStringList keys = allKeys();
    QCOMPARE(keys.size(), 775);
    QCOMPARE(kTextKeyCount, 775);
    // A set drops repeats, so one key listed twice would leave 774 here while the list still had
    // 775.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 775);

    int texts = 0;
    int parameterised = 0;
    int withPlaceholder = 0;
    for (const QString& k : keys) {
      const QStringList segments = k.split(u'.');
      // Two segments are the least, a root section and a name, as in errors.network. List items
      // are keys of their own and are split too: dialogs.firstUse.points.0 has four segments.
      QVERIFY2(segments.size() >= 2 && segments.size() <= 5, qPrintable(k));
      QVERIFY2(k.size() <= 50, qPrintable(k));
      const TextEntry e = en()[k];
      // Has to come before the kind is asked for: a null entry that is not a text would fall into
      // the else branch and be counted as parameterised.
      QVERIFY2(!e.isNull(), qPrintable(k));
      if (e.isText()) {
        ++texts;
        QVERIFY2(!e.text().isEmpty(), qPrintable(k));
        // Counts texts, not placeholders: history.serverName holds two and adds one.
        if (!placeholdersOf(e.text()).isEmpty()) ++withPlaceholder;
      } else {
        ++parameterised;
      }
    }
    // The first two totals cover the whole table, 731 + 44 = 775. The 12 are part of the 731, and
    // each has its own row in literalPlaceholders_data.
    QCOMPARE(texts, 731);
    QCOMPARE(parameterised, 44);
    QCOMPARE(withPlaceholder, 12);
  }

  void sections() {
    const TextCatalog& c = textCatalog();
    QCOMPARE(c.sectionCount, 64);
    QStringList roots;
    for (int i = 0; i < c.sectionCount; ++i) {
      const QString path = QString::fromLatin1(c.sections[i].path);
      // A path with a dot is a nested section, such as dialogs.update. Leaving those out reduces
      // the 64 sections to the 28 roots below.
      if (!path.contains(u'.')) roots.append(path);
    }
    // Lists are compared by position, so a root that moves within the catalogue fails just like
    // one that is added or renamed.
    const QStringList expected{"app",      "common",  "auth",     "home",          "settings", "vip",
                               "order",    "payment", "history",  "announcements", "about",    "help",
                               "drawer",   "servers", "activity", "invite",        "profile",  "toast",
                               "dialogs",  "errors",  "failure",  "splash",        "dnsLeakTest",
                               "qelPages", "realData", "services", "iap",          "desktop"};
    QCOMPARE(roots, expected);
  }

  void sectionKeyCounts_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("parameterised");
    QTest::addColumn<int>("placeholders");
    // The columns add up to the totals in keySetShape: 775 keys, 44 parameterised and 12 texts
    // with placeholders. A failure here therefore narrows a wrong total down to one root section.
    // A new root needs its own row.
    const struct { const char* s; int k, p, l; } rows[] = {
        {"app", 2, 0, 1},       {"common", 26, 0, 0},       {"auth", 77, 0, 2},     {"home", 37, 0, 1},
        {"settings", 33, 2, 0}, {"vip", 41, 10, 1},         {"order", 21, 1, 0},    {"payment", 35, 1, 0},
        {"history", 28, 4, 3},  {"announcements", 6, 0, 0}, {"about", 13, 1, 0},    {"help", 40, 0, 2},
        {"drawer", 14, 0, 0},   {"servers", 14, 0, 0},      {"activity", 15, 0, 0}, {"invite", 1, 0, 0},
        {"profile", 22, 0, 0},  {"toast", 4, 0, 0},         {"dialogs", 57, 1, 1},  {"errors", 54, 1, 0},
        {"failure", 6, 0, 0},   {"splash", 20, 0, 0},       {"dnsLeakTest", 21, 0, 0}, {"qelPages", 33, 0, 1},
        {"realData", 23, 8, 0}, {"services", 69, 11, 0},    {"iap", 29, 0, 0},      {"desktop", 34, 4, 0},
    };
    for (const auto& r : rows) QTest::newRow(r.s) << QString::fromLatin1(r.s) << r.k << r.p << r.l;
  }

  void sectionKeyCounts() {
    QFETCH(QString, section);
    QFETCH(int, keys);
    QFETCH(int, parameterised);
    QFETCH(int, placeholders);
    int k = 0, p = 0, l = 0;
    for (const QString& key : allKeys()) {
      // Compares the whole first segment and so takes in nested sections at any depth:
      // dialogs.update.version counts for dialogs.
      if (key.section(u'.', 0, 0) != section) continue;
      ++k;
      const TextEntry e = en()[key];
      if (e.isParameterised()) ++p;
      if (e.isText() && !placeholdersOf(e.text()).isEmpty()) ++l;
    }
    QCOMPARE(k, keys);
    QCOMPARE(p, parameterised);
    QCOMPARE(l, placeholders);
  }

  void parameterNames_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("names");  // in name order
    QTest::addColumn<QStringList>("integers");
    // Holds one row for each of the 44 parameterised keys. Names left out of ints are expected to
    // be Text, as time is in history.dayTotal, where only n is an integer. An entry of ints must
    // also stand in names, because parameterNames loops over names alone.
    const struct { const char* key; QStringList names; QStringList ints; } rows[] = {
        {"settings.versionWithUpdate", {"current", "label", "latest"}, {}},
        {"settings.versionLatest", {"current", "label"}, {}},
        {"vip.payment.orderCreateFailed", {"error"}, {}},
        {"vip.payment.productNotFound", {"productId"}, {}},
        {"vip.payment.purchaseFailed", {"error"}, {}},
        {"vip.payment.invalidProductId", {"ids"}, {}},
        {"vip.payment.loadProductFailed", {"error"}, {}},
        {"vip.payment.paymentFailed", {"error"}, {}},
        {"vip.perDay", {"price"}, {}},
        {"vip.save", {"amount"}, {}},
        {"vip.buyNow", {"price"}, {}},
        {"vip.renewWithPrice", {"price"}, {}},
        {"order.orderIdValue", {"id"}, {}},
        {"payment.queryFailedWith", {"message"}, {}},
        {"history.durationHm", {"h", "m"}, {"h", "m"}},
        {"history.durationM", {"m"}, {"m"}},
        {"history.durationS", {"s"}, {"s"}},
        {"history.dayTotal", {"n", "time"}, {"n"}},
        {"about.link", {"url"}, {}},
        {"dialogs.linePermission.exclusive", {"group"}, {}},
        {"errors.httpFailed", {"status"}, {"status"}},
        {"realData.planMember", {"level"}, {}},
        {"realData.memberExpiresOn", {"date"}, {}},
        {"realData.expiresOn", {"date"}, {}},
        {"realData.daysLeft", {"n"}, {"n"}},
        {"realData.hoursLeft", {"n"}, {"n"}},
        {"realData.devicesOnline", {"n"}, {"n"}},
        {"realData.devicesUsed", {"limit", "used"}, {"limit", "used"}},
        {"realData.lastSeen", {"time"}, {}},
        {"services.feedback.replyWith", {"text"}, {}},
        {"services.rewards.days", {"n"}, {"n"}},
        {"services.rewards.hours", {"n"}, {"n"}},
        {"services.rewards.minutes", {"n"}, {"n"}},
        {"services.rewards.checkedInDesc", {"n"}, {"n"}},
        {"services.rewards.checkInBonus", {"n"}, {"n"}},
        {"services.rewards.freeMemberDesc", {"reward"}, {}},
        {"services.rewards.claimSuccess", {"reward"}, {}},
        {"services.rewards.lotteryEndsAt", {"date"}, {}},
        {"services.rewards.lotteryWinners", {"n"}, {"n"}},
        {"services.rewards.lotteryClaimed", {"reward"}, {}},
        {"desktop.tray.connectedTo", {"info"}, {}},
        {"desktop.tray.routeMode", {"mode"}, {}},
        {"desktop.tray.server", {"name"}, {}},
        {"desktop.tray.connectivityResult", {"result"}, {}},
    };
    for (const auto& r : rows) QTest::newRow(r.key) << QString::fromLatin1(r.key) << r.names << r.ints;
  }

  void parameterNames() {
    QFETCH(QString, key);
    QFETCH(QStringList, names);
    QFETCH(QStringList, integers);
    const TextEntry e = en()[key];
    QVERIFY(e.isParameterised());
    // Order counts as well as content. The typed methods take their arguments in this same order,
    // so realData.devicesUsed lists limit before used although its sentence shows used first.
    QCOMPARE(e.parameterNames(), names);
    for (const QString& n : names) {
      const ParamKind expected = integers.contains(n) ? ParamKind::Integer : ParamKind::Text;
      // The expected kind is wrapped in an optional so that an empty answer, for a name the entry
      // does not know, fails the comparison.
      QCOMPARE(e.parameterKind(n), std::optional<ParamKind>(expected));
    }
  }

  void literalPlaceholders_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("placeholders");
    // These braces belong to the plain text, and the lookup hands them out unfilled. Placeholders
    // are listed in text order, not name order: history.serverName has {country} before {city}.
    QTest::newRow("app.version") << "app.version" << QStringList{"{version}"};
    QTest::newRow("auth.codeSent") << "auth.codeSent" << QStringList{"{identifier}"};
    QTest::newRow("auth.resendIn") << "auth.resendIn" << QStringList{"{countdown}"};
    QTest::newRow("home.switchMode") << "home.switchMode" << QStringList{"{mode}"};
    QTest::newRow("vip.expiresOn") << "vip.expiresOn" << QStringList{"{date}"};
    QTest::newRow("history.serverName") << "history.serverName" << QStringList{"{country}", "{city}"};
    QTest::newRow("history.dataTransfer") << "history.dataTransfer" << QStringList{"{upload}", "{download}"};
    QTest::newRow("history.duration") << "history.duration" << QStringList{"{time}"};
    QTest::newRow("titleWithCount") << "help.faqSection.titleWithCount" << QStringList{"{count}"};
    QTest::newRow("noResults") << "help.faqSection.noResults" << QStringList{"{query}"};
    QTest::newRow("dialogs.update.version") << "dialogs.update.version" << QStringList{"{version}"};
    QTest::newRow("removeDeviceDesc") << "qelPages.removeDeviceDesc" << QStringList{"{name}"};
  }

  void literalPlaceholders() {
    QFETCH(QString, key);
    QFETCH(QStringList, placeholders);
    const TextEntry e = en()[key];
    QVERIFY(e.isText());
    QCOMPARE(placeholdersOf(e.text()), placeholders);
  }

  void exactTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The rows favour texts that are easily damaged: symbols outside ASCII, a line break, spaces
    // at the ends as in " and ", list items, and pairs that are nearly alike, such as
    // "Email/Phone" and "Phone/Email". The comparison is exact, so a trimmed space fails.
    const struct { const char* key; const char* text; } rows[] = {
        {"errors.network", "Network connection error"},
        {"errors.connectNotEstablished", "Connection not established. Check the route or permissions and try again."},
        {"app.name", "QEL"},
        {"app.version", "Version {version}"},
        {"splash.configLoaded", "Configuration loaded ✓"},
        {"splash.userInfoFailed", "User info refresh failed ✗"},
        {"splash.initFailed", "Initialization failed ✗"},
        {"splash.networkTimeout", "Network permission check timeout ⚠"},
        {"splash.apiFailed", "API domain check failed ⚠"},
        {"splash.initializing", "Initializing"},
        {"desktop.webview.loadingInWindow", "Loading the page in a separate window…"},
        {"desktop.tray.quit", "Quit QEL"},
        {"desktop.closeBehavior.quit", "Quit QEL"},
        {"help.faqSection.noResults", "No results found for “{query}”"},
        {"help.faq.multipleDevices.a", "Yes. How many devices can be signed in at once depends on your account tier. "
                                       "See and remove devices under Account → Device sessions."},
        {"history.dataTransfer", "↑ {upload} / ↓ {download}"},
        {"auth.passwordPlaceholder", "••••••••"},
        {"auth.welcomeSubtitle", "One tap to speed up, browse privately.\nStable global routes, always secure."},
        {"auth.agreeToTerms", "I agree to the "},
        {"auth.and", " and "},
        {"auth.identifierPlaceholder", "Email/Phone"},
        {"auth.emailOrPhonePlaceholder", "Phone/Email"},
        {"dialogs.firstUse.points.0", "Use is limited to lawful purposes only"},
        {"dialogs.firstUse.points.3", "Service may be terminated for violations"},
        {"services.rewards.checkInRewardCaption", "Membership time"},
        {"services.rewards.rewardCaption", "Membership time"},
        {"vip.payment.purchaseFailed2", "Purchase failed"},
        {"payment.queryFailed", "Check failed"},
        {"activity.openInBrowser", "Open in browser"},
        {"common.retry", "Retry"},
    };
    // Keys are plain ASCII, so Latin-1 is enough for them. The texts hold characters such as "…"
    // and "✓", which come out right only when the bytes are read as UTF-8.
    for (const auto& r : rows) QTest::newRow(r.key) << QString::fromLatin1(r.key) << QString::fromUtf8(r.text);
  }

  void exactTexts() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    const TextEntry e = en()[key];
    QVERIFY(e.isText());
    QCOMPARE(e.text(), text);
  }

  void joinedTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("text");
    QTest::newRow("httpFailed") << "errors.httpFailed" << QVariantMap{{"status", 502}}
                                << "Service request failed (HTTP 502). Please try again later.";
    // A whole number held in a double is accepted for an integer parameter and printed without a
    // fraction, 404.0 as 404. The limit of this is in refusedCalls_data, where 1.5 is refused.
    QTest::newRow("httpFailed from QML") << "errors.httpFailed" << QVariantMap{{"status", 404.0}}
                                         << "Service request failed (HTTP 404). Please try again later.";
    // Arguments are matched by name: used gives the 2 and limit the 5, whatever order the map
    // holds them in.
    QTest::newRow("devicesUsed") << "realData.devicesUsed" << QVariantMap{{"used", 2}, {"limit", 5}}
                                 << "2 of 5 devices used";
    QTest::newRow("devicesOnline") << "realData.devicesOnline" << QVariantMap{{"n", 2}} << "2 devices signed in";
    QTest::newRow("durationHm") << "history.durationHm" << QVariantMap{{"h", 1}, {"m", 5}} << "1 h 5 min";
    QTest::newRow("durationS") << "history.durationS" << QVariantMap{{"s", 40}} << "40 s";
    QTest::newRow("dayTotal") << "history.dayTotal" << QVariantMap{{"n", 3}, {"time", "1 h 5 min"}}
                              << QString::fromUtf8("Connections: 3 · 1 h 5 min");
    QTest::newRow("versionWithUpdate")
        << "settings.versionWithUpdate"
        << QVariantMap{{"current", "1.2.0"}, {"label", "Update Available"}, {"latest", "1.3.0"}}
        << "v1.2.0 (Update Available: 1.3.0)";
    QTest::newRow("versionLatest") << "settings.versionLatest" << QVariantMap{{"current", "1.2.0"}, {"label", "Latest"}}
                                   << "v1.2.0 (Latest)";
    // The price is a Text parameter, so the currency sign comes in with the value; the table adds
    // only "/day".
    QTest::newRow("perDay") << "vip.perDay" << QVariantMap{{"price", QString::fromUtf8("¥1")}}
                            << QString::fromUtf8("¥1/day");
    QTest::newRow("buyNow") << "vip.buyNow" << QVariantMap{{"price", QString::fromUtf8("¥30")}}
                            << QString::fromUtf8("Buy now · ¥30");
    QTest::newRow("paymentFailed") << "vip.payment.paymentFailed" << QVariantMap{{"error", "timeout"}}
                                   << "Payment failed - timeout";
    QTest::newRow("checkInBonus") << "services.rewards.checkInBonus" << QVariantMap{{"n", 3}}
                                  << "Check in today to earn 3.";
    QTest::newRow("minutes") << "services.rewards.minutes" << QVariantMap{{"n", 30}} << "30 min";
    QTest::newRow("connectivityResult") << "desktop.tray.connectivityResult" << QVariantMap{{"result", "OK"}}
                                        << "Connectivity test: OK";
    QTest::newRow("exclusive") << "dialogs.linePermission.exclusive" << QVariantMap{{"group", "VIP"}}
                               << "VIP exclusive line";
    // Values are put in as they are and not searched for parameters again. A second pass would
    // find {name} inside the value and replace it.
    QTest::newRow("braces in a value stay") << "desktop.tray.server" << QVariantMap{{"name", "${name}"}}
                                            << "Server: ${name}";
  }

  void joinedTexts() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(QString, text);
    const auto result = en()[key].call(args);
    // The conditional reads error() only when there is no value, so the line holds even where the
    // macro evaluates its description on success.
    QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error().message()));
    QCOMPARE(*result, text);
  }

  void refusedCalls_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("parameter");
    using R = InvalidTextCall::Reason;
    // The reason is stored as an int, so refusedCalls casts the enum the same way before
    // comparing. The parameter column is the name the error must blame.
    QTest::newRow("missing") << "errors.httpFailed" << QVariantMap{} << int(R::MissingParameter) << "status";
    QTest::newRow("one of two missing") << "realData.devicesUsed" << QVariantMap{{"used", 2}}
                                        << int(R::MissingParameter) << "limit";
    QTest::newRow("unknown beside the right one")
        << "errors.httpFailed" << QVariantMap{{"status", 502}, {"code", 1}} << int(R::UnknownParameter) << "code";
    // Two things are wrong here: Status is unknown and status is absent. The expected answer is
    // the unknown name, so unknown names must be looked for before absent ones.
    QTest::newRow("wrong case") << "errors.httpFailed" << QVariantMap{{"Status", 502}} << int(R::UnknownParameter)
                                << "Status";
    // A string is not converted, even though "502" would read as a number.
    QTest::newRow("text for an integer") << "errors.httpFailed" << QVariantMap{{"status", "502"}}
                                         << int(R::NotAnInteger) << "status";
    QTest::newRow("fraction for an integer") << "history.durationM" << QVariantMap{{"m", 1.5}}
                                             << int(R::NotAnInteger) << "m";
    // A plain text refuses call() even with no arguments. No parameter is at fault, so the
    // reported name is empty.
    QTest::newRow("plain text called") << "errors.network" << QVariantMap{} << int(R::NotParameterised) << "";
  }

  void refusedCalls() {
    QFETCH(QString, key);
    QFETCH(QVariantMap, args);
    QFETCH(int, reason);
    QFETCH(QString, parameter);
    // The refusal must be the same in each language of the list, which is why reason, parameter
    // and key are compared and the message only has to be non-empty.
    for (AppLocale l : kAppLocales) {
      const auto result = LocaleSettings::instance().translationsOf(l)[key].call(args);
      QVERIFY(!result.has_value());
      QCOMPARE(int(result.error().reason), reason);
      QCOMPARE(result.error().parameter, parameter);
      QCOMPARE(result.error().key, key);
      QVERIFY(!result.error().message().isEmpty());
    }
  }

  void unknownKeysGiveNothing_data() {
    QTest::addColumn<QString>("key");
    // Only complete keys count. Sections and the list as a whole have no entry, although list
    // items do: points.0 to points.3 exist, so points.4 is the first one past the end. The lookup
    // neither trims spaces nor ignores case, and "a" and "zzz" fall outside the sorted range at
    // either end.
    QTest::newRow("empty") << "";
    QTest::newRow("root section") << "errors";
    QTest::newRow("nested section") << "dialogs.update";
    QTest::newRow("whole list") << "dialogs.firstUse.points";
    QTest::newRow("past the list") << "dialogs.firstUse.points.4";
    QTest::newRow("wrong case") << "Errors.network";
    QTest::newRow("trailing space") << "errors.network ";
    QTest::newRow("empty segment") << "errors..network";
    QTest::newRow("leaf plus more") << "errors.network.x";
    QTest::newRow("before the first key") << "a";
    QTest::newRow("after the last key") << "zzz";
  }

  void unknownKeysGiveNothing() {
    QFETCH(QString, key);
    for (AppLocale l : kAppLocales) {
      const TextEntry e = LocaleSettings::instance().translationsOf(l)[key];
      QVERIFY(e.isNull());
      QCOMPARE(e.kind(), TextEntry::Kind::Nothing);
      // An entry that found nothing can still be asked for its text and gives an empty string.
      QVERIFY(e.text().isEmpty());
    }
  }

  // keySetShape asks only that a key finds something. Comparing the entry's own key also catches a
  // search that stops at a neighbour, such as vip.payment.purchaseFailed for
  // vip.payment.purchaseFailed2.
  void everyKeyIsFoundByItsOwnText() {
    // The lookup searches a sorted index; every key must land on itself.
    for (const QString& k : allKeys()) QCOMPARE(en()[k].key(), k);
  }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TextTableTest)
#include "tst_text_table.moc"
