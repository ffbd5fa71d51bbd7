/*
 * Runs the engine bootstrap once in a temporary folder and judges it by the files it leaves there.
 * An old box.log is planted and the environment and preferences providers are overridden before
 * the bootstrap coroutine starts; the event loop then turns until it ends. After that app.log,
 * box.log and the configs folder show which steps ran and which log lines passed the level filter.
 */
#include "foundation/preferences/preferences_provider.h"
#include "vpn_core/bootstrap/engine_bootstrap.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

// The engine layer's start-up over real folders, files and preferences.
class EngineBootstrapTest : public QObject {
    Q_OBJECT
private slots:
    void startsLogsAndPreparesFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppDirectories::setApplicationSupportOverride(dir.path());
        // A long box.log left by an earlier run.
        QFile box(dir.filePath("box.log"));
        QVERIFY(box.open(QIODevice::WriteOnly));
        box.write(QByteArray(4096, 'x'));
        box.close();

        ProviderContainer container;
        container.overrideWith(vpn::environmentProvider,
                               [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        container.overrideWith(preferencesConfigProvider, [&](Ref&) {
            PreferencesConfig config;
            config.filePath = dir.filePath("preferences.json");
            config.withoutSecureStore = true;
            return new ValueHolder<PreferencesConfig>(config);
        });

        bool done = false;
        std::optional<QString> failure;
        // The lambda is a named local because its captures must outlive the coroutine's
        // suspensions. The catch turns an exception into text and done is set on both paths, so a
        // failed bootstrap reports its error instead of running into the 10 second timeout.
        auto run = [&]() -> QCoro::Task<void> {
            try {
                co_await lazyBootstrapEngine(container);
            } catch (...) {
                failure = currentErrorInfo().error;
            }
            done = true;
        };
        run();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));

        // The 4096 old bytes must be gone; QFileInfo also gives 0 for a file that does not exist.
        QCOMPARE(QFileInfo(dir.filePath("box.log")).size(), 0);
        const QStringList appLog = lines(dir.filePath("app.log"));
        QVERIFY(!appLog.isEmpty());
        // The folder step went to the console only; the file starts with the next step.
        QVERIFY2(appLog.first().endsWith(" - [I] bootstrap: initializing [app info]"), qPrintable(appLog.first()));
        const QString all = appLog.join(u'\n');
        QVERIFY(all.contains("[app info] initialized in"));
        QVERIFY(all.contains("initializing [sing-box]"));
        QVERIFY(all.contains("sb plugin bootstrap took ["));
        // Without debug mode the threshold is info from the logger controller on.
        QVERIFY(!all.contains("[profile repository] initialized in"));
        // The step's opening line did reach the file, so its missing closing line was filtered by
        // level and the step was not skipped.
        QVERIFY(all.contains("initializing [profile repository]"));
        QVERIFY(QFileInfo(dir.filePath("configs")).isDir());
        AppDirectories::setApplicationSupportOverride(QString());
    }
};

QTEST_GUILESS_MAIN(EngineBootstrapTest)
#include "tst_engine_bootstrap.moc"
