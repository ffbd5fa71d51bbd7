// The file printer after a failed open, in real files on a fake clock: no
// attempt before the wait is over, the wait doubling with each failure up to
// its longest, and once the file takes lines, one line with the number of
// records it missed before the next record.

#include "foundation/logger/file_log_printer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class LogRetryTest : public QObject {
    Q_OBJECT
private slots:
    void triesAgainAfterAGrowingWait_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("wait");
        QTest::newRow("one failure") << 1 << FileLogPrinter::kFirstRetryMs;
        QTest::newRow("two in a row") << 2 << 2 * FileLogPrinter::kFirstRetryMs;
        QTest::newRow("many in a row") << 12 << FileLogPrinter::kLongestRetryMs;
    }
    void triesAgainAfterAGrowingWait()
    {
        QFETCH(int, failures);
        QFETCH(qint64, wait);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        // A folder where the file should be: no open succeeds, whoever runs.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("app.log")));
        qint64 now = 0;
        FileLogPrinter printer(path, FileLogPrinter::kDefaultMaxBytes, [&] { return now; });
        const auto record = [&](const char* message) {
            printer.onLog({LoggerLevel::Info, QString::fromLatin1(message), QStringLiteral("t"), 0, {}, {}});
        };
        qint64 lastAttempt = 0;
        for (int i = 0; i < failures; ++i) {
            // Each attempt comes with the first record once the wait is over.
            now = lastAttempt + (i == 0 ? 0 : std::min(FileLogPrinter::kFirstRetryMs << (i - 1),
                                                         FileLogPrinter::kLongestRetryMs));
            record("lost");
            lastAttempt = now;
        }
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("app.log")));
        now = lastAttempt + wait - 1;
        record("lost");
        // Not tried: the file was not even made.
        QVERIFY(!QFile::exists(path));
        now = lastAttempt + wait;
        record("kept");
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].endsWith(QStringLiteral(" - [W] app: %1 log records could not be written to this file")
                                       .arg(failures + 1)
                                       .toUtf8()),
                 lines[0].constData());
        QVERIFY(lines[1].endsWith(" - [I] t: kept"));
    }
};

QTEST_MAIN(LogRetryTest)
#include "tst_log_retry.moc"
