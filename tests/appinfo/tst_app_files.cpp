/*
 * Checks how the application support folder is chosen, created and logged, how the log paths
 * follow from it, and how the two log files are prepared. Files are written under a fresh
 * temporary folder in each test that needs them. The support folder override, the environment
 * variable and the root printer belong to the whole process, so they are reset after each test.
 * Directories load asynchronously, and the log path and repository providers are read only once
 * that load has ended, except where the test wants the error.
 */
#include "foundation/logger/log_record.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/log_path_resolver.h"
#include "vpn_core/core/log_repository.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "logging/recording_printer.h"

using namespace qel;

namespace {

// Returns void because QVERIFY leaves the function with a plain return. A failed open therefore
// ends this helper and marks the test failed, but the caller carries on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The marker keeps a file that cannot be opened apart from an empty one, so comparing with an
// empty QByteArray also proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class AppFilesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this slot after each test function and each data row, also after a failure, so
    // no override or printer leaks into the next one.
    void cleanup()
    {
        AppDirectories::setApplicationSupportOverride({});
        qunsetenv("QEL_APP_SUPPORT_DIR");
        setRootPrinter(nullptr, LoggerLevel::Off);
    }

    void directoriesAreMadeAndLogged()
    {
        QTemporaryDir root;
        // Neither level exists yet, so the test passes only if missing parents are created too.
        const QString support = root.filePath("nested/support");
        AppDirectories::setApplicationSupportOverride(support);
        auto printer = std::make_shared<RecordingPrinter>();
        // The printer has to be in place before the provider is read, or the record written while
        // loading would miss it.
        setRootPrinter(printer, LoggerLevel::All);

        ProviderContainer container;
        auto* holder = container.read(appDirectoriesProvider);
        // QTRY_VERIFY keeps the event loop running until the load ends; a plain QVERIFY would see
        // the loading state.
        QTRY_VERIFY(!holder->state().isLoading());
        QVERIFY(holder->state().hasValue());
        const Directories& dirs = holder->state().value();
        QCOMPARE(dirs.baseDir, support);
        QCOMPARE(dirs.workingDir, support);
        QCOMPARE(dirs.tempDir, QStandardPaths::writableLocation(QStandardPaths::TempLocation));
        QVERIFY(QFileInfo(support).isDir());
        QCOMPARE(QCoro::waitFor(AppDirectories::getDatabaseDirectory()), support);

        // Counted after getDatabaseDirectory() as well, so that call must add no record of its
        // own.
        QCOMPARE(printer->records.size(), size_t(1));
        QCOMPARE(printer->records[0].toString(),
                 "[D] AppDirectories: dirs: Directories(baseDir: " + support + ", tempDir: " + dirs.tempDir +
                     ", workingDir: " + support + ")");
    }

    void environmentVariableMovesTheSupportFolder()
    {
        QTemporaryDir root;
        qputenv("QEL_APP_SUPPORT_DIR", root.filePath("env").toUtf8());
        QCOMPARE(AppDirectories::applicationSupportDir(), root.filePath("env"));
        // The variable is still set here, so the result "set" instead of "env" shows that the
        // override wins over it.
        AppDirectories::setApplicationSupportOverride(root.filePath("set"));
        QCOMPARE(AppDirectories::applicationSupportDir(), root.filePath("set"));
    }

    void unusableSupportFolderEndsTheHolderInError()
    {
        QTemporaryDir root;
        // A regular file stands where a parent folder is needed, so creating "file/support" fails
        // whatever rights the user has.
        writeFile(root.filePath("file"), "x");
        AppDirectories::setApplicationSupportOverride(root.filePath("file/support"));
        ProviderContainer container;
        auto* holder = container.read(appDirectoriesProvider);
        QTRY_VERIFY(!holder->state().isLoading());
        QVERIFY(holder->state().hasError());
        QVERIFY(holder->state().error().error.contains(root.filePath("file/support")));
    }

    void logPathsNeedLoadedDirectories()
    {
        ProviderContainer loading;
        // This replacement holder is never given a value, which keeps the directories unloaded and
        // makes the resolver provider throw.
        loading.overrideWith(appDirectoriesProvider, [](Ref&) { return new AsyncHolder<Directories>; });
        QVERIFY_THROWS_EXCEPTION(QelError, loading.read(logPathResolverProvider));

        QTemporaryDir root;
        AppDirectories::setApplicationSupportOverride(root.path());
        ProviderContainer container;
        QTRY_VERIFY(container.read(appDirectoriesProvider)->state().hasValue());
        const LogPathResolver paths = container.read(logPathResolverProvider)->value();
        QCOMPARE(paths.directory(), root.path());
        QCOMPARE(paths.appFile(), root.filePath("app.log"));
        QCOMPARE(paths.coreFile(), root.filePath("box.log"));
    }

    // Each row describes the disk before init(): whether the folder exists and what each file
    // holds. The first row has no folder at all, so init() must create it along with both files.
    void preparationEmptiesBoxLogAndKeepsAppLog_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QByteArray>("box");  // "<missing>" when absent
        QTest::addColumn<QByteArray>("app");
        QTest::newRow("fresh install") << false << QByteArray("<missing>") << QByteArray("<missing>");
        QTest::newRow("long box.log") << true << QByteArray(50'000, 'b') << QByteArray("<missing>");
        QTest::newRow("app.log of this run") << true << QByteArray("<missing>") << QByteArray("line of this run\n");
    }
    void preparationEmptiesBoxLogAndKeepsAppLog()
    {
        QFETCH(bool, folderExists);
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, app);
        QTemporaryDir root;
        const LogPathResolver paths(root.filePath("logs/deeper"));
        if (folderExists)
            QVERIFY(QDir().mkpath(paths.directory()));
        if (box != "<missing>")
            writeFile(paths.coreFile(), box);
        if (app != "<missing>")
            writeFile(paths.appFile(), app);

        // The temporary repository lives until the end of the full expression, so it outlasts the
        // coroutine that waitFor() runs to its end.
        const auto result = QCoro::waitFor(LogRepositoryImpl(paths).init());
        QVERIFY(result.has_value());
        // For the second row 50,000 bytes shrink to none. In the third, box.log starts absent and
        // must appear empty, while app.log keeps its line unchanged.
        QCOMPARE(readFile(paths.coreFile()), QByteArray());
        QCOMPARE(readFile(paths.appFile()), app == "<missing>" ? QByteArray() : app);
    }

    void preparationFailureIsALogFailure()
    {
        QTemporaryDir root;
        // As a file, "blocked" cannot hold a "logs" folder. The failure must come back in the
        // result, with the path in its error text, and not as an exception.
        writeFile(root.filePath("blocked"), "x");
        const auto result = QCoro::waitFor(LogRepositoryImpl(LogPathResolver(root.filePath("blocked/logs"))).init());
        QVERIFY(!result.has_value());
        const LogFailure& failure = result.error();
        QCOMPARE(failure.kind, LogFailure::Kind::unexpected);
        QVERIFY(failure.error->contains(root.filePath("blocked/logs")));
        QVERIFY(failure.stackTrace.has_value());
        QVERIFY(failure.toString().startsWith("LogFailure.unexpected(error: cannot create the log folder "));
        QCOMPARE(LogFailure::unexpected(std::nullopt, std::nullopt).toString(),
                 QStringLiteral("LogFailure.unexpected(error: null, stackTrace: null)"));
        // The copy is a separate object, so equal hashes require that the hash depends on content
        // and not on the address.
        QCOMPARE(qHash(failure), qHash(LogFailure(failure)));
    }

    void repositoryHolderRunsThePreparation()
    {
        QTemporaryDir root;
        AppDirectories::setApplicationSupportOverride(root.path());
        writeFile(root.filePath("box.log"), "old core lines");
        ProviderContainer container;
        // The directories must be loaded before the repository provider is read, because the log
        // paths are derived from them.
        QTRY_VERIFY(container.read(appDirectoriesProvider)->state().hasValue());
        auto* holder = container.read(logRepositoryProvider);
        QTRY_VERIFY(!holder->state().isLoading());
        QVERIFY(holder->state().hasValue());
        QCOMPARE(readFile(root.filePath("box.log")), QByteArray());
        // Nothing in the test wrote app.log, so its presence shows that loading the holder ran the
        // preparation.
        QVERIFY(QFileInfo::exists(root.filePath("app.log")));
    }
};

// Supplies a QCoreApplication, whose event loop the waits above need, without requiring a display.
// The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(AppFilesTest)
#include "tst_app_files.moc"
