// app.log as the client's log controller writes it, in real files: a run
// that logs far more than the cap keeps its newest lines in app.log and the
// ones before in app.log.1, neither past the cap and nothing lost between
// them; a record longer than the cap is cut; the next run starts without
// the moved file.

#include "foundation/logger/logger.h"
#include "foundation/logger/logger_controller.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The numbers of the "record <n> " lines of a file, in order.
QList<int> recordNumbers(const QByteArray& text)
{
    QList<int> out;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype at = line.indexOf("record ");
        if (at >= 0)
            out << line.mid(at + 7, line.indexOf(' ', at + 7) - at - 7).toInt();
    }
    return out;
}

}  // namespace

class LogCapTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setRootPrinter(nullptr, LoggerLevel::Off); }

    void aLongRunKeepsItsNewestLinesWithinTheCap()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QString moved = path + QStringLiteral(".1");
        // The client's cap (FileLogPrinter::kDefaultMaxBytes), spelled out so
        // that this test also builds against a logger without one.
        constexpr qint64 cap = 10 * 1024 * 1024;
        LoggerController::init(path);
        const QString filler(10'000, u'x');
        const int records = int(2.6 * cap / filler.size());
        for (int i = 0; i < records; ++i)
            Logger::app().info(QStringLiteral("record %1 ").arg(i) + filler);

        const QByteArray newest = readAll(path);
        const QByteArray before = readAll(moved);
        QVERIFY2(newest.size() <= cap, qPrintable(QString::number(newest.size())));
        QVERIFY2(before.size() <= cap && before.size() > cap - 2 * filler.size(),
                 qPrintable(QString::number(before.size())));
        // One unbroken run of records across the two files, up to the last.
        const QList<int> numbers = recordNumbers(before) + recordNumbers(newest);
        QCOMPARE(numbers.last(), records - 1);
        for (qsizetype i = 1; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], numbers[i - 1] + 1);

        // One record longer than the whole file.
        Logger::app().error(QStringLiteral("huge ") + QString(cap, u'é'));
        const QByteArray cut = readAll(path);
        QVERIFY2(cut.size() <= cap, qPrintable(QString::number(cut.size())));
        QVERIFY(cut.contains(" - [E] app: huge éé"));
        QVERIFY(cut.endsWith("é…\n"));

        // The next run: an empty app.log and no moved file of the last run.
        LoggerController::init(path);
        Logger::app().info(QStringLiteral("next run"));
        QVERIFY(!QFile::exists(moved));
        QCOMPARE(readAll(path).count('\n'), 1);
    }
};

QTEST_MAIN(LogCapTest)
#include "tst_log_cap.moc"
