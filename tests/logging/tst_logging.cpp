/*
 * Tests the logging stack, from the text of a single line up to the phased setup that decides
 * which records reach the app log. Records go in either straight through a printer's onLog or
 * through a Logger, which passes them to the root printer when they meet the root threshold.
 * Results are read back from temporary files or from a RecordingPrinter. The root printer and its
 * threshold are state shared by the whole process, so a test that logs through a Logger sets them
 * up first and cleanup() resets them afterwards.
 */
#include "foundation/logger/console_printer.h"
#include "foundation/logger/error_hooks.h"
#include "foundation/logger/file_log_printer.h"
#include "foundation/logger/logger.h"
#include "foundation/logger/logger_controller.h"
#include "foundation/logger/type_logger.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "logging/recording_printer.h"
#include <cstdio>
#include <thread>
#include <vector>

using namespace qel;

namespace {

// A file that cannot be opened reads as empty text, just like an empty file. A check that some
// text is absent therefore needs a check beside it that other text is present.
QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // A failed check returns from this helper only: the test is marked as failed, but its body
    // goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// What a console printer wrote to an anonymous temporary file.
QString consoleOutput(const LogRecord& record)
{
    // The system removes a tmpfile() when it is closed, so there is no path to clean up. The
    // printer is a temporary that is gone before the rewind, so this relies on it leaving the
    // stream open.
    std::FILE* out = std::tmpfile();
    ConsolePrinter(out).onLog(record);
    // C requires a repositioning between writing and reading the same stream, and the reading has
    // to start at the first byte.
    std::rewind(out);
    QByteArray bytes;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out))
        bytes.append(buffer, qsizetype(n));
    std::fclose(out);
    return QString::fromUtf8(bytes);
}

// Matches both 12:34:56.789 and 12:34:56.789012: the last three digits are optional because a time
// that falls on a whole millisecond is printed without them.
const QString kTime = QStringLiteral(R"(\d\d:\d\d:\d\d\.\d{3}(?:\d{3})?)");

}  // namespace

// Types in a namespace of their own: their loggers are named without it.
namespace sample {
struct Repository {};
template <class T>
struct Entry {};
}  // namespace sample

class LoggingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, failed ones included. Without
    // it a printer from one test would go on receiving the records of the next.
    void cleanup() { setRootPrinter(nullptr, LoggerLevel::Off); }

    void consoleLinePadsTheLevelColumn_data()
    {
        // Each expected column is ten characters wide, set by the longest tag: "[WARNING]" takes
        // nine and one space, "[INFO]" takes six and four spaces.
        QTest::addColumn<LoggerLevel>("level");
        QTest::addColumn<QString>("column");
        QTest::newRow("debug") << LoggerLevel::Debug << QStringLiteral("[DEBUG]   ");
        QTest::newRow("info") << LoggerLevel::Info << QStringLiteral("[INFO]    ");
        QTest::newRow("warning") << LoggerLevel::Warning << QStringLiteral("[WARNING] ");
        QTest::newRow("error") << LoggerLevel::Error << QStringLiteral("[ERROR]   ");
    }
    void consoleLinePadsTheLevelColumn()
    {
        QFETCH(LoggerLevel, level);
        QFETCH(QString, column);
        const QString out = consoleOutput({level, "step done", "bootstrap", currentTimeUs(), "", ""});
        // The column is escaped because its brackets would otherwise form a character class. The
        // \z matches only at the very end, so a second newline would fail, whereas $ would let it
        // pass.
        const QRegularExpression line(u'^' + kTime + u' ' + QRegularExpression::escape(column) +
                                      QStringLiteral(R"( \[bootstrap\] step done\n\z)"));
        QVERIFY2(line.match(out).hasMatch(), qPrintable(out));
    }

    void consolePrintsTheStackTraceButNotTheError()
    {
        const QString out =
            consoleOutput({LoggerLevel::Warning, "read failed", "prefs", currentTimeUs(), "bad value", "#0 a\n#1 b"});
        const QStringList lines = out.split(u'\n');
        // The head line and two stack lines each end in a newline, which splits into three texts
        // and an empty fourth.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].endsWith(QStringLiteral("[WARNING]  [prefs] read failed")));
        QCOMPARE(lines[1], QStringLiteral("#0 a"));
        QCOMPARE(lines[2], QStringLiteral("#1 b"));
        QCOMPARE(lines[3], QString());
        QVERIFY(!out.contains(QStringLiteral("bad value")));
    }

    void timeOfDayShowsMicrosecondsOnlyWhenPresent_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole milliseconds") << 0 << QStringLiteral("03:04:05.678");
        QTest::newRow("microseconds") << 9 << QStringLiteral("03:04:05.678009");
        QTest::newRow("three digits") << 120 << QStringLiteral("03:04:05.678120");
    }
    void timeOfDayShowsMicrosecondsOnlyWhenPresent()
    {
        QFETCH(int, micros);
        QFETCH(QString, expected);
        // Built in local time, so the expected text holds in whatever time zone the test runs.
        // With 9 micros the value ends in 678009, which gives ".678009".
        const qint64 ms = QDateTime(QDate(2024, 5, 6), QTime(3, 4, 5, 678)).toMSecsSinceEpoch();
        QCOMPARE(timeOfDay(ms * 1000 + micros), expected);
    }

    void fileLinesCarryErrorAndStackTrace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("app.log");
        FileLogPrinter printer(path);
        printer.onLog({LoggerLevel::Info, "app info", "bootstrap", currentTimeUs(), "", ""});
        printer.onLog({LoggerLevel::Warning, "read failed", "prefs", currentTimeUs(), "bad value", "#0 a\n#1 b"});
        // The printer is still alive here, so each record must have reached the file by the time
        // onLog returned. The six pieces are one line for the first record, four for the second
        // (head, error, two stack lines) and the empty rest after the last newline.
        const QStringList lines = readFile(path).split(u'\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY2(QRegularExpression(u'^' + kTime + QStringLiteral(R"( - \[I\] bootstrap: app info\z)"))
                     .match(lines[0])
                     .hasMatch(),
                 qPrintable(lines[0]));
        QVERIFY2(QRegularExpression(u'^' + kTime + QStringLiteral(R"( - \[W\] prefs: read failed\z)"))
                     .match(lines[1])
                     .hasMatch(),
                 qPrintable(lines[1]));
        QCOMPARE(lines.mid(2), QStringList({"bad value", "#0 a", "#1 b", ""}));
    }

    void appLogIsEmptiedAtTheFirstRecordOfARun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("app.log");
        // The old content is far longer than the new line, so a file merely overwritten from its
        // start would still show an x. The message logged below must itself contain no x.
        writeFile(path, QByteArray(100'000, 'x') + "\nold line\n");
        LoggerController::init(path);
        // Nothing is opened until a record comes.
        QVERIFY(readFile(path).endsWith(QStringLiteral("old line\n")));
        Logger::bootstrap().info(QStringLiteral("initializing [app info]"));
        const QString content = readFile(path);
        QVERIFY(!content.contains(u'x'));
        QVERIFY(!content.contains(QStringLiteral("old line")));
        QCOMPARE(content.count(u'\n'), 1);
        QVERIFY(content.contains(QStringLiteral(" - [I] bootstrap: initializing [app info]")));
    }

    void thresholdFollowsThePhases()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("app.log");
        // The logger is fetched before any printer exists and used through all phases, so it has
        // to follow the root printer and threshold of the moment.
        const auto& log = Logger::named(QStringLiteral("phases"));

        log.info(QStringLiteral("before any printer"));  // goes nowhere
        // The path is first given in init(), so a record logged before that cannot reach the file.
        // After init() debug records pass, postInit(false) raises the threshold to shut them out,
        // and postInit(true) lowers it to All.
        LoggerController::preInit();
        log.debug(QStringLiteral("console only"));
        LoggerController::init(path);
        log.debug(QStringLiteral("debug at all"));
        LoggerController::postInit(false);
        log.debug(QStringLiteral("debug at info"));
        log.info(QStringLiteral("info at info"));
        LoggerController::postInit(true);
        log.debug(QStringLiteral("debug in debug mode"));

        const QString content = readFile(path);
        QVERIFY(!content.contains(QStringLiteral("before any printer")));
        QVERIFY(!content.contains(QStringLiteral("console only")));
        QVERIFY(content.contains(QStringLiteral("[D] phases: debug at all")));
        QVERIFY(!content.contains(QStringLiteral("debug at info")));
        QVERIFY(content.contains(QStringLiteral("[I] phases: info at info")));
        QVERIFY(content.contains(QStringLiteral("[D] phases: debug in debug mode")));
        QCOMPARE(rootThreshold(), LoggerLevel::All);
    }

    void unwritableAppLogNeitherThrowsNorStopsLogging()
    {
        QTemporaryDir dir;
        // A folder where the file should be: it cannot be opened for writing.
        QVERIFY(QDir(dir.path()).mkdir("app.log"));
        LoggerController::init(dir.filePath("app.log"));
        Logger::app().error(QStringLiteral("first"));
        // The second record shows that logging also goes on after the file has already failed to
        // open once.
        Logger::app().error(QStringLiteral("second"));
        const auto controller = LoggerController::instance();
        QVERIFY(controller);
        QVERIFY(!controller->filePrinters().front().second->isOpen());
    }

    void loggersAreSharedByNameAndNestByPoints()
    {
        // Addresses are compared, not names: asking twice must give the same object.
        QCOMPARE(&Logger::named("SharedOne"), &Logger::named("SharedOne"));
        auto& child = Logger::named("ProxyRepositoryImpl.groups");
        QCOMPARE(child.shortName(), QStringLiteral("groups"));
        QCOMPARE(child.parent(), &Logger::named("ProxyRepositoryImpl"));
        QCOMPARE(&Logger::named("ProxyRepositoryImpl").child("groups"), &child);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Logger::named(".hidden"));

        auto printer = std::make_shared<RecordingPrinter>();
        setRootPrinter(printer, LoggerLevel::All);
        child.info("x");
        QCOMPARE(printer->records.at(0).loggerName, QStringLiteral("ProxyRepositoryImpl.groups"));
        QCOMPARE(printer->records.at(0).toString(), QStringLiteral("[I] ProxyRepositoryImpl.groups: x"));
    }

    void typeLoggersAreNamedAfterTheType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The namespace is dropped inside template arguments too:
        // sample::Entry<sample::Repository> becomes "Entry<Repository>".
        QTest::newRow("class") << typeLoggerName(typeid(sample::Repository)) << QStringLiteral("Repository");
        QTest::newRow("template") << typeLoggerName(typeid(sample::Entry<sample::Repository>))
                                  << QStringLiteral("Entry<Repository>");
        QTest::newRow("builtin argument") << typeLoggerName(typeid(sample::Entry<bool>))
                                          << QStringLiteral("Entry<bool>");
    }
    void typeLoggersAreNamedAfterTheType()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }

    void toolkitErrorHook_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("reported") << false;
        QTest::newRow("silent") << true;
    }
    void toolkitErrorHook()
    {
        QFETCH(bool, silent);
        auto printer = std::make_shared<RecordingPrinter>();
        setRootPrinter(printer, LoggerLevel::All);
        Logger::logToolkitError({"bad state", "layout failed", "#0 paint", silent});
        // The threshold is All here, so a silent error is held back by its flag and not by its
        // level.
        if (silent) {
            QVERIFY(printer->records.empty());
            return;
        }
        QCOMPARE(printer->records.size(), size_t(1));
        const LogRecord& r = printer->records[0];
        QCOMPARE(r.level, LoggerLevel::Error);
        QCOMPARE(r.loggerName, QStringLiteral("app"));
        QCOMPARE(r.message, QStringLiteral("Qt Error: layout failed"));
        QCOMPARE(r.error, QStringLiteral("bad state"));
        QCOMPARE(r.stackTrace, QStringLiteral("#0 paint"));
    }

    void uncaughtErrorIsLoggedAndHandled()
    {
        auto printer = std::make_shared<RecordingPrinter>();
        setRootPrinter(printer, LoggerLevel::All);
        QVERIFY(Logger::logUncaughtPlatformError("socket closed", "#0 read"));
        QCOMPARE(printer->records.size(), size_t(1));
        QCOMPARE(printer->records[0].toString(), QStringLiteral("[E] app: QCoreApplicationError: socket closed"));
        QCOMPARE(printer->records[0].stackTrace, QStringLiteral("#0 read"));
    }

    void criticalQtMessagesBecomeToolkitErrors()
    {
        auto printer = std::make_shared<RecordingPrinter>();
        setRootPrinter(printer, LoggerLevel::All);
        installErrorHooks();
        qCritical("render thread lost");
        // Passing null puts back Qt's default handler. It comes before the checks because a
        // failing check returns at once and would leave the hook in place for later tests.
        qInstallMessageHandler(nullptr);
        QCOMPARE(printer->records.size(), size_t(1));
        QCOMPARE(printer->records[0].message, QStringLiteral("Qt Error: render thread lost"));
    }

    void linesFromManyThreadsStayWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("app.log");
        std::FILE* quiet = std::fopen("/dev/null", "w");
        QVERIFY(quiet);
        setRootPrinter(std::make_shared<LoggerController>(
                           std::make_shared<ConsolePrinter>(quiet),
                           LoggerController::FilePrinters{{"app", std::make_shared<FileLogPrinter>(path)}}),
                       LoggerLevel::Info);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                // Each thread looks up its own logger, so the lookup by name runs concurrently as
                // well as the printing.
                const auto& log = Logger::named(QStringLiteral("worker%1").arg(t));
                for (int i = 0; i < 200; ++i)
                    log.warning(QStringLiteral("line %1").arg(i), QStringLiteral("err %1").arg(i));
            });
        }
        for (auto& th : threads)
            th.join();
        // The console printer still writes to this stream, so the root printer is dropped before
        // the stream is closed.
        setRootPrinter(nullptr, LoggerLevel::Off);
        std::fclose(quiet);
        const QStringList lines = readFile(path).split(u'\n', Qt::SkipEmptyParts);
        // Four threads times 200 records times two lines, the head and its error, make 1600.
        QCOMPARE(lines.size(), 1600);
        const QRegularExpression head(u'^' + kTime + QStringLiteral(R"( - \[W\] worker(\d): line (\d+)\z)"));
        for (int i = 0; i < lines.size(); i += 2) {
            const auto m = head.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(lines[i + 1], QStringLiteral("err ") + m.captured(2));
        }
    }
};

QTEST_GUILESS_MAIN(LoggingTest)
#include "tst_logging.moc"
