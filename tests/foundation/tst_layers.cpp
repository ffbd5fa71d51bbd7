// The source tree is layered: foundation, vpn_core, core, feature, bootstrap,
// main.cpp. A file may include (and a module may link) only its own layer and
// the ones below it. This test reads the tree and names every place where the
// direction runs back up, so a misplaced include fails here and not later as
// a tangle nobody can untie.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A layer's rank is its index here, and a dependency is an offence when its target has the larger
// index. Reordering this list therefore changes the rule itself. main.cpp is a file name, not a
// folder; being last, it may include everything and nothing else may include it.
const QStringList kLayers = {QStringLiteral("foundation"), QStringLiteral("vpn_core"), QStringLiteral("core"),
                             QStringLiteral("feature"),    QStringLiteral("bootstrap"), QStringLiteral("main.cpp")};

// The text tree is generated at build time by the localization module, so it
// sits in the core layer although it lives in the build folder.
int layerOfTopName(const QString& top)
{
    if (top == QLatin1String("gen"))
        return kLayers.indexOf(QStringLiteral("core"));
    // A name not in the list gives -1, which callers must sort out before they use the result as
    // an index into kLayers.
    return kLayers.indexOf(top);
}

// Layer of a path relative to src/ ("core/api/x.h"); -1 when it names none.
int layerOfSrcPath(const QString& rel)
{
    // Only the first segment counts: "core/api/x.h" gives "core", so 2. "main.cpp" has no slash
    // and is its own first segment, so 5. A path that starts with ".." gives -1.
    return layerOfTopName(rel.section(QLatin1Char('/'), 0, 0));
}

struct Offence {
    QString file;  // relative to the tree root
    // Stays 0 when the offence is about the file as a whole; lines of text count from 1.
    int line = 0;
    QString target;  // the included path or linked module, as written
    QString reason;
    // Target and reason go in through one arg() call, so a percent sign and digit in an include
    // path cannot be taken for the reason's place marker. The checker's cases compare this string
    // character by character.
    QString text() const { return QStringLiteral("%1:%2: %3 (%4)").arg(file).arg(line).arg(target, reason); }
};

// Both arguments must be real ranks, since at() does not accept -1. The callers see to it: they
// get here only when the target's rank is above an own rank of at least 0.
QString upward(int from, int to)
{
    return QStringLiteral("%1 may not depend on %2").arg(kLayers.at(from), kLayers.at(to));
}

// The endings are case-sensitive. ".in" lets templates such as "version.h.in" count as source,
// while CMakeLists.txt does not match and is left to linkOffences().
bool isSourceFile(const QString& name)
{
    static const QStringList suffixes = {QStringLiteral(".h"),  QStringLiteral(".hpp"), QStringLiteral(".cpp"),
                                         QStringLiteral(".cc"), QStringLiteral(".in"),  QStringLiteral(".mm")};
    for (const QString& s : suffixes)
        if (name.endsWith(s))
            return true;
    return false;
}

// The filter is given the bare file name, but the result holds paths that begin with srcDir. A
// folder that does not exist gives an empty list, not an error.
QStringList filesUnder(const QString& srcDir, const std::function<bool(const QString&)>& wanted)
{
    QStringList out;
    QDirIterator it(srcDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (wanted(it.fileName()))
            out << path;
    }
    // The directory iterator promises no order; sorting keeps the report the same on every
    // machine.
    out.sort();
    return out;
}

// Every #include of a project header whose layer is above the including file's.
// Paths are resolved from src/ and, failing that, from the including file's own
// folder, so "../" cannot climb around the rule.
QList<Offence> includeOffences(const QString& root)
{
    // Anchored at the start of the line, so an include behind "//" does not match, while blanks
    // before and after the "#" are allowed. Group 1 is the path without its quotes or angle
    // brackets.
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    const QDir src(QDir(root).filePath(QStringLiteral("src")));
    const QDir rootDir(root);
    QList<Offence> out;
    for (const QString& path : filesUnder(src.path(), isSourceFile)) {
        const QString relToSrc = src.relativeFilePath(path);
        const QString shown = rootDir.relativeFilePath(path);
        const int own = layerOfSrcPath(relToSrc);
        // Without a rank of its own the file cannot be compared with anything, so it is reported
        // once and its includes are not read.
        if (own < 0) {
            out << Offence{shown, 0, relToSrc, QStringLiteral("file is in no layer")};
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            // Reported instead of skipped, or an unreadable file would pass as one without
            // offences.
            out << Offence{shown, 0, relToSrc, QStringLiteral("cannot be read")};
            continue;
        }
        int lineNo = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++lineNo;
            const auto m = includeLine.match(line);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            int to = -1;
            // The first segment of a path with ".." says nothing about where it ends:
            // "core/../feature/x.h" would count as core. Such paths go straight to the lookup
            // below.
            if (!target.contains(QLatin1String("..")))
                to = layerOfSrcPath(target);
            if (to < 0) {
                // From src/core/api/e.cpp, "../../feature/node/n.h" becomes src/feature/node/n.h,
                // which relative to src/ starts with "feature" and ranks 3 against core's 2.
                const QString resolved =
                    QDir::cleanPath(QFileInfo(path).absoluteDir().filePath(target));
                const QString rel = src.relativeFilePath(resolved);
                // The target counts only if it is a real file inside src/. Library headers such as
                // <QString> are not, so they keep -1.
                if (!rel.startsWith(QLatin1String("..")) && QFileInfo::exists(resolved))
                    to = layerOfSrcPath(rel);
            }
            // own is at least 0 here, so an unknown target at -1 passes, and so does one in the
            // same layer.
            if (to > own)
                out << Offence{shown, lineNo, target, upward(own, to)};
        }
    }
    return out;
}

// Every module that links a module of a higher layer. Modules are the
// qel_module() and INTERFACE libraries declared in each folder's CMakeLists.txt.
QList<Offence> linkOffences(const QString& root)
{
    static const QRegularExpression declared(
        QStringLiteral(R"((?:qel_module|add_library)\s*\(\s*([A-Za-z0-9_]+))"));
    // Group 1 is the module of a qel_module call, group 2 that of target_link_libraries, and group
    // 3 everything up to the closing bracket, line breaks included. A second keyword such as
    // PRIVATE ends up in group 3 as a word, and being no module it is ignored later.
    static const QRegularExpression linking(QStringLiteral(
        R"((?:qel_module\s*\(\s*([A-Za-z0-9_]+)\s+DEPS|target_link_libraries\s*\(\s*([A-Za-z0-9_]+)\s+(?:PUBLIC|PRIVATE|INTERFACE))([^)]*)\))"));
    const QDir src(QDir(root).filePath(QStringLiteral("src")));
    const QDir rootDir(root);
    const QStringList lists =
        filesUnder(src.path(), [](const QString& n) { return n == QLatin1String("CMakeLists.txt"); });

    // Filled completely before any link is judged, because a module may link one whose folder is
    // read later.
    QHash<QString, int> layerOfModule;
    // Path to content, kept for the second pass. Inside this function the name hides the free
    // function texts().
    QHash<QString, QString> texts;
    for (const QString& path : lists) {
        const QString rel = src.relativeFilePath(path);
        if (!rel.contains(QLatin1Char('/')))
            continue;  // src/CMakeLists.txt gathers every module for the executable
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        texts[path] = QString::fromUtf8(f.readAll());
        auto it = declared.globalMatch(texts[path]);
        while (it.hasNext())
            layerOfModule[it.next().captured(1)] = layerOfSrcPath(rel);
    }
    QList<Offence> out;
    for (auto t = texts.cbegin(); t != texts.cend(); ++t) {
        const QString& text = t.value();
        auto it = linking.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            // Only one of the two alternatives can have matched, so the other group is empty.
            const QString module = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            const int own = layerOfModule.value(module, -1);
            // Counts the line breaks before the call, so a dependency on a continuation line is
            // reported at the line where the call opens.
            const int line = int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            for (const QString& dep : m.captured(3).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                // Names not declared under src/, such as Qt's own targets, give -1 and pass.
                const int to = layerOfModule.value(dep, -1);
                if (own >= 0 && to > own)
                    out << Offence{rootDir.relativeFilePath(t.key()), line, dep,
                                   QStringLiteral("%1 links it: %2").arg(module, upward(own, to))};
            }
        }
    }
    // A QHash is walked in no fixed order, so the offences are sorted to keep the report stable.
    std::sort(out.begin(), out.end(), [](const Offence& a, const Offence& b) {
        return std::tie(a.file, a.line, a.target) < std::tie(b.file, b.line, b.target);
    });
    return out;
}

QStringList texts(const QList<Offence>& offences)
{
    QStringList out;
    for (const Offence& o : offences)
        out << o.text();
    return out;
}

// A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs on. The
// file is closed on return, so its content is on disk before the checker reads it.
void writeFile(const QString& root, const QString& rel, const QByteArray& content)
{
    const QString path = QDir(root).filePath(rel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

}  // namespace

// The first test runs the checker over the real tree, the second over small trees made for each
// row, to show that the checker does find what it should.
class LayersTest : public QObject {
    Q_OBJECT
private slots:
    void sourceTreeRunsOneWay()
    {
        const QString root = qEnvironmentVariable("QEL_SOURCE_DIR");
        // A wrong or empty root would list no files and so report no offences; asking for main.cpp
        // first turns that into a failure.
        QVERIFY2(QFileInfo(QDir(root).filePath(QStringLiteral("src/main.cpp"))).isFile(),
                 "QEL_SOURCE_DIR must name the source tree");
        const QStringList offences = texts(includeOffences(root)) + texts(linkOffences(root));
        if (!offences.isEmpty())
            QFAIL(qPrintable(QStringLiteral("includes or links running up the layers:\n  ") +
                             offences.join(QStringLiteral("\n  "))));
    }

    // The checker itself, over a small tree: each case is one file and what
    // the check must say about it (empty: nothing).
    void checkerNamesTheOffence_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        // The one complete line the checker must report, or an empty string for none.
        QTest::addColumn<QString>("expected");

        QTest::newRow("foundation includes core")
            << "src/foundation/utils/a.h" << QByteArray("#pragma once\n\n#include \"core/api/api.h\"\n")
            << "src/foundation/utils/a.h:3: core/api/api.h (foundation may not depend on core)";
        QTest::newRow("foundation includes vpn_core, angle form")
            << "src/foundation/model/b.cpp" << QByteArray("  #  include <vpn_core/core/x.h>\n")
            << "src/foundation/model/b.cpp:1: vpn_core/core/x.h (foundation may not depend on vpn_core)";
        QTest::newRow("vpn_core includes feature")
            << "src/vpn_core/features/c.cpp" << QByteArray("#include \"foundation/utils/a.h\"\n#include \"feature/node/n.h\"\n")
            << "src/vpn_core/features/c.cpp:2: feature/node/n.h (vpn_core may not depend on feature)";
        QTest::newRow("vpn_core includes the generated text tree")
            << "src/vpn_core/gen/d.cpp" << QByteArray("#include \"gen/translations.h\"\n")
            << "src/vpn_core/gen/d.cpp:1: gen/translations.h (vpn_core may not depend on core)";
        // Needs the n.h that the test body writes, since a path with ".." counts only when the
        // file it leads to exists.
        QTest::newRow("core climbs to feature through ..")
            << "src/core/api/e.cpp" << QByteArray("#include \"../../feature/node/n.h\"\n")
            << "src/core/api/e.cpp:1: ../../feature/node/n.h (core may not depend on feature)";
        QTest::newRow("feature includes bootstrap")
            << "src/feature/app/f.cpp" << QByteArray("#include \"bootstrap/startup_sequence.h\"\n")
            << "src/feature/app/f.cpp:1: bootstrap/startup_sequence.h (feature may not depend on bootstrap)";
        QTest::newRow("module links a higher module")
            << "src/vpn_core/core/CMakeLists.txt" << QByteArray("qel_module(qel_low DEPS qel_foundation\n  qel_high)\n")
            << "src/vpn_core/core/CMakeLists.txt:1: qel_high (qel_low links it: vpn_core may not depend on feature)";
        QTest::newRow("file outside every layer")
            << "src/widgets/g.cpp" << QByteArray("\n") << "src/widgets/g.cpp:0: widgets/g.cpp (file is in no layer)";
        // bootstrap ranks 4, above core and foundation, and the next two headers belong to no
        // layer. main.cpp ranks 5 and would be an offence if its line were not commented out.
        QTest::newRow("downward and outside includes pass")
            << "src/bootstrap/h.cpp"
            << QByteArray("#include \"core/api/api.h\"\n#include \"foundation/utils/a.h\"\n#include <QString>\n"
                          "#include \"qel_core_api.h\"\n// #include \"main.cpp\"\n")
            << QString();
        // "a.h" is no layer name, so it is found beside i.cpp and ranks as foundation, the same as
        // its includer.
        QTest::newRow("same-folder include passes")
            << "src/foundation/utils/i.cpp" << QByteArray("#include \"a.h\"\n") << QString();
    }

    void checkerNamesTheOffence()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.path(), QStringLiteral("src/foundation/utils/a.h"), "#pragma once\n");
        writeFile(dir.path(), QStringLiteral("src/feature/node/n.h"), "#pragma once\n");
        // qel_low is declared only by the row about modules. There this link runs down from
        // feature to vpn_core and must stay unreported.
        writeFile(dir.path(), QStringLiteral("src/feature/node/CMakeLists.txt"), "qel_module(qel_high DEPS qel_low)\n");
        writeFile(dir.path(), QStringLiteral("src/foundation/providers/CMakeLists.txt"),
                  "add_library(qel_foundation INTERFACE)\n");
        // Written last, so that a row may replace one of the files above, as the first row does
        // with a.h.
        writeFile(dir.path(), file, content);

        const QStringList found = texts(includeOffences(dir.path())) + texts(linkOffences(dir.path()));
        // Compares the whole list, so an extra offence fails the row as much as a missing one.
        QCOMPARE(found, expected.isEmpty() ? QStringList() : QStringList{expected});
    }
};

QTEST_GUILESS_MAIN(LayersTest)
#include "tst_layers.moc"
