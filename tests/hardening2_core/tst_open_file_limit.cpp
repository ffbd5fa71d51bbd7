// The client program started under a low soft limit of open files (the
// common 1,024, here lower still) runs with its soft limit at the hard one.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

// "soft hard" of the process's open-file limit, empty when it cannot be read.
QString openFileLimits(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(QStringLiteral(R"(^Max open files\s+(\S+)\s+(\S+))"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(file.readAll()));
    return m.hasMatch() ? m.captured(1) + QLatin1Char(' ') + m.captured(2) : QString();
}

}  // namespace

class TestOpenFileLimit : public QObject {
    Q_OBJECT
private slots:
    void clientRaisesItsSoftLimit()
    {
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        if (limit.rlim_max <= 256)
            QSKIP("the hard limit is no higher than the low start limit");
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        QVERIFY2(!prlimit.isEmpty(), "prlimit (util-linux) is needed");
        const QString hard = limit.rlim_max == RLIM_INFINITY ? QStringLiteral("unlimited") : QString::number(limit.rlim_max);

        QTemporaryDir folder;
        QProcess qel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QEL_APP_SUPPORT_DIR"), folder.filePath(QStringLiteral("support")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        qel.setProcessEnvironment(env);
        qel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // prlimit sets its own soft limit and then becomes the client.
        qel.start(prlimit, {QStringLiteral("--nofile=256:"), QStringLiteral("--"), QStringLiteral(QEL_BIN_DIR "/qel")});
        QVERIFY(qel.waitForStarted(10'000));
        const qint64 pid = qel.processId();
        // Until prlimit has become the client, the limits read are prlimit's.
        auto isClient = [&] { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QStringLiteral("/qel")); };
        const QString raised = hard + QLatin1Char(' ') + hard;
        QTRY_VERIFY_WITH_TIMEOUT((isClient() && openFileLimits(pid) == raised) || qel.state() != QProcess::Running, 60'000);
        QVERIFY(isClient());
        QCOMPARE(openFileLimits(pid), raised);
        qel.terminate();
        QVERIFY(qel.waitForFinished(30'000));
    }
};

QTEST_GUILESS_MAIN(TestOpenFileLimit)
#include "tst_open_file_limit.moc"
