// The generator refuses tables that would break the key set or a text's
// contract, and names the file, the key and the reason.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built generator as a child process on small tables in a temporary folder, and judges it
// by its exit code, its standard error and the files it leaves.
class GeneratorTest : public QObject {
  Q_OBJECT

 private:
  // An exitCode of -1 means that the generator crashed or did not finish. It is kept apart from 1,
  // the code of a refusal, so a crash cannot pass for a refused table.
  struct Run {
    int exitCode;
    QString errors;
  };

  // The generator takes the output folder first and the tables after it. The "out" folder is not
  // created here.
  static Run generate(const QTemporaryDir& dir, const QStringList& tables) {
    QProcess p;
    p.start(QStringLiteral(QEL_I18N_GEN), QStringList{dir.filePath("out")} + tables);
    // waitForFinished() also returns false when the program could not be started, so a wrong path
    // ends here too.
    if (!p.waitForFinished(60000)) return {-1, QStringLiteral("did not finish")};
    // After a crash exitCode() has no valid meaning, so it is read only after a normal exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
  }

  // JSON written with single quotes, to keep the samples readable here.
  static QByteArray json(const char* singleQuoted) { return QByteArray(singleQuoted).replace('\'', '"'); }

  // The file is closed when f goes out of scope, so the content is on disk before the generator
  // starts. The name matters as well, because the generator takes the language from it. An empty
  // path is returned if the file cannot be opened.
  static QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(content);
    return f.fileName();
  }

 private slots:
  void acceptsAPartialLanguageTable() {
    QTemporaryDir dir;
    // Two keys are enough, since a language table may leave keys out; the text with a parameter
    // has to keep the name English uses, status.
    const QString de = write(dir, "de.json", json("{'errors': {'network': 'Netzwerkfehler', "
                                                  "'httpFailed': 'Anfrage fehlgeschlagen: HTTP ${status}'}}"));
    const Run run = generate(dir, {QStringLiteral(QEL_EN_TABLE), de});
    // Compared before the exit code, so that a failing run shows the generator's own message.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);
    QFile source(dir.filePath("out/translations.cpp"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll();
    QVERIFY(text.contains("kTableDe"));
    QVERIFY(text.contains("u\"Netzwerkfehler\""));
    QVERIFY(QFile::exists(dir.filePath("out/translations.h")));
  }

  // Each row spoils one thing in a German table, except the last, where only the file name is
  // wrong. The keys are those of the real English table, so renaming one there means changing the
  // rows that use it.
  void refusesLanguageTables_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown key") << "de.json" << json("{'errors': {'nope': 'x'}}")
                                 << "errors.nope: not in the English table";
    // The number of parameters still matches; the name alone, code instead of status, is reason
    // enough to refuse the text.
    QTest::newRow("renamed parameter") << "de.json" << json("{'errors': {'httpFailed': 'HTTP ${code}'}}")
                                       << "errors.httpFailed: parameters differ from English";
    QTest::newRow("dropped parameter") << "de.json" << json("{'errors': {'httpFailed': 'HTTP'}}")
                                       << "errors.httpFailed: parameters differ from English";
    QTest::newRow("parameter in a plain text") << "de.json" << json("{'errors': {'network': '${x}'}}")
                                               << "errors.network: parameters differ from English";
    QTest::newRow("parameter kind") << "de.json"
                                    << json("{'realData': {'planMember': '${level:int} Mitglied'}}")
                                    << "realData.planMember: parameter kind differs from English";
    // Braces without a dollar sign are plain text, not a parameter, yet they too have to match the
    // English text.
    QTest::newRow("literal placeholder") << "de.json" << json("{'app': {'version': 'Version {v}'}}")
                                         << "app.version: literal placeholders differ from English";
    // Leaving out a whole key is allowed, but a list that is given needs its full length: here 1
    // text stands against 4.
    QTest::newRow("list length") << "de.json" << json("{'dialogs': {'firstUse': {'points': ['a']}}}")
                                 << "dialogs.firstUse.points: is a list of 4 texts in English";
    QTest::newRow("text for a section") << "de.json" << json("{'errors': 'x'}")
                                        << "errors: is a section in English";
    QTest::newRow("empty text") << "de.json" << json("{'errors': {'network': ''}}")
                                << "errors.network: empty text";
    // Many JSON parsers silently keep just one of two equal names, so the generator has to notice
    // this itself. The message gives the bare name, not the full key.
    QTest::newRow("name twice") << "de.json" << json("{'errors': {'network': 'a', 'network': 'b'}}")
                                << "network: name given twice in one object";
    QTest::newRow("not JSON") << "de.json" << json("{'errors': ") << "is not valid JSON";
    QTest::newRow("unknown language") << "pt.json" << QByteArray("{}") << "not a table of a display language";
  }

  void refusesLanguageTables() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = write(dir, file, content);
    const Run run = generate(dir, {QStringLiteral(QEL_EN_TABLE), path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
    // The message has to name the file too, as one run can take several tables.
    QVERIFY2(run.errors.contains(file), qPrintable(run.errors));
    // The English table in this run is good, but a refused run must still write no source, or a
    // build could go on with half a result.
    QVERIFY(!QFile::exists(dir.filePath("out/translations.cpp")));
  }

  // These tables are run as en.json on their own, so the rows cover the rules English itself has
  // to meet, with no other table to compare against.
  void refusesEnglishTables_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text at the top") << json("{'a': 'x'}") << "a: the top level holds sections only";
    QTest::newRow("unclosed parameter") << json("{'a': {'b': 'x ${n'}}") << "a.b: unclosed";
    QTest::newRow("parameter twice") << json("{'a': {'b': '${n} ${n}'}}") << "a.b: parameter \"n\" used twice";
    QTest::newRow("unknown kind") << json("{'a': {'b': '${n:real}'}}") << "a.b: unknown parameter kind";
    // The key a.b.c.d.e.f has 6 segments, one more than the limit of 5.
    QTest::newRow("too deep") << json("{'a': {'b': {'c': {'d': {'e': {'f': 'x'}}}}}}")
                              << "a.b.c.d.e.f: a key has 2 to 5 segments";
    // The name breaks the rule twice, with a capital first letter and a hyphen.
    QTest::newRow("not an identifier") << json("{'a': {'B-c': 'x'}}") << "lowerCamelCase";
    QTest::newRow("number") << json("{'a': {'b': 1}}") << "a.b: values are texts";
  }

  void refusesEnglishTables() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const Run run = generate(dir, {write(dir, "en.json", content)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
  }

  void englishIsRequired() {
    QTemporaryDir dir;
    // An empty object is a valid German table, as it merely leaves out every key, so the missing
    // English table is the only reason to refuse this run.
    const Run run = generate(dir, {write(dir, "de.json", "{}")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.errors.contains("en.json is required"));
  }

  void literalDollarBraceStaysText() {
    QTemporaryDir dir;
    const Run run = generate(dir, {write(dir, "en.json", json("{'a': {'b': 'cost $${x} and $5'}}"))});
    QCOMPARE(run.exitCode, 0);
    QFile source(dir.filePath("out/translations.cpp"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // "$${" stands for a literal "${", and a dollar sign before anything else stays as it is. The
    // text "cost $${x} and $5" thus becomes "cost ${x} and $5", and 16 is the length after that
    // replacement.
    QVERIFY(source.readAll().contains("u\"cost ${x} and $5\", 16, -1"));
  }
};

QTEST_GUILESS_MAIN(GeneratorTest)
#include "tst_generator.moc"
