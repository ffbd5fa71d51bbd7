// The client program's application-support folder as another local user would
// see it: made owner-only (0700) with owner-only files (0600) from the first
// start, and an existing folder with wider rights narrowed at the next start.
// Runs the real qel program against a throw-away folder and stops it by pid.

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

}  // namespace

class AppFolderModesTest : public QObject {
    Q_OBJECT

private slots:
    void folderAndFilesAreOwnerOnly_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("existingMode");  // -1: no folder yet
        QTest::newRow("fresh folder") << "QEL" << -1;
        QTest::newRow("fresh folder and parents") << "a/b/QEL" << -1;
        QTest::newRow("existing 0755 folder") << "QEL" << 0755;
        QTest::newRow("existing 0777 folder") << "QEL" << 0777;
    }
    void folderAndFilesAreOwnerOnly()
    {
        QFETCH(QString, relative);
        QFETCH(int, existingMode);
        QTemporaryDir root;
        const QString folder = root.filePath(relative);
        if (existingMode >= 0) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(existingMode)), 0);
        }

        QProcess qel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QEL_APP_SUPPORT_DIR"), folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        qel.setProcessEnvironment(env);
        qel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        qel.start(QStringLiteral(QEL_BIN_DIR "/qel"), {});
        QVERIFY(qel.waitForStarted(10'000));
        auto made = [&] {
            return QFile::exists(folder + "/db.sqlite") && QFile::exists(folder + "/app.log") &&
                   QFile::exists(folder + "/box.log") && QFile::exists(folder + "/preferences.json");
        };
        QTRY_VERIFY_WITH_TIMEOUT(made() || qel.state() != QProcess::Running, 60'000);
        QVERIFY2(made(), "the client ended before it made its files");

        QCOMPARE(QString::number(modeOf(folder), 8), QStringLiteral("700"));
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            if (!info.exists())
                continue;  // a journal that came and went
            QCOMPARE(QString("%1 %2").arg(path).arg(modeOf(path), 0, 8),
                     QString("%1 %2").arg(path).arg(info.isDir() ? 0700 : 0600, 0, 8));
        }

        qel.terminate();
        QVERIFY(qel.waitForFinished(30'000));
    }
};

QTEST_GUILESS_MAIN(AppFolderModesTest)
#include "tst_app_folder_modes.moc"
