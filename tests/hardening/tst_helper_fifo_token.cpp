// Something other than a regular file where the token file belongs (a FIFO
// that nobody writes to, another user's file): our tunnel helper refuses it
// at once instead of waiting in open() for ever, and the client neither
// blocks on it nor keeps it, but puts a fresh token file in its place.

#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "helper_support.h"
#include "support/await.h"
#include "qel_helper_token.h"

#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

class HelperFifoTokenTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder() const { return m_dir.path() + "/" + QTest::currentTestFunction() + "-" + QTest::currentDataTag(); }

    // The token path of a fresh folder, holding what the row asks for.
    QString plant(const QString& what)
    {
        const QString dir = folder();
        if (!QDir().mkpath(dir))
            return {};
        const QString path = dir + "/tunnel-auth-token";
        const QByteArray name = QFile::encodeName(path);
        if (what == u"fifo") {
            if (::mkfifo(name.constData(), 0600) != 0)
                return {};
        } else if (what == u"other user") {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde\n");
            f.close();
            ::chmod(name.constData(), 0600);
            if (::chown(name.constData(), 65534, 65534) != 0)
                return {};
        }
        return path;
    }

private slots:
    void helperRefusesAtOnce_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("fifo") << "fifo" << "not a regular file";
        QTest::newRow("other user") << "other user" << "belongs to another user";
    }
    void helperRefusesAtOnce()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        if (what == u"other user" && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString path = plant(what);
        QVERIFY(!path.isEmpty());
        // Before, the helper sat in open() on the FIFO: this run never ended.
        const HelperOutcome r = runHelper(helperInstall(folder(), path), {}, 30'000);
        QVERIFY2(r.finished, "the helper blocked on the token file");
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(folder() + "/qel-cli.pid"));
    }

    void clientReplacesIt_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("other user") << "other user";
    }
    void clientReplacesIt()
    {
        QFETCH(QString, what);
        if (what == u"other user" && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString path = plant(what);
        QVERIFY(!path.isEmpty());
        DesktopTunPlatformAdapter adapter(folder(), DesktopTunPlatform::linuxDesktop);
        QCOMPARE(await(adapter.ensureAuthToken()), std::optional<QString>());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(qelHelperTokenOfFile(std::string_view(content.constData(), size_t(content.size()))));
    }
};

QTEST_GUILESS_MAIN(HelperFifoTokenTest)
#include "tst_helper_fifo_token.moc"
